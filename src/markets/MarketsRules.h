#pragma once

#include "markets/LocaleRailSnapshot.h"
#include "markets/RailSort.h"

#include <QList>
#include <QString>

#include <optional>

class AppRecord;

// The decisions of the markets workspace that need no widget: what the rail lists, when it must be built
// again, which rows a filter keeps and which locale is chosen.
namespace markets {

// The rail narrows by a filter from this many locales on.
constexpr int kFilterThreshold = 5;

// One snapshot per locale of the app, in stored order.
QList<LocaleRailSnapshot> snapshots(const AppRecord& app);
// The same, in the order of `sort`.
QList<LocaleRailSnapshot> sortedSnapshots(const AppRecord& app, RailSort sort);

// Cheap to compute and different whenever a rebuilt rail could differ in its rows' sync badges, their number
// or their order: the app, its primary locale, the number of locales, of unpushed ones, of those behind the
// primary locale, and the order. Other edits (a filled subtitle, a pulled text) change only the rows of the
// locales they touch, which the rail measures again on their own (MarketsRail).
QString railSignature(const AppRecord& app, RailSort sort);

// The rows a typed filter keeps, in their order: a filter trimmed of spaces and tabs, lower-cased, found in
// the lower-cased code or English name; an empty one keeps every row.
QList<LocaleRailSnapshot> filtered(const QList<LocaleRailSnapshot>& rows, const QString& typed);

// The locale to show, from the current choice (none: all locales) and a locale another view asked for:
// a valid current choice stays unless `force`; then a valid requested locale, the primary locale, the first
// locale in locale order, or none for an app without locales. Codes compare exactly.
std::optional<QString> chooseSelection(const AppRecord& app, const std::optional<QString>& current,
                                       const std::optional<QString>& pending, bool force);

} // namespace markets
