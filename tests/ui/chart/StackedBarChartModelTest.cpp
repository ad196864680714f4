/*
 * Checks how stacked bars are ordered, coloured, marked and laid out, with no widget involved.
 * Each model is built from a column count, named series, rules and options; layout() then turns it
 * into a Geometry of rectangles. That same Geometry goes back into tooltipAt() for hit testing, so
 * the tests probe the centres of rectangles they have just received.
 */
#include "ui/chart/StackedBarChartModel.h"

#include "support/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QApplication>

namespace {

using Model = StackedBarChartModel;

Model::Options stride(int n)
{
    Model::Options options;
    options.stride = n;
    // Labels carry the column number, so a mark's text shows which column it belongs to.
    options.columnLabel = [](int column) { return QStringLiteral("d%1").arg(column); };
    return options;
}

TEST(StackedBarChartModelTest, SeriesTakeThePaletteInOrderOfTotalAndEqualTotalsByName)
{
    // The totals are 15 for "big" and 3 for each of the others, so the last three places are
    // settled by name alone.
    const Model model(3, {{"small", {1, 1, 1}}, {"big", {10, 0, 5}}, {"b-tie", {2, 1, 0}}, {"a-tie", {0, 3, 0}}}, {},
                      stride(1));
    QStringList names;
    for (const Model::Series& s : model.series())
        names.append(s.name);
    EXPECT_EQ(names, (QStringList{"big", "a-tie", "b-tie", "small"}));
    // The same data in another order draws the same picture.
    const Model shuffled(3, {{"a-tie", {0, 3, 0}}, {"small", {1, 1, 1}}, {"b-tie", {2, 1, 0}}, {"big", {10, 0, 5}}},
                         {}, stride(1));
    EXPECT_EQ(shuffled.series()[1].name, QStringLiteral("a-tie"));
    // Past the palette's end colours come round changed, so neighbours stay apart.
    const QPalette palette = QApplication::palette();
    // The index paletteSize() is the first one past the end, where a plain wrap-around would
    // repeat colour 0.
    EXPECT_NE(Model::seriesColor(0, palette), Model::seriesColor(Model::paletteSize(), palette));
    EXPECT_EQ(Model::seriesColor(1, palette), Model::seriesColor(1, palette));
}

TEST(StackedBarChartModelTest, AxisMarksFollowTheStride)
{
    const struct {
        int columns;
        int stride;
        // Marks start at column 0 and need not reach the last column: with 91 columns and a stride
        // of 11 they stop at 88, though the last column is 90.
        QList<int> marked;
    } cases[] = {{8, 1, {0, 1, 2, 3, 4, 5, 6, 7}}, {31, 3, {0, 3, 6, 9, 12, 15, 18, 21, 24, 27, 30}},
                 {91, 11, {0, 11, 22, 33, 44, 55, 66, 77, 88}}};
    for (const auto& c : cases) {
        // The single value is shorter than the column count, so this also relies on the model
        // accepting series that don't fill all columns.
        const Model model(c.columns, {{"s", {1}}}, {}, stride(c.stride));
        EXPECT_EQ(model.markedColumns(), c.marked) << c.stride;
        const QFontMetricsF metrics(QApplication::font());
        // The rectangle passed in has no height; the height the chart takes up comes back in the
        // Geometry.
        const Model::Geometry g = model.layout(QRectF(0, 0, 900, 0), 240, metrics);
        ASSERT_EQ(g.xMarks.size(), c.marked.size());
        EXPECT_EQ(g.xMarks.last().label, QStringLiteral("d%1").arg(c.marked.last()));
    }
}

TEST(StackedBarChartModelTest, SegmentsStackUpAndRefundsDownFromZeroWithTooltips)
{
    Model::Options options = stride(1);
    options.valueLabel = [](double v) { return QStringLiteral("$%1").arg(v); };
    // Pro totals 40 and App 0, so Pro comes first. Segments run series by series: 0 and 1 are Pro
    // on days 0 and 1, 2 and 3 are App.
    const Model model(2, {{"Pro", {30, 10}}, {"App", {10, -10}}},
                      {{1, ColorRole::Blue, "icloud.and.arrow.up", "Push — 3 events\nPushed"}}, options);
    EXPECT_LE(model.yMin(), -10);
    // Day 0 stacks 30 + 10, so the axis must reach the sum and not just the largest single value.
    EXPECT_GE(model.yMax(), 40);
    const QFontMetricsF metrics(QApplication::font());
    const Model::Geometry g = model.layout(QRectF(0, 0, 400, 0), 240, metrics);
    ASSERT_EQ(g.segments.size(), 4);
    const Model::Segment& proDay0 = g.segments[0];
    const Model::Segment& appDay0 = g.segments[2];
    EXPECT_NEAR(appDay0.rect.bottom(), proDay0.rect.top(), 0.001);  // stacked on top of the larger series
    const Model::Segment& refund = g.segments[3];
    const Model::Segment& proDay1 = g.segments[1];
    // Pro's bar on day 1 rises from zero, so its bottom edge is the zero line from which the
    // negative value hangs.
    EXPECT_NEAR(refund.rect.top(), proDay1.rect.bottom(), 0.001);  // hangs below zero
    EXPECT_EQ(model.tooltipAt(g, proDay0.rect.center()), QStringLiteral("Pro: $30\nd0"));
    ASSERT_EQ(g.rules.size(), 1);
    EXPECT_LT(g.rules[0].badge.bottom(), g.plot.top());
    EXPECT_EQ(model.tooltipAt(g, g.rules[0].badge.center()), QStringLiteral("Push — 3 events\nPushed"));
    // A point that hits neither a segment nor a badge gives an empty string.
    EXPECT_TRUE(model.tooltipAt(g, QPointF(1, 1)).isEmpty());

    // Two rules on one day: both badges show, one above the other, each with its own tooltip.
    const Model twoRules(2, {{"Pro", {30, 10}}},
                         {{1, ColorRole::Blue, "icloud.and.arrow.up", "Push"}, {1, ColorRole::Green, "plus.circle", "Locale"}},
                         options);
    const Model::Geometry piled = twoRules.layout(QRectF(0, 0, 400, 0), 240, metrics);
    ASSERT_EQ(piled.rules.size(), 2);
    EXPECT_EQ(piled.rules[0].x, piled.rules[1].x);
    EXPECT_LE(piled.rules[1].badge.bottom(), piled.rules[0].badge.top());
    // Piling badges upwards must not push them past the top of the given rectangle.
    EXPECT_GE(piled.rules[1].badge.top(), 0);
    EXPECT_EQ(twoRules.tooltipAt(piled, piled.rules[1].badge.center()), QStringLiteral("Locale"));
    // The legend lies under the plot, leading-aligned, in palette order.
    ASSERT_EQ(g.legend.size(), 2);
    EXPECT_GT(g.legend[0].swatch.top(), g.plot.bottom());
    EXPECT_EQ(g.legend[0].swatch.left(), 0);
    EXPECT_GE(g.height, g.legend.last().swatch.bottom());
}

} // namespace
