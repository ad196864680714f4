/*
 * Checks what the cells of the keyword table show, without drawing anything: colours, numbers,
 * texts and the points of the sparkline. Each test runs a table of inputs through functions that
 * turn a score, a rank history, a trend, a target class or a list of locales into a plain face
 * value, and compares its fields with the expected ones. No store is needed and the tests share no
 * changing state. Many rows sit right at a bound, so moving a threshold or changing the rounding
 * shows up here.
 */
#include "keywords/engine/KeywordCellFaces.h"

#include "platform/text/LocaleFlag.h"
#include "support/QStringPrinter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace keywords;

// A typed empty rank for the lists below, meaning a scan that did not find the app. The locale
// chip test hides this name with a local of its own.
std::optional<qint64> none = std::nullopt;

TEST(KeywordCellFacesTest, TheRingColoursAndDescribesHowGoodTheUnroundedScoreIs)
{
    // The band comes from the exact score and the text from the rounded one: 29.9 prints as 30 but
    // is low, and 59.5 prints as 60 but is moderate. When lower is better, the bounds 30 and 60
    // are mirrored to 70 and 40: 70 is moderate, 72.4 low and 40 strong. Halves round away from
    // zero, so -2.5 prints as -3. A null tooltip in a row means that the tooltip repeats the
    // label.
    const struct {
        std::optional<double> value;
        bool higherIsBetter;
        std::optional<ScoreBand> band;
        ColorRole color;
        double fraction;
        const char* number;
        const char* label;
        const char* toolTip;
    } cases[] = {
        {29.9, true, ScoreBand::low, ColorRole::Red, 0.299, "30", "Score 30 of 100 — low (higher is better)", nullptr},
        {30, true, ScoreBand::moderate, ColorRole::Orange, 0.3, "30", "Score 30 of 100 — moderate (higher is better)", nullptr},
        {59.5, true, ScoreBand::moderate, ColorRole::Orange, 0.595, "60", "Score 60 of 100 — moderate (higher is better)",
         nullptr},
        {60, true, ScoreBand::strong, ColorRole::Green, 0.6, "60", "Score 60 of 100 — strong (higher is better)", nullptr},
        // lower is better: the arc keeps the raw value, the band turns round
        {70, false, ScoreBand::moderate, ColorRole::Orange, 0.7, "70", "Score 70 of 100 — moderate (lower is better)", nullptr},
        {72.4, false, ScoreBand::low, ColorRole::Red, 0.724, "72", "Score 72 of 100 — low (lower is better)", nullptr},
        {40, false, ScoreBand::strong, ColorRole::Green, 0.4, "40", "Score 40 of 100 — strong (lower is better)", nullptr},
        {0, true, ScoreBand::low, ColorRole::Red, 0, "0", "Score 0 of 100 — low (higher is better)", nullptr},
        {0, false, ScoreBand::strong, ColorRole::Green, 0, "0", "Score 0 of 100 — strong (lower is better)", nullptr},
        {100, false, ScoreBand::low, ColorRole::Red, 1, "100", "Score 100 of 100 — low (lower is better)", nullptr},
        // out of range: a full ring above 100, an empty one below 0, the number as it is
        {120, true, ScoreBand::strong, ColorRole::Green, 1, "120", "Score 120 of 100 — strong (higher is better)", nullptr},
        {120, false, ScoreBand::low, ColorRole::Red, 1, "120", "Score 120 of 100 — low (lower is better)", nullptr},
        {-4, true, ScoreBand::low, ColorRole::Red, 0, "-4", "Score -4 of 100 — low (higher is better)", nullptr},
        {-2.5, false, ScoreBand::strong, ColorRole::Green, 0, "-3", "Score -3 of 100 — strong (lower is better)", nullptr},
        {std::nullopt, true, std::nullopt, ColorRole::Secondary, 0, "—", "Score not available",
         "No score yet — scan to populate"},
    };
    for (const auto& c : cases) {
        const MetricRingFace face{c.value, c.higherIsBetter};
        // The -999 merely marks the row without a score in failure messages; it is not passed to
        // the face.
        const std::string at = std::to_string(c.value.value_or(-999)) + (c.higherIsBetter ? " higher" : " lower");
        EXPECT_EQ(face.band(), c.band) << at;
        EXPECT_EQ(face.color(), c.color) << at;
        // Compared with a tolerance, since a quotient such as 72.4 / 100 need not equal the
        // literal 0.724 bit for bit.
        EXPECT_NEAR(face.fraction(), c.fraction, 1e-9) << at;
        EXPECT_EQ(face.number(), QString::fromUtf8(c.number)) << at;
        EXPECT_EQ(face.label(), QString::fromUtf8(c.label)) << at;
        EXPECT_EQ(face.toolTip(), QString::fromUtf8(c.toolTip ? c.toolTip : c.label)) << at;
    }
}

