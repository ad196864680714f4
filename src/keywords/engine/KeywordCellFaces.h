#pragma once

#include "model/records/KeywordTarget.h"
#include "model/records/RankTrend.h"
#include "ui/theme/ColorRole.h"

#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>

// What the small keyword gauges show, as values: the metric ring, the rank sparkline and trend indicator, the
// target chip and the locale chips. The table's delegates and the standalone widgets paint these faces, so
// every text, colour and point is decided here, once, where a test reaches it without a widget.
namespace keywords {

// ---- Metric ring: one 0–100 score; the arc shows the raw value, the colour and texts how good it is.

enum class ScoreBand { low, moderate, strong };

struct MetricRingFace {
    std::optional<double> value;
    bool higherIsBetter = true;

    // The value, turned round for lower-is-better scores; absent with the value.
    std::optional<double> goodness() const;
    // Of the unrounded goodness: low under 30, moderate under 60, strong from 60.
    std::optional<ScoreBand> band() const;
    // Red, orange or green by band; Secondary without a value.
    ColorRole color() const;
    // How much of the circle the arc covers: the raw value over 100, clamped to 0–1; 0 without a value.
    double fraction() const;
    // The value rounded half away from zero, or "—".
    QString number() const;
    // The accessible label, which is also the tooltip when there is a value.
    QString label() const;
    QString toolTip() const;
};

QString scoreBandName(ScoreBand band);

// ---- Rank sparkline: ranks of the newest scans, oldest first; an absent entry did not find the app.

struct SparklineFace {
    // The line's points, better ranks higher up; empty when fewer than two ranks are present, and then a
    // dashed line runs across the middle instead.
    QList<QPointF> points;
    // The dot on the right edge, only when the newest scan found the app.
    std::optional<QPointF> endDot;
    ColorRole color = ColorRole::Secondary;

    bool isDashed() const { return points.isEmpty(); }
};

SparklineFace sparklineFace(const QList<std::optional<qint64>>& ranks, const QSizeF& size);
// One sentence comparing the first and the last present rank: the sparkline's tooltip and accessible value.
QString trendSummary(const QList<std::optional<qint64>>& ranks);
QString sparklineAccessibleLabel();

// ---- Trend indicator: the step between the last two scans.

struct TrendIndicatorFace {
    QString symbol;       // empty: nothing is drawn (a first scan, no history)
    QString number;       // the places moved, beside an arrow; empty otherwise
    bool smallSymbol = true;  // caption-2 bold (equal sign, arrows) or caption (the circled arrows)
    ColorRole color = ColorRole::Secondary;
    QString toolTip;
    QString accessibleLabel;  // empty where none is set

    bool isEmpty() const { return symbol.isEmpty(); }
};

TrendIndicatorFace trendIndicatorFace(const RankTrend& trend);

// ---- Target chip and the table's tier pill: one label, colour and line of advice per class.

struct TargetFace {
    QString label;
    ColorRole color = ColorRole::Secondary;
    QString advice;
};

TargetFace targetFace(KeywordTarget target);
// The tier pill's: label, " — ", advice; and "Target tier: " with the label.
QString tierToolTip(KeywordTarget target);
QString tierAccessibleLabel(KeywordTarget target);

// ---- Locale chips: which of the app's locales in the keyword's country carry the term.

struct LocaleChipFace {
    QString code;
    QString flag;
    bool included = false;  // drawn at full strength; otherwise faded
    QString toolTip;
};

struct LocaleChipsFace {
    QList<LocaleChipFace> chips;  // the first four codes
    QString moreText;             // "+N" for the fifth and later codes; empty when there are none
    QString moreToolTip;          // those codes joined with ", "
    QString emptyText;            // "—" when the country has no locale of the app; empty otherwise
    QString emptyToolTip;

    bool isEmpty() const { return chips.isEmpty(); }
};

inline constexpr qsizetype kShownLocaleChips = 4;

LocaleChipsFace localeChipsFace(const QStringList& all, const QStringList& included);

// ---- The smaller texts of the table's cells.

// Popularity ÷ difficulty: green from 1.5, mint from 1.0, orange from 0.75, quieter below.
ColorRole ratioColor(double ratio);
// A rank position: green in the top 10, orange to 50, plain text beyond.
ColorRole rankColor(qint64 position);

} // namespace keywords
