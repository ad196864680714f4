#pragma once

#include "model/records/ListingField.h"
#include "ui/theme/ColorRole.h"

#include <QList>
#include <QString>

#include <optional>

class Localization;

// How a text measures against its store budget, and how the counter and the fill bar beside a field show it.
// Every count here is the text's length in UTF-16 code units (the strict count, as the stores count); a
// budget of 0 or less means the field has none, and over the budget means longer than it, so a text exactly at
// the budget passes.
namespace budget {

// The stores' budgets: title and subtitle 30, keywords 100, promotional text 170, description and what's new
// 4000, Google Play's short description 80 and full description 4000; the web addresses have none (0).
qint64 limit(ListingField field);
bool isOver(qint64 count, qint64 limit);
// Those of `fields` whose text in `localization` is longer than its budget, in the order given.
QList<ListingField> fieldsOver(const Localization& localization, const QList<ListingField>& fields);
// count / limit; only meaningful with a positive budget.
double ratio(qint64 count, qint64 limit);

// What the counter beside a field shows ("27/30" with its colour band and, past three quarters of the budget
// or when the text holds characters that take more than one unit, a "Strict count" badge).
struct CounterLook {
    enum class Badge { none, plain, strict };

    bool visible = false;           // false without a budget: nothing is drawn
    QString text;                   // "27/30"
    ColorRole colour = ColorRole::Secondary;
    QString toolTip;                // "3 characters left. …" or "1 over the limit. …"
    QString accessibleText;         // "27 of 30 characters used"
    Badge badge = Badge::none;
    QString badgeSymbol;            // "exclamationmark.circle.fill" (strict) or "info.circle" (plain)
    ColorRole badgeColour = ColorRole::Secondary;
    qreal badgeFillOpacity = 0;     // of badgeColour, behind the badge
    QString badgeToolTip;
    QString badgeAccessibleText;

    bool operator==(const CounterLook&) const = default;
};

// `graphemeCount`: the visible characters of the same text; without it the badge follows the ratio alone.
CounterLook counterLook(qint64 count, qint64 limit, std::optional<qint64> graphemeCount = std::nullopt);

// What the thin bar under a field shows: a track with a fill as wide as the used share of the budget.
struct FillBarLook {
    bool visible = false;           // false without a budget: not even the track is drawn
    ColorRole colour = ColorRole::Secondary;
    qreal opacity = 1;              // of colour; the empty text's fill is faint
    qreal fraction = 0;             // of the track's width, clamped to 0…1

    bool operator==(const FillBarLook&) const = default;
};

FillBarLook fillBarLook(qint64 count, qint64 limit);

} // namespace budget
