/*
 * Checks the weekly search estimate in two steps: from a popularity score to its label, and from a
 * search count to the rounded text with its unit.
 */
#include "keywords/engine/WeeklySearches.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using keywords::weeklySearchesLabel;
using keywords::weeklySearchesText;

TEST(WeeklySearchesTest, PopularityReadsAsAnApproximateWeeklyVolume)
{
    // The volumes follow 7 × 10^((popularity − 5) / 18): 41 is 36 points above 5, so 7 × 100 gives
    // ~700, and 50 gives about 2214, shown as ~2.2k.
    const struct {
        std::optional<double> popularity;
        const char* text;
    } cases[] = {
        // nothing above 0 has no estimate
        {std::nullopt, "\u2014"}, {0.0, "\u2014"}, {-3.0, "\u2014"}, {std::numeric_limits<double>::quiet_NaN(), "\u2014"},
        // every 18 points multiply by ten, from 7 a week at 5
        {0.0001, "~4/wk"}, {5.0, "~7/wk"}, {20.0, "~48/wk"}, {41.0, "~700/wk"}, {50.0, "~2.2k/wk"},
        {59.0, "~7.0k/wk"}, {60.0, "~8.0k/wk"}, {62.0, "~10k/wk"}, {77.0, "~70k/wk"}, {95.0, "~700k/wk"},
        {97.8, "~1.0M/wk"}, {100.0, "~1.3M/wk"},
        // above 100 counts as 100
        {150.0, "~1.3M/wk"}, {std::numeric_limits<double>::infinity(), "~1.3M/wk"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(weeklySearchesLabel(c.popularity), QString::fromUtf8(c.text)) << c.popularity.value_or(-999);
}

TEST(WeeklySearchesTest, EachSizeBandEndsWhereTheNextBegins)
{
    // The band is chosen from the raw count before rounding, so 9999 still shows tenths as 10.0k
    // and 999500 stays in thousands as 1000k. A half rounds up: 10500 reads 11k.
    const struct {
        qint64 searches;
        const char* text;
    } cases[] = {
        {4, "~4/wk"}, {999, "~999/wk"}, {1000, "~1.0k/wk"}, {2214, "~2.2k/wk"},
        // the tenths round up into a "10.0k" before the whole-thousands band begins
        {9951, "~10.0k/wk"}, {9999, "~10.0k/wk"}, {10000, "~10k/wk"}, {10275, "~10k/wk"}, {10500, "~11k/wk"},
        {999499, "~999k/wk"}, {999500, "~1000k/wk"}, {999999, "~1000k/wk"}, {1000000, "~1.0M/wk"},
        {1327015, "~1.3M/wk"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(weeklySearchesText(c.searches), QString::fromUtf8(c.text)) << c.searches;
}

} // namespace
