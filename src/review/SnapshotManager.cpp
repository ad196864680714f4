/*
 * Copies the texts of an app's locales into a snapshot record and writes them back on request.
 * Capture and restore share payloadsOf for reading the app, and restore and
 * unpushedLocalesReplaced share the table of texts and the index by locale code, so the forecast
 * and the writing cover the same fields. Operations that change records end in trySave, which
 * hands a store failure back as text. Ask unpushedLocalesReplaced before restoring: afterwards the
 * texts already match the snapshot and it finds nothing.
 */
#include "review/SnapshotManager.h"

#include "model/ModelContext.h"
#include "model/StoreError.h"
#include "model/records/AppRecord.h"
#include "model/records/Localization.h"
#include "model/records/MetadataSnapshot.h"
#include "platform/text/Text.h"

#include <QHash>

#include <array>
#include <utility>

namespace {

using Member = QString LocalizationSnapshotPayload::*;

// The nine texts a restore writes, in the order it writes them.
constexpr std::array<std::pair<ListingField, Member>, 9> kTexts{{
    {ListingField::title, &LocalizationSnapshotPayload::title},
    {ListingField::subtitle, &LocalizationSnapshotPayload::subtitle},
    {ListingField::keywords, &LocalizationSnapshotPayload::keywords},
    {ListingField::appDescription, &LocalizationSnapshotPayload::appDescription},
    {ListingField::promoText, &LocalizationSnapshotPayload::promoText},
    {ListingField::whatsNew, &LocalizationSnapshotPayload::whatsNew},
    {ListingField::privacyPolicyUrl, &LocalizationSnapshotPayload::privacyPolicyUrl},
    {ListingField::marketingUrl, &LocalizationSnapshotPayload::marketingUrl},
    {ListingField::supportUrl, &LocalizationSnapshotPayload::supportUrl},
}};

// The localization a restore writes for each code: the data model does not keep a code unique within an app,
// and the first holder in the app's order is the one the editor shows for it.
QHash<QString, Localization*> byCode(const AppRecord& app)
{
    QHash<QString, Localization*> index;
    for (Localization* localization : app.localizations()) {
        // QHash::insert replaces an existing entry, so without this test the last holder of a code
        // would win instead of the first.
        if (!index.contains(localization->locale()))
            index.insert(localization->locale(), localization);
    }
    return index;
}

QList<LocalizationSnapshotPayload> payloadsOf(const AppRecord& app)
{
    QList<LocalizationSnapshotPayload> payloads;
    payloads.reserve(app.localizations().size());
    for (const Localization* localization : app.localizations())
        payloads.append(LocalizationSnapshotPayload::of(*localization));
    return payloads;
}

// Only StoreError becomes a result; other exceptions pass through. Nothing is undone here when the
// save fails.
std::optional<QString> trySave(ModelContext& context)
{
    try {
        context.save();
    } catch (const StoreError& e) {
        return e.description();  // save() has logged it
    }
    return std::nullopt;
}

} // namespace

SnapshotManager::Captured SnapshotManager::capture(AppRecord& app, const QString& name, ModelContext& context,
                                                   const QDateTime& now)
{
    Captured result;
    // The context takes the record over before the save is tried, so the result names the snapshot
    // even when a failure is reported beside it.
    result.snapshot = context.insert(std::make_unique<MetadataSnapshot>(name, app.ascId(), payloadsOf(app), now));
    result.saveFailure = trySave(context);
    return result;
}

// Works on the overlap of snapshot and app: a locale found only in the snapshot is skipped, not
// created, and one found only in the app is left alone.
SnapshotManager::Restored SnapshotManager::restore(const MetadataSnapshot& snapshot, AppRecord& app,
                                                   ModelContext& context, const QDateTime& now,
                                                   const std::optional<QString>& keepBeforeAs)
{
    const QHash<QString, Localization*> index = byCode(app);
    Restored result;
    for (const LocalizationSnapshotPayload& entry : snapshot.decodedPayloads()) {
        Localization* localization = index.value(entry.locale);
        if (!localization)
            continue;
        bool wrote = false;
        for (const auto& [field, member] : kTexts) {
            const QString& value = entry.*member;
            // Texts that differ only in Unicode form count as equal, such as "é" as one code point
            // or as "e" with a combining accent. Such a text is neither rewritten nor a reason to
            // stamp the locale.
            if (text::canonicallyEqual(localization->text(field), value))
                continue;
            // Taken at the first write, while every text is still as it was; a restore that writes nothing
            // leaves nothing to undo and adds no snapshot.
            if (keepBeforeAs && !result.before) {
                // Reads the whole app, not just this locale, so the one snapshot also covers the
                // locales written later in the loop.
                result.before = context.insert(
                    std::make_unique<MetadataSnapshot>(*keepBeforeAs, app.ascId(), payloadsOf(app), now));
            }
            localization->setText(field, value);
            wrote = true;
        }
        if (wrote) {
            localization->setUpdatedAt(now);
            result.locales.append(entry.locale);
        }
    }
    // One save takes the restored texts and the snapshot of the earlier state together, and it
    // runs even when nothing was written.
    result.saveFailure = trySave(context);
    return result;
}

QStringList SnapshotManager::unpushedLocalesReplaced(const MetadataSnapshot& snapshot, const AppRecord& app)
{
    const QHash<QString, Localization*> index = byCode(app);
    QStringList locales;
    for (const LocalizationSnapshotPayload& entry : snapshot.decodedPayloads()) {
        const Localization* localization = index.value(entry.locale);
        if (!localization || locales.contains(entry.locale))
            continue;
        for (const auto& [field, member] : kTexts) {
            // Both conditions are needed. An unpushed title that equals the snapshot's loses
            // nothing, and a title that differs but has no unpushed edit is not lost work. One
            // such field is enough to list the locale.
            const bool replaced = !text::canonicallyEqual(localization->text(field), entry.*member);
            if (replaced && localization->isFieldDirty(field)) {
                locales.append(entry.locale);
                break;
            }
        }
    }
    return locales;
}

std::optional<QString> SnapshotManager::remove(MetadataSnapshot& snapshot, ModelContext& context)
{
    context.remove(&snapshot);
    return trySave(context);
}

// Decodes the payload on each call. It counts entries, including locales the app no longer has, so
// a restore can write fewer.
int SnapshotManager::localeCount(const MetadataSnapshot& snapshot)
{
    return int(snapshot.decodedPayloads().size());
}