TEST(KeywordCellFacesTest, TheSparklinePlotsFoundRanksBridgesMissedScansAndSummarisesFirstAgainstLast)
{
    const QSizeF size(64, 18);
    // Rank 1 lies at the top, y 0, and rank 200 at the bottom, y 18, with 199 steps between; rank
    // 40 gives 18 * 39 / 199, about 3.53. The lambda does not clamp, so the rows with ranks 0 and
    // 250 state their edge values outright.
    const auto y = [](double rank) { return 18 * (rank - 1) / 199; };
    // The x step is the width divided by the number of scans less one, missed scans included: four
    // scans on 64 give steps of 64 / 3. The summary counts found ranks only, so 12, missed, 30
    // reads "over 2 scans". The end dot needs a rank in the newest scan: with 12, 30, missed the
    // line ends at x 32 and has no dot.
    const struct {
        QList<std::optional<qint64>> ranks;
        QList<QPointF> points;
        std::optional<QPointF> endDot;
        ColorRole color;
        const char* summary;
    } cases[] = {
        {{40, 25, 12}, {{0, y(40)}, {32, y(25)}, {64, y(12)}}, QPointF(64, y(12)), ColorRole::Green,
         "Trending up — rank improved from #40 to #12 over 3 scans (lower number = better position)."},
        // a missed scan keeps its place on the x axis and leaves no point
        {{12, none, 30}, {{0, y(12)}, {64, y(30)}}, QPointF(64, y(30)), ColorRole::Red,
         "Trending down — rank dropped from #12 to #30 over 2 scans (higher number = worse position)."},
        {{12, 30, none}, {{0, y(12)}, {32, y(30)}}, std::nullopt, ColorRole::Red,
         "Trending down — rank dropped from #12 to #30 over 2 scans (higher number = worse position)."},
        {{5, 5}, {{0, y(5)}, {64, y(5)}}, QPointF(64, y(5)), ColorRole::Secondary, "Flat at #5 over 2 scans."},
        // only the first and last found ranks count, whatever lies between
        {{none, 9, 150, 9}, {{64.0 / 3, y(9)}, {128.0 / 3, y(150)}, {64, y(9)}}, QPointF(64, y(9)), ColorRole::Secondary,
         "Flat at #9 over 3 scans."},
        // rank 1 on the top edge, 200 and worse on the bottom edge
        {{1, 250}, {{0, 0}, {64, 18}}, QPointF(64, 18), ColorRole::Red,
         "Trending down — rank dropped from #1 to #250 over 2 scans (higher number = worse position)."},
        {{200, 0}, {{0, 18}, {64, 0}}, QPointF(64, 0), ColorRole::Green,
         "Trending up — rank improved from #200 to #0 over 2 scans (lower number = better position)."},
        // fewer than two found ranks: the dashed middle line only
        {{}, {}, std::nullopt, ColorRole::Secondary,
         "History needs 2+ scans — run another scan to start the trend line."},
        {{none, 7, none}, {}, std::nullopt, ColorRole::Secondary,
         "History needs 2+ scans — run another scan to start the trend line."},
    };
    for (const auto& c : cases) {
        const SparklineFace face = sparklineFace(c.ranks, size);
        const std::string at = QString::fromUtf8(c.summary).toStdString() + " #" + std::to_string(c.ranks.size());
        // Has to stop the test on a mismatch, because the loop below indexes both lists with one
        // counter.
        ASSERT_EQ(face.points.size(), c.points.size()) << at;
        for (qsizetype i = 0; i < c.points.size(); ++i) {
            EXPECT_NEAR(face.points[i].x(), c.points[i].x(), 1e-9) << at << " point " << i;
            EXPECT_NEAR(face.points[i].y(), c.points[i].y(), 1e-9) << at << " point " << i;
        }
        // The dashed line takes the place of the plotted one, so it is expected exactly when there
        // are no points.
        EXPECT_EQ(face.isDashed(), c.points.isEmpty()) << at;
        // Also an assertion that stops, as both dots are dereferenced below once the expected one
        // exists.
        ASSERT_EQ(face.endDot.has_value(), c.endDot.has_value()) << at;
        if (c.endDot) {
            EXPECT_NEAR(face.endDot->x(), c.endDot->x(), 1e-9) << at;
            EXPECT_NEAR(face.endDot->y(), c.endDot->y(), 1e-9) << at;
        }
        EXPECT_EQ(face.color, c.color) << at;
        // The text is made from the ranks alone, by a function apart from the face, and must tell
        // the same story as the colour.
        EXPECT_EQ(trendSummary(c.ranks), QString::fromUtf8(c.summary));
    }
}

