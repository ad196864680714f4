/*
 * Decides whether a creation must pass over an existing row, and clears the marks of being in step
 * from a row whose save failed.
 */
#include "locales/ExistingLocale.h"

#include "model/records/AppRecord.h"
#include "model/records/Localization.h"

#include <optional>

namespace localecreation {

bool isKeptRow(const AppRecord& app, const QString& locale)
{
    const Localization* row = app.localization(locale);
    if (!row)
        return false;
    // An id stored as empty text counts as no id.
    const auto present = [](const std::optional<QString>& id) { return id && !id->isEmpty(); };
    return present(row->ascInfoLocalizationId()) || present(row->ascVersionLocalizationId())
        || row->baselineSyncedAt().has_value() || row->pushSentAt().has_value() || row->awaitsPushCheck();
}

// The push marks isKeptRow also reads are not touched here, so a row with one of them set stays
// kept.
void unmarkCreated(Localization& row)
{
    row.setAscInfoLocalizationId(std::nullopt);
    row.setAscVersionLocalizationId(std::nullopt);
    row.setBaselineSyncedAt(std::nullopt);
}

} // namespace localecreation
