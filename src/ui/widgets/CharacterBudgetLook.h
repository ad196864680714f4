#pragma once

#include "ui/theme/ColorRole.h"

#include <QString>

#include <optional>

// How the counter and the fill bar beside a field show a text's length against its store budget (the budgets
// themselves are listing fields' rules: budget::limit). Counts are UTF-16 code units, as the stores count; a
// budget of 0 or less means the field has none and nothing is drawn.
namespace budget {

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
