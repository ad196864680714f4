/*
 * Writes the texts read from a store into an app's Localization rows, matched by locale, without
 * overwriting unpushed edits. Each merge finds or makes the row, passes its fields through
 * takeStoreValue, then stamps the sync times. The App Store merges also keep the row's two store
 * ids in step with what was read, since other code takes an id as the sign that the store lists
 * that half. No row is deleted and the context is not saved here; that is left to the caller.
 */
#include "sync/pull/PullMerge.h"

#include "model/ModelContext.h"
#include "model/records/AppRecord.h"
#include "model/records/Localization.h"

#include <QHash>
#include <QSet>

#include <memory>
#include <optional>
#include <utility>

namespace pullmerge {

namespace {

// The dirty test reads the baseline before it moves, so a field and its baseline are handled together.
void takeStoreValue(Localization& row, ListingField field, const QString& storeValue)
{
    // With baseline "A" and store value "C", an unedited "A" becomes "C", while an edited "B"
    // stays "B".
    if (!row.isFieldDirty(field))
        row.setText(field, storeValue);
    // Moves even for an edited field, so the edit is from then on compared with what the store
    // holds now.
    row.setBaseline(field, storeValue);
}

// The store's texts of one resource: an absent value is the empty text.
template <typename Resource> void takeStoreValues(Localization& row, StoreResource resource, const Resource& store)
{
    // The resource must be the one Resource stands for: text() is dereferenced without a null
    // test.
    for (const StoreField& f : listingfield::storeFields(resource))
        takeStoreValue(row, f.field, store.text(f.field)->value_or(QString()));
}

// When two rows share a locale the first one wins, and the other gets no texts from a merge. The
// hash is a snapshot: rows made later are missing unless the caller inserts them.
QHash<QString, Localization*> rowsByLocale(const AppRecord& app)
{
    QHash<QString, Localization*> rows;
    for (Localization* row : app.localizations()) {
        if (!rows.contains(row->locale()))
            rows.insert(row->locale(), row);
    }
    return rows;
}

// Keeps the first entry of each locale and skips those without one. The pointers lead into the
// list, which must outlive the hash and stay unchanged.
template <typename T> QHash<QString, const T*> firstByLocale(const QList<T>& list)
{
    QHash<QString, const T*> first;
    for (const T& item : list) {
        if (!item.locale.isEmpty() && !first.contains(item.locale))
            first.insert(item.locale, &item);
    }
    return first;
}

// Takes away only the id; the row's texts and baselines stay.
void clearVersionIdsNotIn(const AppRecord& app, const QSet<QString>& versionLocales)
{
    for (Localization* row : app.localizations()) {
        if (!versionLocales.contains(row->locale()))
            row->setAscVersionLocalizationId(std::nullopt);
    }
}

} // namespace

// The context takes ownership of the row, and setApp ties it to the app.
Localization* makeLocalization(ModelContext& context, AppRecord& app, const QString& locale, const QDateTime& now)
{
    auto* row = context.insert(std::make_unique<Localization>(locale, QString(), QString(), QString(), QString(),
                                                              QString(), QString(), std::nullopt, std::nullopt, now));
    row->setApp(&app);
    return row;
}

// Merges a full read of both halves. If both lists are empty, no texts change, but every row of
// the app loses both its ids.
void mergeLocalizations(ModelContext& context, AppRecord& app, const QList<ASCAppInfoLocalization>& infoLocalizations,
                        const QList<ASCAppStoreVersionLocalization>& versionLocalizations, bool versionChanged,
                        const QDateTime& now)
{
    const auto infoByLocale = firstByLocale(infoLocalizations);
    const auto versionByLocale = firstByLocale(versionLocalizations);
    // Store locales in order of first appearance, so new rows are made in a predictable order.
    QStringList storeLocales;
    // Info locales en, de and version locales de, fr give en, de, fr.
    for (const auto& l : infoLocalizations)
        storeLocales.append(l.locale);
    for (const auto& l : versionLocalizations)
        storeLocales.append(l.locale);
    storeLocales.removeAll(QString());
    storeLocales.removeDuplicates();

    const QList<Localization*> existing = app.localizations();
    // New rows need not be added here, because storeLocales holds no duplicates and so no locale
    // is looked up twice.
    const QHash<QString, Localization*> rows = rowsByLocale(app);
    for (const QString& locale : storeLocales) {
        Localization* row = rows.value(locale);
        if (!row)
            row = makeLocalization(context, app, locale, now);
        if (const ASCAppInfoLocalization* info = infoByLocale.value(locale)) {
            takeStoreValues(*row, StoreResource::ascAppInfoLocalization, *info);
            row->setAscInfoLocalizationId(info->id);
        } else {
            // The app info lists no such localization (it was deleted, or never made): an id kept for it is stale.
            row->setAscInfoLocalizationId(std::nullopt);
        }
        if (const ASCAppStoreVersionLocalization* version = versionByLocale.value(locale)) {
            takeStoreValues(*row, StoreResource::ascVersionLocalization, *version);
            row->setAscVersionLocalizationId(version->id);
        } else if (versionChanged) {
            row->setAscVersionLocalizationId(std::nullopt);
        }
        row->setBaselineSyncedAt(now);
        row->setUpdatedAt(now);
    }

    // Rows whose locale is in neither list lose their ids but keep their texts, baselines and sync
    // times.
    for (Localization* row : existing) {
        if (storeLocales.contains(row->locale()))
            continue;
        if (!infoByLocale.contains(row->locale()))
            row->setAscInfoLocalizationId(std::nullopt);
        if (!versionByLocale.contains(row->locale()))
            row->setAscVersionLocalizationId(std::nullopt);
    }
}

// Merges the version half alone, so the app-info ids are left as they are. If a locale comes
// twice, the later entry's id wins, unlike in mergeLocalizations, where the first does.
void mergeVersionLocalizations(ModelContext& context, AppRecord& app,
                               const QList<ASCAppStoreVersionLocalization>& versionLocalizations, bool versionChanged,
                               const QDateTime& now)
{
    QHash<QString, Localization*> rows = rowsByLocale(app);
    QSet<QString> listed;
    for (const ASCAppStoreVersionLocalization& version : versionLocalizations) {
        if (version.locale.isEmpty())
            continue;
        listed.insert(version.locale);
        Localization* row = rows.value(version.locale);
        // The new row goes into the hash too, so that a repeated locale finds it.
        if (!row)
            row = rows.insert(version.locale, makeLocalization(context, app, version.locale, now)).value();
        // A pin takes the version's texts but not its web addresses, and only the values the store sent.
        for (const StoreField& f : listingfield::storeFields(StoreResource::ascVersionLocalization)) {
            const std::optional<QString>& value = *version.text(f.field);
            if (value && !listingfield::isUrl(f.field))
                takeStoreValue(*row, f.field, *value);
        }
        row->setAscVersionLocalizationId(version.id);
        row->setBaselineSyncedAt(now);
        row->setUpdatedAt(now);
    }
    // An id left from the previous version would name a localization of the wrong one. With an
    // empty list, every row loses its version id.
    if (versionChanged)
        clearVersionIdsNotIn(app, listed);
}

// Rows of languages not in the listings are left untouched. For a language sent twice, the later
// listing sets the baselines, and the texts of fields without edits.
void mergePlayListings(ModelContext& context, AppRecord& app, const QList<PlayListing>& listings, const QDateTime& now)
{
    QHash<QString, Localization*> rows = rowsByLocale(app);
    for (const PlayListing& listing : listings) {
        if (listing.language.isEmpty())
            continue;
        Localization* row = rows.value(listing.language);
        // A language sent twice lands in the one row made for it, never in a second row of the same locale.
        if (!row)
            row = rows.insert(listing.language, makeLocalization(context, app, listing.language, now)).value();
        for (const StoreField& f : listingfield::storeFields(StoreResource::playListing))
            takeStoreValue(*row, f.field, *listing.text(f.field));
        row->setBaselineSyncedAt(now);
        row->setUpdatedAt(now);
    }
}

} // namespace pullmerge
