#include "ui/widgets/FlowLayout.h"

#include <gtest/gtest.h>

#include <QWidget>

#include <ostream>
#include <vector>

namespace {

struct FlowCase {
    const char* name;
    int width;  // negative: no width proposed
    std::vector<QSize> items;
    QSize fits;
    std::vector<QPoint> placed;  // empty: not placed (no width to place in)
    Qt::Alignment rows = Qt::AlignLeft;
};

void PrintTo(const FlowCase& c, std::ostream* os)
{
    *os << c.name;
}

class FlowLayoutTest : public ::testing::TestWithParam<FlowCase> {};

TEST_P(FlowLayoutTest, MeasuresAndPlacesItemsInRows)
{
    const FlowCase& c = GetParam();
    QWidget host;
    auto* flow = new FlowLayout(4, &host);
    flow->setRowAlignment(c.rows);
    std::vector<QWidget*> items;
    for (const QSize& size : c.items) {
        auto* item = new QWidget(&host);
        item->setFixedSize(size);
        flow->addWidget(item);
        items.push_back(item);
    }
    EXPECT_EQ(flow->sizeThatFits(c.width), c.fits);
    if (c.width < 0)
        return;
    EXPECT_EQ(flow->heightForWidth(c.width), c.fits.height());
    flow->setGeometry(QRect(0, 0, c.width, 200));
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i]->geometry().topLeft(), c.placed[i]) << "item " << i;
        EXPECT_EQ(items[i]->size(), c.items[i]) << "item " << i;
    }
}

// Rows are as tall as their tallest item, which the others are centred on, and one spacing apart; a row's width
// counts the spacing after its last item, and the reported width never passes the proposed one.
INSTANTIATE_TEST_SUITE_P(
    Rows, FlowLayoutTest,
    ::testing::Values(
        // The third item would end at 128: it opens a second row. The shorter second one sits in the middle of the
        // first row's height.
        FlowCase{"ThirdWraps", 100, {{40, 20}, {40, 16}, {40, 30}}, {88, 20 + 4 + 30}, {{0, 0}, {44, 2}, {0, 24}}},
        // Ending exactly on the right edge still fits.
        FlowCase{"EndsOnTheEdge", 84, {{40, 20}, {40, 20}, {40, 20}}, {84, 44}, {{0, 0}, {44, 0}, {0, 24}}},
        FlowCase{"NoWidthOneRow", -1, {{40, 20}, {40, 16}, {40, 30}}, {132, 30}, {}},
        FlowCase{"Nothing", 100, {}, {0, 0}, {}},
        // Too wide for any row: it takes a row of its own and overflows to the right.
        FlowCase{"WiderThanBounds", 100, {{30, 10}, {150, 10}, {30, 10}}, {100, 10 + 4 + 10 + 4 + 10},
                 {{0, 0}, {0, 14}, {0, 28}}},
        // Centred rows share out what their items leave of the width, without the spacing after the last.
        FlowCase{"CentredRows", 100, {{40, 20}, {40, 20}, {40, 20}}, {88, 44}, {{8, 0}, {52, 0}, {30, 24}},
                 Qt::AlignHCenter},
        FlowCase{"CentredTooWide", 100, {{150, 10}}, {100, 10}, {{0, 0}}, Qt::AlignHCenter},
        // Rows at the right end where the last item ends on the edge, as a row of commands stands.
        FlowCase{"RightRows", 100, {{40, 20}, {40, 20}, {40, 20}}, {88, 44}, {{16, 0}, {60, 0}, {60, 24}},
                 Qt::AlignRight}),
    [](const ::testing::TestParamInfo<FlowCase>& info) { return std::string(info.param.name); });

TEST(FlowLayoutWidget, AHostGetsTheHeightOfItsRows)
{
    QWidget host;
    auto* flow = new FlowLayout(4, &host);
    for (int i = 0; i < 3; ++i) {
        auto* item = new QWidget(&host);
        item->setFixedSize(40, 20);
        flow->addWidget(item);
    }
    // A hidden item takes no place.
    auto* hidden = new QWidget(&host);
    hidden->setFixedSize(40, 20);
    flow->addWidget(hidden);
    hidden->hide();
    EXPECT_TRUE(host.hasHeightForWidth());
    EXPECT_EQ(host.heightForWidth(100), 44);
    EXPECT_EQ(host.heightForWidth(200), 20);
}

} // namespace
