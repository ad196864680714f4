#pragma once

#include "ui/chart/LineChartModel.h"
#include "ui/theme/ColorRole.h"

#include <QColor>
#include <QFontMetricsF>
#include <QList>
#include <QPalette>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <functional>

// A stacked bar chart as plain geometry: one column per slot (a day), one stacked segment per series and
// column, labelled axis marks every `stride` columns, dashed rules with a symbol badge on chosen columns, a
// legend under the plot and the areas that carry tooltips. Series take the colours of a fixed palette in order
// of their totals (largest first, equal totals by name), so the same data always draws the same picture. A view
// paints it; tests read it without a display.
class StackedBarChartModel {
public:
    struct Series {
        QString name;
        QList<double> values;  // one per column; missing columns count as 0
    };
    struct Rule {
        int column = 0;
        ColorRole color = ColorRole::Blue;
        QString symbol;   // a symbol name of the ui theme
        QString tooltip;  // plain text
    };
    struct Options {
        int stride = 1;
        std::function<QString(int column)> columnLabel;  // none: the column number
        std::function<QString(double value)> valueLabel;  // none: the value as a number
        // The value marks' labels, all of them at once, so that one axis reads in one form (the same decimals and
        // grouping on every mark); none: each mark by valueLabel.
        std::function<QStringList(const QList<double>& values)> axisLabels;
        // The finest step between two value marks, 0 for any: a value that reads in whole minor units (cents,
        // yen) gets no mark between two of them, which its label could only show rounded.
        double valueStep = 0;
    };

    // Where everything lands in a given rectangle.
    struct Segment {
        QRectF rect;
        int series = 0;  // index into series()
        int column = 0;
    };
    struct Mark {
        qreal position = 0;  // x for a column mark, y for a value mark
        QString label;
    };
    struct RuleShape {
        qreal x = 0;
        QRectF badge;
        int rule = 0;  // index into rules()
    };
    struct LegendItem {
        QRectF swatch;
        QPointF textOrigin;  // baseline start
        int series = 0;
    };
    struct Geometry {
        QRectF plot;
        QList<Mark> xMarks;
        QList<Mark> yMarks;
        QList<Segment> segments;  // grouped by series, in series order
        QList<RuleShape> rules;
        QList<LegendItem> legend;
        qreal height = 0;  // the whole chart's height, legend included
    };

    StackedBarChartModel() = default;
    StackedBarChartModel(int columnCount, QList<Series> series, QList<Rule> rules, Options options);

    int columnCount() const { return m_columns; }
    // In palette order: largest total first.
    const QList<Series>& series() const { return m_series; }
    const QList<Rule>& rules() const { return m_rules; }
    // The columns that carry an axis mark: 0, stride, 2 × stride, …
    QList<int> markedColumns() const;
    double yMin() const { return m_yMin; }
    double yMax() const { return m_yMax; }
    // The sum of every series in a column.
    double columnTotal(int column) const;

    // `plotHeight` is the height of the bars' area; the legend wraps within the width of `bounds`.
    Geometry layout(const QRectF& bounds, qreal plotHeight, const QFontMetricsF& labels) const;
    // The tooltip text of what lies at `point`: a badge's text, else a segment's series, value and column label.
    QString tooltipAt(const Geometry& geometry, const QPointF& point) const;

    // The palette's colour for the series at `index`, against `palette`; past the palette's end the colours
    // come round again, lighter or darker each round.
    static QColor seriesColor(int index, const QPalette& palette);
    static int paletteSize();

private:
    QString columnLabel(int column) const;
    QString valueLabel(double value) const;

    int m_columns = 0;
    QList<Series> m_series;
    QList<Rule> m_rules;
    Options m_options;
    QList<double> m_yTicks;
    QStringList m_yLabels;  // one per tick
    double m_yMin = 0;
    double m_yMax = 1;
};
