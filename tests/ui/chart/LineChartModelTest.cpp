/*
 * Checks the line chart's arithmetic on plain numbers, then paints the widget that shows it. The
 * first two tests call the model directly: tick choice, the mapping from values to a plot
 * rectangle, and the curve built from that mapping. The last hands models to a view and grabs it,
 * once empty and once with points.
 */
#include "ui/chart/LineChartModel.h"
#include "ui/chart/LineChartView.h"

#include "support/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainterPath>

namespace {

LineChartModel::Options rankOptions()
{
    LineChartModel::Options options;
    options.reversedY = true;
    // A fractional tick gets an empty label, so the tick stays but no text such as "#1.2" appears.
    options.yLabel = [](double v) { return v == std::floor(v) ? QStringLiteral("#%1").arg(qint64(v)) : QString(); };
    return options;
}

TEST(LineChartModelTest, TicksAreRoundAndCoverTheValuesWithoutForcingZero)
{
    // The 5 is a target, not a limit: a step of 10 widens 3..47 to 0..50 and gives six ticks.
    EXPECT_EQ(LineChartModel::niceTicks(3, 47, 5), (QList<double>{0, 10, 20, 30, 40, 50}));
    EXPECT_EQ(LineChartModel::niceTicks(112, 130, 5), (QList<double>{110, 115, 120, 125, 130}));
    // A range of zero width is opened by 1 on each side, giving 6..8.
    EXPECT_EQ(LineChartModel::niceTicks(7, 7, 5), (QList<double>{6, 6.5, 7, 7.5, 8}));
    // Never finer than the least step: yen go in whole yen, cents in whole cents.
    EXPECT_EQ(LineChartModel::niceTicks(0, 0, 5, 1), (QList<double>{-1, 0, 1}));
    EXPECT_EQ(LineChartModel::niceTicks(0, 0.004, 5, 0.01), (QList<double>{0, 0.01}));
    EXPECT_EQ(LineChartModel::niceTicks(3, 47, 5, 0.01), (QList<double>{0, 10, 20, 30, 40, 50}));
    const LineChartModel halves({{0, 1}, {1, 2}}, 0, 1, rankOptions());
    // Labels only on whole values.
    QStringList labels;
    for (const LineChartModel::Tick& tick : halves.yTicks())
        labels << tick.label;
    EXPECT_EQ(labels, (QStringList{"#1", QString(), QString(), QString(), QString(), "#2"}));
}

TEST(LineChartModelTest, ReversedValuesPutTheSmallestAtTheTopAndTheLinePassesThroughEveryPoint)
{
    const QList<LineChartModel::Point> points{{0, 12}, {1, 3}, {2, 30}, {3, 18}};
    const LineChartModel model(points, 0, 3, rankOptions());
    const QRectF plot(10, 10, 300, 200);
    EXPECT_LT(model.map({1, 3}, plot).y(), model.map({0, 12}, plot).y());
    EXPECT_DOUBLE_EQ(model.map({0, model.yMin()}, plot).y(), plot.top());
    const QPainterPath line = model.smoothLine(plot);
    // Qt stores a cubic segment as three elements, two control points and then the end point, so
    // point 2 sits at element 6.
    EXPECT_EQ(line.elementCount(), 1 + 3 * 3);  // a move and three cubic segments
    for (int i = 0; i < points.size(); ++i) {
        const QPainterPath::Element end = line.elementAt(i == 0 ? 0 : 3 * i);
        EXPECT_NEAR(end.x, model.map(points[i], plot).x(), 1e-6);
        EXPECT_NEAR(end.y, model.map(points[i], plot).y(), 1e-6);
    }
}

TEST(LineChartModelTest, AViewPaintsWithAndWithoutPoints)
{
    LineChartView view;
    view.resize(400, 220);
    view.setModel(LineChartModel({}, 0, 10, rankOptions()));
    EXPECT_FALSE(view.grab().isNull());
    view.setModel(LineChartModel({{0, 5}, {10, 9}}, 0, 10, rankOptions()));
    // Grabbing renders the widget without showing it.
    const QImage image = view.grab().toImage();
    EXPECT_TRUE(view.plotRect().isValid());
    EXPECT_FALSE(image.isNull());
}

} // namespace
