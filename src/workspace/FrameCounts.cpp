/*
 * Answers each question about an app's pending work by walking its localizations, leaving out the
 * deleted ones. Nothing is stored between calls. overviewActionable() takes the dirty count from
 * its caller instead of calling dirtyLocales(), so the caller must pass a current one.
 */
#include "workspace/FrameCounts.h"

#include "editor/LocaleHealth.h"
#include "model/records/AppRecord.h"
#include "model/records/ListingText.h"
#include "model/records/Localization.h"

namespace framecounts {

int dirtyLocales(const AppRecord& app)
{
    int count = 0;
    for (const Localization* localization : app.localizations()) {
        if (!localization->isDeleted() && localization->isUnpushed())
            ++count;
    }
    return count;
}

int awaitingCheck(const AppRecord& app)
{
    int count = 0;
    for (const Localization* localization : app.localizations()) {
        if (!localization->isDeleted() && localization->awaitsPushCheck())
            ++count;
    }
    return count;
}

QStringList partlyRemoved(const AppRecord& app)
{
    QStringList codes;
    for (const Localization* localization : app.localizations()) {
        // Leaving out locales that await a check keeps this list apart from awaitingCheck(): no
        // locale is in both.
        if (!localization->isDeleted() && !localization->awaitsPushCheck() && localization->isPartlyRemoved())
            codes.append(localization->locale());
    }
    return codes;
}

int overviewActionable(const AppRecord& app, bool versionLocked, int dirtyCount)
{
    // Counts kinds of work, not locales, which is why the loops stop at their first match. A
    // locked version, 3 dirty locales, 2 locales missing required texts and 5 with blank notes
    // give 4 for an App Store app.
    int count = versionLocked ? 1 : 0;
    if (dirtyCount > 0)
        ++count;
    for (const Localization* localization : app.localizations()) {
        if (!localization->isDeleted() && LocaleHealth(app.storefront(), *localization).missesRequired()) {
            ++count;
            break;
        }
    }
    // What's new goes out with a new App Store version; Google Play keeps release notes elsewhere.
    if (app.storefront() == Storefront::appStore && dirtyCount > 0) {
        // Looks at every locale that is not deleted, not just those with unpushed changes.
        for (const Localization* localization : app.localizations()) {
            if (!localization->isDeleted() && listingfield::isBlank(ListingField::whatsNew, localization->whatsNew())) {
                ++count;
                break;
            }
        }
    }
    return count;
}

} // namespace framecounts