TEST(KeywordCellFacesTest, EveryTrendReadsAsItsSymbolColourTooltipAndAccessibleLabel)
{
    // Improved and Declined hold the old rank, the new rank and the distance: 40, 12, 28 reads as
    // up 28 from #40 to #12. A distance of 1 takes the singular "position". A first scan and a
    // missing history show nothing at all, while an unchanged rank has a symbol and tooltip but no
    // accessible label. Entered may lack its rank, and the texts then leave the number out.
    const struct {
        RankTrend trend;
        const char* symbol;
        const char* number;
        ColorRole color;
        const char* toolTip;
        const char* accessible;
    } cases[] = {
        {{RankTrend::FirstScan{4}}, "", "", ColorRole::Secondary, "", ""},
        {{RankTrend::NoHistory{}}, "", "", ColorRole::Secondary, "", ""},
        {{RankTrend::Unchanged{4}}, "equal", "", ColorRole::Secondary, "Same rank as last scan", ""},
        {{RankTrend::Improved{9, 8, 1}}, "arrow.up", "1", ColorRole::Green, "Moved up 1 position (#9 → #8)",
         "Improved 1 position, now ranked 8"},
        {{RankTrend::Improved{40, 12, 28}}, "arrow.up", "28", ColorRole::Green, "Moved up 28 positions (#40 → #12)",
         "Improved 28 positions, now ranked 12"},
        {{RankTrend::Declined{3, 17, 14}}, "arrow.down", "14", ColorRole::Red, "Dropped 14 positions (#3 → #17)",
         "Dropped 14 positions, now ranked 17"},
        {{RankTrend::Declined{5, 6, 1}}, "arrow.down", "1", ColorRole::Red, "Dropped 1 position (#5 → #6)",
         "Dropped 1 position, now ranked 6"},
        {{RankTrend::Entered{42}}, "arrow.up.right.circle.fill", "", ColorRole::Green,
         "Entered the App Store top 200 at #42", "Newly ranking, entered at 42"},
        {{RankTrend::Entered{std::nullopt}}, "arrow.up.right.circle.fill", "", ColorRole::Green, "Newly ranking",
         "Newly ranking"},
        {{RankTrend::Lost{7}}, "arrow.down.right.circle.fill", "", ColorRole::Red,
         "No longer ranking in the App Store top 200 results", "Lost ranking — no longer in App Store top 200"},
    };
    for (const auto& c : cases) {
        const TrendIndicatorFace face = trendIndicatorFace(c.trend);
        // The variant index tells apart rows that share a tooltip, such as the two empty ones.
        const std::string at = std::to_string(c.trend.value.index()) + " " + c.toolTip;
        EXPECT_EQ(face.symbol, QString::fromUtf8(c.symbol)) << at;
        // Emptiness follows the symbol and not the number: Unchanged and Lost have no number and
        // are still shown.
        EXPECT_EQ(face.isEmpty(), QString::fromUtf8(c.symbol).isEmpty()) << at;
        EXPECT_EQ(face.number, QString::fromUtf8(c.number)) << at;
        EXPECT_EQ(face.color, c.color) << at;
        EXPECT_EQ(face.toolTip, QString::fromUtf8(c.toolTip)) << at;
        EXPECT_EQ(face.accessibleLabel, QString::fromUtf8(c.accessible)) << at;
    }
    // The circled arrows are a size up from the plain ones.
    EXPECT_TRUE(trendIndicatorFace({RankTrend::Improved{2, 1, 1}}).smallSymbol);
    EXPECT_FALSE(trendIndicatorFace({RankTrend::Lost{7}}).smallSymbol);
}

