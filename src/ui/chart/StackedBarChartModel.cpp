/*
 * Turns series of values per column into the rectangles, marks and text positions of a stacked bar
 * chart. The constructor sorts the series by total and fixes the value axis with its labels;
 * layout then places everything for a given width and font without changing the model. Shapes
 * carry indices into the model's sorted series and its rules, so a geometry must go back to the
 * model that made it when a tooltip is looked up. Colours come from a series' place in that same
 * order.
 */
#include "ui/chart/StackedBarChartModel.h"

#include <QHash>

#include <algorithm>
#include <array>

namespace {

// Roles far apart in hue first, so neighbouring series rarely look alike.
constexpr std::array kPalette{ColorRole::Blue,   ColorRole::Green, ColorRole::Orange, ColorRole::Purple,
                              ColorRole::Teal,   ColorRole::Pink,  ColorRole::Yellow, ColorRole::Indigo,
                              ColorRole::Red,    ColorRole::Mint,  ColorRole::Gray};
constexpr qreal kSwatch = 8;
constexpr qreal kLegendGap = 8;

double valueAt(const StackedBarChartModel::Series& s, int column)
{
    return column < s.values.size() ? s.values[column] : 0.0;
}

} // namespace

StackedBarChartModel::StackedBarChartModel(int columnCount, QList<Series> series, QList<Rule> rules, Options options)
    : m_columns(std::max(columnCount, 1)), m_series(std::move(series)), m_rules(std::move(rules)),
      m_options(std::move(options))
{
    // A stride of 0 would keep markedColumns looping forever.
    m_options.stride = std::max(m_options.stride, 1);
    QList<std::pair<double, qsizetype>> totals;
    for (qsizetype i = 0; i < m_series.size(); ++i) {
        double total = 0;
        for (const double v : m_series[i].values)
            total += v;
        totals.append({total, i});
    }
    // Sorts indices and leaves the series in place, since the comparison still reads their names.
    // Refunds lower a total and so can move a series back; series equal in total and name keep the
    // order they came in.
    std::stable_sort(totals.begin(), totals.end(), [this](const auto& a, const auto& b) {
        if (a.first != b.first)
            return a.first > b.first;
        return m_series[a.second].name < m_series[b.second].name;
    });
    QList<Series> ordered;
    ordered.reserve(m_series.size());
    for (const auto& [total, index] : totals)
        ordered.append(std::move(m_series[index]));
    m_series = std::move(ordered);

    // Positive values stack up from zero and negative ones (refunds) down from it.
    double high = 0;
    double low = 0;
    for (int c = 0; c < m_columns; ++c) {
        double up = 0;
        double down = 0;
        for (const Series& s : std::as_const(m_series)) {
            const double v = valueAt(s, c);
            (v >= 0 ? up : down) += v;
        }
        high = std::max(high, up);
        low = std::min(low, down);
    }
    // Both bounds started at 0, so the axis always includes the line the bars stand on. A column
    // of 30, 12 and -5 reaches 42 and -5, which gives marks from -10 to 50 in tens. If every value
    // is 0, niceTicks widens the range and the axis runs from -1 to 1, or further with a coarser
    // valueStep.
    m_yTicks = LineChartModel::niceTicks(low, high, 5, m_options.valueStep);
    m_yMin = m_yTicks.first();
    m_yMax = m_yTicks.last();
    if (m_options.axisLabels)
        m_yLabels = m_options.axisLabels(m_yTicks);
    // A labeller that answers for fewer marks leaves the rest to valueLabel rather than unlabelled.
    for (qsizetype i = m_yLabels.size(); i < m_yTicks.size(); ++i)
        m_yLabels.append(valueLabel(m_yTicks[i]));
    // Cuts surplus labels from the labeller, so that labels and ticks pair up by index in layout.
    m_yLabels.resize(m_yTicks.size());
}

QList<int> StackedBarChartModel::markedColumns() const
{
    QList<int> columns;
    for (int c = 0; c < m_columns; c += m_options.stride)
        columns.append(c);
    return columns;
}

double StackedBarChartModel::columnTotal(int column) const
{
    double total = 0;
    for (const Series& s : m_series)
        total += valueAt(s, column);
    return total;
}

QString StackedBarChartModel::columnLabel(int column) const
{
    return m_options.columnLabel ? m_options.columnLabel(column) : QString::number(column);
}

QString StackedBarChartModel::valueLabel(double value) const
{
    return m_options.valueLabel ? m_options.valueLabel(value) : QString::number(value, 'g', 10);
}

