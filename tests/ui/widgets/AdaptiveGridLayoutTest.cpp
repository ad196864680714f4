#include "ui/widgets/AdaptiveGridLayout.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QWidget>

#include <vector>

namespace {

struct GridCase {
    int width;
    bool centered;
    std::vector<int> heights;  // each item's fixed height
    int columns;
    std::vector<QRect> placed;
    int height;
};

// Columns of at least 100 with 10 between them: 210 holds two (100 + 10 + 100), 209 one; the rounding of a
// width that does not split evenly goes to the first columns so the last one ends at the edge. A widget shorter
// than its row keeps its height, centred in the row as Qt places a fixed-height widget.
TEST(AdaptiveGridLayoutTest, FitsEqualColumnsAndRowsAsTallAsTheirTallestItem)
{
    const GridCase cases[] = {
        {209, false, {20, 30}, 1, {{0, 0, 209, 20}, {0, 28, 209, 30}}, 58},
        {210, false, {20, 30, 10}, 2, {{0, 5, 100, 20}, {110, 0, 100, 30}, {0, 38, 100, 10}}, 48},
        {321, false, {20, 20}, 3, {{0, 0, 101, 20}, {111, 0, 100, 20}}, 20},
        {330, true, {20, 20, 20, 20}, 3, {{0, 0, 104, 20}, {114, 0, 103, 20}, {227, 0, 103, 20}, {113, 28, 104, 20}},
         48},
        {50, false, {20}, 1, {{0, 0, 100, 20}}, 20},
    };
    for (const GridCase& c : cases) {
        SCOPED_TRACE(c.width);
        QWidget host;
        auto* grid = new AdaptiveGridLayout(100, 10, 8, &host);
        grid->setCentered(c.centered);
        std::vector<QWidget*> items;
        for (int h : c.heights) {
            auto* item = new QWidget(&host);
            item->setFixedHeight(h);
            item->setMinimumWidth(10);
            grid->addWidget(item);
            items.push_back(item);
        }
        EXPECT_EQ(grid->columnsFor(c.width), c.columns);
        EXPECT_EQ(grid->heightForWidth(c.width), c.height);
        grid->setGeometry(QRect(0, 0, c.width, 500));
        for (std::size_t i = 0; i < items.size(); ++i) {
            EXPECT_EQ(items[i]->geometry(), c.placed[i]) << "item " << i;
        }
    }
}

// With a maximum of 130 the columns stop growing there and the row ends short of the edge, leading-aligned; the
// count of columns still follows the minimum.
TEST(AdaptiveGridLayoutTest, ColumnsStopGrowingAtTheirMaximum)
{
    const struct {
        int width;
        int columns;
        std::vector<QRect> placed;
    } cases[] = {
        {300, 2, {{0, 0, 130, 20}, {140, 0, 130, 20}, {0, 28, 130, 20}}},
        {330, 3, {{0, 0, 104, 20}, {114, 0, 103, 20}, {227, 0, 103, 20}}},
        {800, 7, {{0, 0, 106, 20}, {116, 0, 106, 20}, {232, 0, 106, 20}}},
        {260, 2, {{0, 0, 125, 20}, {135, 0, 125, 20}, {0, 28, 125, 20}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        QWidget host;
        auto* grid = new AdaptiveGridLayout(100, 10, 8, &host);
        grid->setMaximumColumnWidth(130);
        std::vector<QWidget*> items;
        for (int i = 0; i < 3; ++i) {
            auto* item = new QWidget(&host);
            item->setFixedHeight(20);
            grid->addWidget(item);
            items.push_back(item);
        }
        EXPECT_EQ(grid->columnsFor(c.width), c.columns);
        grid->setGeometry(QRect(0, 0, c.width, 500));
        for (std::size_t i = 0; i < items.size(); ++i)
            EXPECT_EQ(items[i]->geometry(), c.placed[i]) << "item " << i;
    }
}

// Asked to fit its items, the grid counts columns at the widest item's wish (150 here) instead of the minimum (100),
// never past the maximum, and still holds one column where not even one such fits.
TEST(AdaptiveGridLayoutTest, ColumnsFitTheWidestItemWhenAsked)
{
    const struct {
        int width;
        int maximum;
        int atMinimum;
        int fitted;
    } cases[] = {{800, 0, 7, 5}, {309, 0, 2, 1}, {140, 0, 1, 1}, {800, 120, 7, 6}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        QWidget host;
        auto* grid = new AdaptiveGridLayout(100, 10, 8, &host);
        grid->setMaximumColumnWidth(c.maximum);
        for (int wish : {20, 150, 60}) {
            auto* item = new QWidget(&host);
            item->setMinimumWidth(wish);
            item->setFixedHeight(20);
            grid->addWidget(item);
        }
        EXPECT_EQ(grid->columnsFor(c.width), c.atMinimum);
        grid->setColumnsFitItems(true);
        EXPECT_EQ(grid->columnsFor(c.width), c.fitted);
    }
}

// A wrapped label is as tall as its text at the column's width, so the row grows when its one column narrows.
TEST(AdaptiveGridLayoutTest, RowsFollowTheHeightForWidthOfTheirItems)
{
    QWidget host;
    auto* grid = new AdaptiveGridLayout(300, 10, 8, &host);
    auto* label = new QLabel(QStringLiteral("several words that wrap onto more lines when the column is narrow"));
    label->setWordWrap(true);
    grid->addWidget(label);
    EXPECT_GT(grid->heightForWidth(300), grid->heightForWidth(600));
}

} // namespace
