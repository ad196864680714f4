#include "keywords/views/KeywordColumnWidths.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

using keywordcolumns::Column;

TEST(KeywordColumnWidthsTest, TheColumnsShareTheWidthFlexibleOnesFirst)
{
    // Two fixed columns (100, 50; the second can give up 20) around two flexible ones (200 down to 100, 100
    // down to 80).
    const QList<Column> columns{{100, 100, false}, {200, 100, true}, {100, 80, true}, {50, 30, false}};
    const struct {
        int available;
        QList<int> widths;
    } cases[] = {
        {450, {100, 200, 100, 50}},  // the ideals, exactly
        {750, {100, 400, 200, 50}},  // room beyond: flexible columns by their ideals
        {751, {100, 400, 201, 50}},  // a rounding pixel goes to a flexible column
        {390, {100, 150, 90, 50}},   // flexible ones give up 60 by what they can spare (100 : 20)
        {330, {100, 100, 80, 50}},   // flexible ones at their minimums, exactly
        {320, {100, 100, 80, 40}},   // then the fixed ones
        {300, {100, 100, 80, 30}},   // every column at its minimum
        {200, {100, 100, 80, 30}},   // below that: minimums (the table scrolls)
    };
    for (const auto& c : cases) {
        const QList<int> widths = keywordcolumns::fit(columns, c.available);
        EXPECT_EQ(widths, c.widths) << c.available;
        if (c.available >= 310) {
            EXPECT_EQ(std::accumulate(widths.cbegin(), widths.cend(), 0), c.available) << c.available;
        }
    }
}

TEST(KeywordColumnWidthsTest, RoundingNeverTakesAColumnBelowItsMinimum)
{
    const QList<Column> columns{{10, 9, true}, {10, 9, true}, {10, 9, true}, {1000, 999, true}};
    for (int available = 1026; available <= 1030; ++available) {
        const QList<int> widths = keywordcolumns::fit(columns, available);
        for (int i = 0; i < columns.size(); ++i)
            EXPECT_GE(widths[i], columns[i].minimum) << available << " " << i;
        EXPECT_EQ(std::accumulate(widths.cbegin(), widths.cend(), 0), available);
    }
}

} // namespace
