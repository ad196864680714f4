/*
 * Compares a locale's texts with their baselines to tell what was edited, and builds the attribute
 * maps from that. Texts and baselines are two arrays indexed by ListingField. isFieldDirty is the
 * single comparison that the whole-record test, the check against the primary locale and the
 * changed attributes rest on; markSynced ends the cycle by making the baselines equal to the
 * texts.
 */
#include "model/records/Localization.h"

#include "model/FieldVisitor.h"
#include "model/records/AppRecord.h"
#include "model/records/ListingText.h"
#include "platform/text/Text.h"

namespace {

// The keys are the store's attribute names, so an edited title comes out under "name" for the app
// info. The map is empty when nothing this resource carries has changed, even if other texts are
// dirty.
QMap<QString, QString> changed(const Localization& loc, StoreResource resource)
{
    QMap<QString, QString> map;
    for (const StoreField& f : listingfield::storeFields(resource)) {
        if (loc.isFieldDirty(f.field))
            map.insert(QString::fromLatin1(f.name), loc.text(f.field));
    }
    return map;
}

} // namespace

Localization::Localization(const QString& locale, const QString& title, const QString& subtitle,
                           const QString& keywords, const QString& appDescription, const QString& promoText,
                           const QString& whatsNew, const std::optional<QString>& ascVersionLocalizationId,
                           const std::optional<QString>& ascInfoLocalizationId, const QDateTime& updatedAt)
    : m_locale(locale)
    , m_ascVersionLocalizationId(ascVersionLocalizationId)
    , m_ascInfoLocalizationId(ascInfoLocalizationId)
    , m_updatedAt(updatedAt)
{
    // The order has to match the first six ListingField values, since the position is the array
    // index. The other six texts and their baselines stay empty, so they start clean too.
    const QString texts[] = {title, subtitle, keywords, appDescription, promoText, whatsNew};
    for (int i = 0; i < 6; ++i) {
        m_texts[size_t(i)] = texts[i];
        m_baselines[size_t(i)] = texts[i];
    }
}

void Localization::visitFields(FieldVisitor& v)
{
    v.field("locale", m_locale);
    for (int i = 0; i < kListingFieldCount; ++i)
        v.field(listingfield::storedName(ListingField(i)), m_texts[size_t(i)]);
    for (int i = 0; i < kListingFieldCount; ++i)
        v.field(listingfield::storedBaselineName(ListingField(i)), m_baselines[size_t(i)]);
    v.field("baselineSyncedAt", m_baselineSyncedAt);
    v.field("ascVersionLocalizationId", m_ascVersionLocalizationId);
    v.field("ascInfoLocalizationId", m_ascInfoLocalizationId);
    v.field("updatedAt", m_updatedAt);
    v.field("unconfirmedPushAt", m_unconfirmedPushAt);
    v.field("pushSentAt", m_pushSentAt);
    v.field("pushSentTexts", m_pushSentTexts);
    v.field("partlyRemovedAt", m_partlyRemovedAt);
}

AppRecord* Localization::app() const
{
    return static_cast<AppRecord*>(owner());
}

void Localization::setApp(AppRecord* app)
{
    setOwner(app);
}

bool Localization::isFieldDirty(ListingField f) const
{
    const QString& text = m_texts[size_t(f)];
    const QString& baseline = m_baselines[size_t(f)];
    // An é stored as one code point equals e with a combining accent, so that difference alone is
    // not an edit.
    if (text::canonicallyEqual(text, baseline))
        return false;
    // A text in which nothing reads goes out as the empty text and comes back from the store as one: two such texts
    // are the same listing, or a pushed blank text would read as unpushed after every pull.
    return !(listingfield::isBlank(f, text) && listingfield::isBlank(f, baseline));
}

bool Localization::isDirty() const
{
    for (int i = 0; i < kListingFieldCount; ++i) {
        if (isFieldDirty(ListingField(i)))
            return true;
    }
    return false;
}

bool Localization::isOutOfSyncWithPrimary() const
{
    const AppRecord* owner = app();
    // Without an app there is no primary to compare with, and the primary is not measured against
    // itself.
    if (!owner || m_locale == owner->primaryLocale() || isPartlyRemoved())
        return false;
    for (const Localization* other : owner->localizations()) {
        // The first localization with the primary's locale decides; outOfSyncWithPrimaryCount also
        // keeps the first, so both agree if that locale occurs twice.
        if (other->locale() == owner->primaryLocale())
            return other->isDirty() && !isDirty();
    }
    return false;
}

qsizetype Localization::outOfSyncWithPrimaryCount(const AppRecord& app)
{
    const Localization* primary = nullptr;
    qsizetype cleanOthers = 0;
    for (const Localization* localization : app.localizations()) {
        if (localization->locale() == app.primaryLocale()) {
            if (!primary)
                primary = localization;
        } else if (!localization->isDirty() && !localization->isPartlyRemoved()) {
            // Counted before the primary's state is known, since the primary may come later in the
            // list. With a dirty primary, two clean locales and one edited one the result is 2;
            // with a clean or absent primary it is 0.
            ++cleanOthers;
        }
    }
    return primary && primary->isDirty() ? cleanOthers : 0;
}

void Localization::markSynced()
{
    for (ListingField f : listingfield::allCases())
        setBaseline(f, text(f));
    setBaselineSyncedAt(QDateTime::currentDateTimeUtc());
}

QMap<QString, QString> Localization::changedAppInfoAttributes() const
{
    return changed(*this, StoreResource::ascAppInfoLocalization);
}

QMap<QString, QString> Localization::changedVersionAttributes() const
{
    return changed(*this, StoreResource::ascVersionLocalization);
}