TEST(KeywordCellFacesTest, EachTargetClassHasItsLabelColourAndAdvice)
{
    // The advice is stated apart from the label because the tooltip below is put together from
    // both.
    const struct {
        KeywordTarget target;
        const char* label;
        ColorRole color;
        const char* advice;
    } cases[] = {
        {KeywordTarget::unknown, "—", ColorRole::Secondary, "Not scanned yet — hit Scan to classify."},
        {KeywordTarget::lowPriority, "Low Priority", ColorRole::Gray, "Low demand. Skip unless it's a brand term."},
        {KeywordTarget::easyWin, "Easy Win", ColorRole::Green, "Decent demand, barely any competition. Low-hanging fruit."},
        {KeywordTarget::hiddenGem, "Hidden Gem", ColorRole::Mint, "High demand but shockingly low competition. Chase it."},
        {KeywordTarget::sweetSpot, "Sweet Spot", ColorRole::Teal, "Good demand with light competition. Strong candidate."},
        {KeywordTarget::goodTarget, "Good Target", ColorRole::Blue, "Solid balance of demand and competition."},
        {KeywordTarget::worthTrying, "Worth Trying", ColorRole::Indigo,
         "Mid-tier on both axes. Test it; move on if rank doesn't move."},
        {KeywordTarget::competitive, "Competitive", ColorRole::Orange,
         "High demand, heavy competition. Realistic only with strong existing rankings."},
        {KeywordTarget::toughFight, "Tough Fight", ColorRole::Red,
         "Dominated by well-reviewed incumbents. Low ROI unless you have an edge."},
    };
    // Ties the table to the list of all classes: a class added there without a row here changes
    // the count and fails the test.
    ASSERT_EQ(std::size(cases), size_t(keywordtarget::allCases().size()));
    for (const auto& c : cases) {
        const TargetFace face = targetFace(c.target);
        EXPECT_EQ(face.label, QString::fromUtf8(c.label)) << c.label;
        EXPECT_EQ(face.color, c.color) << c.label;
        EXPECT_EQ(face.advice, QString::fromUtf8(c.advice)) << c.label;
        // Label and advice are joined by a dash, as in "Easy Win — Decent demand, …". The unknown
        // class has a dash for its label, so its tooltip starts with two dashes.
        EXPECT_EQ(tierToolTip(c.target), QString::fromUtf8(c.label) + QStringLiteral(" — ") + QString::fromUtf8(c.advice));
        EXPECT_EQ(tierAccessibleLabel(c.target), QStringLiteral("Target tier: ") + QString::fromUtf8(c.label));
    }
}

