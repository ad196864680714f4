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
    QList<LocalizationSnapshotPayload> payloads;
    payloads.reserve(app.localizations().size());
    for (const Localization* localization : app.localizations())
        payloads.append(LocalizationSnapshotPayload::of(*localization));
    Captured result;
    result.snapshot = context.insert(std::make_unique<MetadataSnapshot>(name, app.ascId(), payloads, now));
    result.saveFailure = trySave(context);
    return result;
}

SnapshotManager::Restored SnapshotManager::restore(const MetadataSnapshot& snapshot, AppRecord& app,
                                                   ModelContext& context, const QDateTime& now)
{
    // The data model does not keep a code unique within an app; the first holder in the app's order is the
    // one the editor shows for it, so that is the one written.
    QHash<QString, Localization*> byCode;
    for (Localization* localization : app.localizations()) {
        if (!byCode.contains(localization->locale()))
            byCode.insert(localization->locale(), localization);
    }

    Restored result;
    for (const LocalizationSnapshotPayload& entry : MetadataSnapshot::payloads(snapshot.payloadJSON())) {
        Localization* localization = byCode.value(entry.locale);
        if (!localization)
            continue;
        bool wrote = false;
        for (const auto& [field, member] : kTexts) {
            const QString& value = entry.*member;
            if (text::canonicallyEqual(localization->text(field), value))
                continue;
            localization->setText(field, value);
            wrote = true;
        }
        if (wrote) {
            localization->setUpdatedAt(now);
            result.locales.append(entry.locale);
        }
    }
    result.saveFailure = trySave(context);
    return result;
}

std::optional<QString> SnapshotManager::remove(MetadataSnapshot& snapshot, ModelContext& context)
{
    context.remove(&snapshot);
    return trySave(context);
}

int SnapshotManager::localeCount(const MetadataSnapshot& snapshot)
{
    return int(MetadataSnapshot::payloads(snapshot.payloadJSON()).size());
}
