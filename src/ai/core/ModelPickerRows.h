#pragma once

#include "clients/openrouter/OpenRouterTypes.h"

#include <QList>
#include <QString>

#include <optional>

class OpenRouterModelStore;

// What the model picker and its sheet show, as pure functions so that tests reach them without a window.
namespace modelpicker {

// Four well-known models without prices, shown while the catalogue is empty.
const QList<OpenRouterModel>& fallbackModels();

// The rows of the sheet: the catalogue when it is not empty, otherwise the fallback table, keeping those
// whose lower-cased id or name contains the query (trimmed of spaces and tabs, lower-cased); all of them for
// an empty query.
QList<OpenRouterModel> filteredModels(const QList<OpenRouterModel>& catalogue, const QString& query);

// "1M" from a million tokens up, "200K" from a thousand, else the number; remainders dropped.
QString contextLabel(qint64 contextLength);
// "$3.00 / $15.00 per 1M" (prices per million tokens), or nothing unless both prices are present and at least
// one is above zero.
std::optional<QString> priceLabel(const OpenRouterModel& model);

// The picker's label: the catalogue name of the selected id, else the id itself (the fallback table is not
// consulted).
QString displayName(const OpenRouterModelStore& store, const QString& selection);

} // namespace modelpicker