StackedBarChartModel::Geometry StackedBarChartModel::layout(const QRectF& bounds, qreal plotHeight,
                                                            const QFontMetricsF& labels) const
{
    Geometry g;
    const QStringList& yLabels = m_yLabels;
    qreal labelWidth = 0;
    for (const QString& label : yLabels)
        labelWidth = std::max(labelWidth, labels.horizontalAdvance(label));
    // Badges sit above the plot, one point clear of it; the badges of rules on one column pile up, so that each
    // stays visible and keeps its own tooltip.
    const qreal badge = labels.height() + 6;
    QHash<int, int> pile;
    int highestPile = 0;
    for (const Rule& rule : m_rules)
        highestPile = std::max(highestPile, ++pile[rule.column]);
    // The tallest pile sets the room above the plot: with labels 14 high a badge is 20, so two
    // rules on one column push the plot down by 42. Without rules, half a line is enough for the
    // topmost value label.
    const qreal top = bounds.top() + (m_rules.isEmpty() ? labels.height() / 2 : highestPile * (badge + 1));
    const qreal left = bounds.left() + labelWidth + 6;
    g.plot = QRectF(left, top, std::max<qreal>(bounds.right() - 4 - left, 1), std::max<qreal>(plotHeight, 1));
    const QRectF& plot = g.plot;
    const qreal span = m_yMax - m_yMin;
    const auto yOf = [&](double v) { return plot.bottom() - (v - m_yMin) / span * plot.height(); };
    for (qsizetype i = 0; i < m_yTicks.size(); ++i)
        g.yMarks.append({yOf(m_yTicks[i]), yLabels[i]});

    const qreal columnWidth = plot.width() / m_columns;
    const qreal barWidth = std::max<qreal>(columnWidth * 0.7, 1);
    const auto centre = [&](int column) { return plot.left() + columnWidth * (column + 0.5); };
    for (const int c : markedColumns())
        g.xMarks.append({centre(c), columnLabel(c)});

    // Where the next segment of each column starts, kept apart for positive and negative values.
    // With 30, 12 and -5 from three series, the segments span 0 to 30, 30 to 42 and 0 to -5, so
    // the series with the largest total sits nearest the zero line.
    std::vector<double> up(size_t(m_columns), 0.0);
    std::vector<double> down(size_t(m_columns), 0.0);
    for (qsizetype s = 0; s < m_series.size(); ++s) {
        const QList<double>& values = m_series[s].values;
        for (int c = 0; c < std::min<int>(m_columns, int(values.size())); ++c) {
            const double v = values[c];
            // A zero gets no segment, and therefore no tooltip either.
            if (v == 0)
                continue;
            double& base = v > 0 ? up[size_t(c)] : down[size_t(c)];
            const qreal y0 = yOf(base);
            base += v;
            const qreal y1 = yOf(base);
            g.segments.append({QRectF(centre(c) - barWidth / 2, std::min(y0, y1), barWidth, std::abs(y1 - y0)),
                               int(s), c});
        }
    }
    pile.clear();
    for (qsizetype r = 0; r < m_rules.size(); ++r) {
        const qreal x = centre(std::clamp(m_rules[r].column, 0, m_columns - 1));
        // Counts the badges already placed on the column: the first sits 1 above the plot, and
        // each later one goes a badge and a gap higher.
        const int below = pile[m_rules[r].column]++;
        g.rules.append({x, QRectF(x - badge / 2, plot.top() - (badge + 1) * (below + 1), badge, badge), int(r)});
    }

    // The legend wraps under the axis labels, leading-aligned.
    const qreal lineHeight = std::max(labels.height(), kSwatch);
    qreal x = bounds.left();
    qreal y = plot.bottom() + 4 + labels.height() + kLegendGap;
    for (qsizetype s = 0; s < m_series.size(); ++s) {
        const qreal width = kSwatch + 4 + labels.horizontalAdvance(m_series[s].name);
        // Only an item that is not first on its line wraps; one wider than the bounds would
        // otherwise leave an empty line before it.
        if (x > bounds.left() && x + width > bounds.right()) {
            x = bounds.left();
            y += lineHeight + 4;
        }
        g.legend.append({QRectF(x, y + (lineHeight - kSwatch) / 2, kSwatch, kSwatch),
                         QPointF(x + kSwatch + 4, y + (lineHeight - labels.height()) / 2 + labels.ascent()), int(s)});
        x += width + 12;
    }
    // Measured from the top of `bounds`, so it includes the badges and the axis labels as well as
    // the last legend line.
    g.height = (m_series.isEmpty() ? y : y + lineHeight) - bounds.top();
    return g;
}

QString StackedBarChartModel::tooltipAt(const Geometry& geometry, const QPointF& point) const
{
    for (const RuleShape& rule : geometry.rules) {
        if (rule.badge.contains(point))
            return m_rules[rule.rule].tooltip;
    }
    for (const Segment& segment : geometry.segments) {
        // Half a point of slack above and below lets very thin segments be hit. Where neighbours
        // then overlap, the one earlier in series order wins.
        if (segment.rect.adjusted(0, -0.5, 0, 0.5).contains(point)) {
            const Series& s = m_series[segment.series];
            // Indexing by column is in range because layout makes segments only for columns the
            // series has values for. One arg call fills all three places at once, so a series name
            // containing %2 is left as it is.
            return QStringLiteral("%1: %2\n%3").arg(s.name, valueLabel(s.values[segment.column]),
                                                    columnLabel(segment.column));
        }
    }
    return {};
}

int StackedBarChartModel::paletteSize()
{
    return int(kPalette.size());
}

QColor StackedBarChartModel::seriesColor(int index, const QPalette& palette)
{
    // Whole passes through the palette of 11, for an index from 0 up. Index 11 is the first colour
    // lightened by a factor of 120, 22 the same colour darkened by 120, and 33 lightened by 140.
    const int round = index / paletteSize();
    const QColor base = colors::color(kPalette[size_t(index % paletteSize())], palette);
    if (round == 0)
        return base;
    // Rounds alternate lighter and darker, a little further each time.
    const int step = 100 + 20 * ((round + 1) / 2);
    return round % 2 ? base.lighter(step) : base.darker(step);
}
