#include "workspace/FrameCounts.h"

#include "model/records/AppRecord.h"
#include "model/records/Localization.h"
#include "platform/text/Text.h"

#include <QList>

namespace framecounts {

namespace {

// The texts a store will not publish a locale without.
QList<ListingField> requiredFields(Storefront store)
{
    if (store == Storefront::playStore)
        return {ListingField::title, ListingField::shortDescription, ListingField::fullDescription};
    return {ListingField::title, ListingField::appDescription};
}

bool lacksRequiredText(const Localization& localization, const QList<ListingField>& required)
{
    for (ListingField field : required) {
        if (localization.text(field).isEmpty())
            return true;
    }
    return false;
}

} // namespace

int dirtyLocales(const AppRecord& app)
{
    int count = 0;
    for (const Localization* localization : app.localizations()) {
        if (!localization->isDeleted() && localization->isDirty())
            ++count;
    }
    return count;
}

int overviewActionable(const AppRecord& app, bool versionLocked, int dirtyCount)
{
    int count = versionLocked ? 1 : 0;
    if (dirtyCount > 0)
        ++count;
    const QList<ListingField> required = requiredFields(app.storefront());
    for (const Localization* localization : app.localizations()) {
        if (!localization->isDeleted() && lacksRequiredText(*localization, required)) {
            ++count;
            break;
        }
    }
    // What's new goes out with a new App Store version; Google Play keeps release notes elsewhere.
    if (app.storefront() == Storefront::appStore && dirtyCount > 0) {
        for (const Localization* localization : app.localizations()) {
            if (!localization->isDeleted() && text::trimWhitespace(localization->whatsNew()).isEmpty()) {
                ++count;
                break;
            }
        }
    }
    return count;
}

} // namespace framecounts