TEST(KeywordCellFacesTest, LocaleChipsShowFourFlagsAndCountTheRest)
{
    // The first list holds the locales to show and the second those that already have the keyword
    // in their field. Exactly four still fit, so there is no counter.
    const LocaleChipsFace four = localeChipsFace({"de-AT", "en-US", "fr-CA", "xx-YY"}, {"en-US", "xx-YY"});
    ASSERT_EQ(four.chips.size(), 4);
    EXPECT_TRUE(four.moreText.isEmpty());
    EXPECT_TRUE(four.emptyText.isEmpty());
    // The expected flag comes from flagEmoji itself: this checks that the chip uses the flag of
    // its own code, not which flag that is.
    EXPECT_EQ(four.chips[0].flag, localeflag::flagEmoji(QStringLiteral("de-AT")));
    EXPECT_FALSE(four.chips[0].included);
    EXPECT_EQ(four.chips[0].toolTip, QStringLiteral("German (Austria) — not in keyword field yet"));
    EXPECT_TRUE(four.chips[1].included);
    EXPECT_EQ(four.chips[1].toolTip, QStringLiteral("English (United States) — in keyword field"));
    // A code the locale data cannot name stands for itself.
    EXPECT_EQ(four.chips[3].toolTip, QStringLiteral("xx-YY — in keyword field"));

    // The fifth locale moves behind the counter even though it is the one with the keyword in its
    // field: chips keep the given order and included locales are not brought forward.
    const LocaleChipsFace five = localeChipsFace({"a1", "a2", "a3", "a4", "es-MX"}, {"es-MX"});
    EXPECT_EQ(five.chips.size(), 4);
    EXPECT_EQ(five.chips[3].code, QStringLiteral("a4"));
    EXPECT_EQ(five.moreText, QStringLiteral("+1"));
    // Hidden locales are listed by their bare codes, without the names that the chip tooltips use,
    // and joined with commas when there are several.
    EXPECT_EQ(five.moreToolTip, QStringLiteral("es-MX"));
    EXPECT_EQ(localeChipsFace({"a1", "a2", "a3", "a4", "b5", "b6", "b7"}, {}).moreToolTip, QStringLiteral("b5, b6, b7"));

    // The second list alone produces no chip: a locale has to be in the first list to appear. The
    // dash and its tooltip then fill the cell.
    const LocaleChipsFace none = localeChipsFace({}, {"en-US"});
    EXPECT_TRUE(none.isEmpty());
    EXPECT_EQ(none.emptyText, QStringLiteral("—"));
    EXPECT_EQ(none.emptyToolTip, QStringLiteral("No app locale targets this keyword's storefront"));
}

TEST(KeywordCellFacesTest, RatioAndRankColoursChangeAtTheirBounds)
{
    // The bounds 1.5, 1.0 and 0.75 belong to the better colour; a hundredth below each, the next
    // colour starts. A ratio of 0 has the same neutral colour as 0.74.
    const struct {
        double ratio;
        ColorRole color;
    } ratios[] = {{2.0, ColorRole::Green}, {1.5, ColorRole::Green}, {1.49, ColorRole::Mint}, {1.0, ColorRole::Mint},
                  {0.99, ColorRole::Orange}, {0.75, ColorRole::Orange}, {0.74, ColorRole::Secondary}, {0, ColorRole::Secondary}};
    for (const auto& c : ratios)
        EXPECT_EQ(ratioColor(c.ratio), c.color) << c.ratio;
    // Here the bounds are upper ones, because a smaller rank is better: 10 is still green and 50
    // still orange. From 51 on the rank has the ordinary text colour and not a warning one.
    const struct {
        qint64 position;
        ColorRole color;
    } ranks[] = {{1, ColorRole::Green}, {10, ColorRole::Green}, {11, ColorRole::Orange}, {50, ColorRole::Orange},
                 {51, ColorRole::Primary}, {200, ColorRole::Primary}};
    for (const auto& c : ranks)
        EXPECT_EQ(rankColor(c.position), c.color) << c.position;
}

} // namespace
