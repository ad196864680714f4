/*
 * Pins down how a character count set against a budget turns into a counter and a fill bar. Each
 * table row measures its text twice, as budget length and as graphemes; counterLook gets both,
 * while fillBarLook gets the budget length alone, and the results are compared with the row.
 * Further tests check the full wording of the badges and tooltips, and that a limit of zero or
 * less draws nothing.
 */
#include "platform/text/Text.h"
#include "ui/widgets/CharacterBudgetLook.h"

#include <gtest/gtest.h>

namespace {

using Badge = budget::CounterLook::Badge;

// One input text with its limit, then what both looks must show for it. The counts are not stored
// here: the test derives them from the text, so a row also depends on budgetLength and
// graphemeCount.
struct CounterCase {
    const char* name;
    QString text;
    qint64 limit;
    ColorRole colour;
    Badge badge;
    const char* toolTipStart;  // the tooltip up to its first "."
    // The bar has a colour apart from the counter's: at 22 of 30 the counter stays Secondary while
    // the fill is Green.
    ColorRole fill;
    qreal fillOpacity;
    // Share of the budget used, capped at 1: 31 of 30 still expects 1.
    qreal fraction;
};

// Each x counts once in both measures, so in a text made only of these the ratio alone decides the
// badge.
QString units(int n)
{
    return QString(n, u'x');
}

class CounterTableTest : public ::testing::TestWithParam<CounterCase> {};

TEST_P(CounterTableTest, ColourBadgeTextsAndFillFollowTheStrictCount)
{
    const CounterCase& c = GetParam();
    const qint64 count = text::budgetLength(c.text);
    const qint64 graphemes = text::graphemeCount(c.text);
    const budget::CounterLook look = budget::counterLook(count, c.limit, graphemes);
    EXPECT_TRUE(look.visible);
    EXPECT_EQ(look.text, QStringLiteral("%1/%2").arg(count).arg(c.limit));
    EXPECT_EQ(look.colour, c.colour);
    EXPECT_EQ(look.badge, c.badge);
    // Compares the first sentence only; what follows it changes once the count passes the limit,
    // and CounterTextsTest checks it in full.
    EXPECT_EQ(look.toolTip.section(u'.', 0, 0), QString::fromUtf8(c.toolTipStart));
    EXPECT_EQ(look.accessibleText, QStringLiteral("%1 of %2 characters used").arg(count).arg(c.limit));

    const budget::FillBarLook bar = budget::fillBarLook(count, c.limit);
    EXPECT_TRUE(bar.visible);
    EXPECT_EQ(bar.colour, c.fill);
    EXPECT_DOUBLE_EQ(bar.opacity, c.fillOpacity);
    EXPECT_NEAR(bar.fraction, c.fraction, 1e-9);
}

// The plain badge is there at exactly 0.75, but the colours change only above it: 75 of 100 stays
// Secondary and Green, while 23 of 30 (about 0.77) turns Yellow. A budget length above the
// grapheme count brings the strict badge even at a low ratio, as the flag does with 4 against 1.
// Strict also wins over plain: 29 x's and an emoji make 31 against 30 graphemes, one over the
// limit.
INSTANTIATE_TEST_SUITE_P(Cases, CounterTableTest, ::testing::Values(
    CounterCase{"empty", {}, 30, ColorRole::Secondary, Badge::none, "30 characters left", ColorRole::Secondary, 0.3, 0},
    CounterCase{"at22of30", units(22), 30, ColorRole::Secondary, Badge::none, "8 characters left", ColorRole::Green, 1,
                22.0 / 30},
    CounterCase{"at23of30", units(23), 30, ColorRole::Yellow, Badge::plain, "7 characters left", ColorRole::Yellow, 1,
                23.0 / 30},
    CounterCase{"exactlyThreeQuarters", units(75), 100, ColorRole::Secondary, Badge::plain, "25 characters left",
                ColorRole::Green, 1, 0.75},
    CounterCase{"exactlyNinetyPercent", units(90), 100, ColorRole::Yellow, Badge::plain, "10 characters left",
                ColorRole::Yellow, 1, 0.9},
    CounterCase{"atTheBudget", units(30), 30, ColorRole::Orange, Badge::plain, "0 characters left", ColorRole::Orange,
                1, 1},
    CounterCase{"oneOver", units(31), 30, ColorRole::Red, Badge::plain, "1 over the limit", ColorRole::Red, 1, 1},
    CounterCase{"thumbsUp", QString::fromUtf16(u"\U0001F44D"), 30, ColorRole::Secondary, Badge::strict,
                "28 characters left", ColorRole::Green, 1, 2.0 / 30},
    CounterCase{"decomposedAccent", QString::fromUtf16(u"e\u0301"), 30, ColorRole::Secondary, Badge::strict,
                "28 characters left", ColorRole::Green, 1, 2.0 / 30},
    CounterCase{"precomposedAccent", QString::fromUtf16(u"\u00E9"), 30, ColorRole::Secondary, Badge::none,
                "29 characters left", ColorRole::Green, 1, 1.0 / 30},
    CounterCase{"flag", QString::fromUtf16(u"\U0001F1FA\U0001F1F8"), 30, ColorRole::Secondary, Badge::strict,
                "26 characters left", ColorRole::Green, 1, 4.0 / 30},
    CounterCase{"overWithAnEmoji", units(29) + QString::fromUtf16(u"\U0001F44D"), 30, ColorRole::Red, Badge::strict,
                "1 over the limit", ColorRole::Red, 1, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CounterTextsTest, TheBadgesSayWhatTheCountsAre)
{
    // 4 of 30 is far below three quarters, so this badge comes only from 4 exceeding the 1 visible
    // character.
    const budget::CounterLook strict = budget::counterLook(4, 30, 1);
    EXPECT_EQ(strict.badgeSymbol, QStringLiteral("exclamationmark.circle.fill"));
    EXPECT_EQ(strict.badgeColour, ColorRole::Orange);
    EXPECT_DOUBLE_EQ(strict.badgeFillOpacity, 0.18);
    EXPECT_EQ(strict.badgeToolTip,
              QString::fromUtf8("This text contains non-Latin characters or emoji that count for more than one each in "
                                "App Store Connect / Google Play. Strict count = 4; visible chars = 1. Trim if you're "
                                "near the limit."));
    EXPECT_EQ(strict.badgeAccessibleText,
              QString::fromUtf8("Strict count is higher than visible characters — 4 versus 1. Non-Latin or emoji "
                                "content."));

    const budget::CounterLook plain = budget::counterLook(2400, 3000);  // no visible count: the ratio decides
    EXPECT_EQ(plain.badge, Badge::plain);
    EXPECT_EQ(plain.text, QStringLiteral("2400/3000"));  // never grouped
    EXPECT_EQ(plain.badgeSymbol, QStringLiteral("info.circle"));
    EXPECT_EQ(plain.badgeColour, ColorRole::Secondary);
    EXPECT_DOUBLE_EQ(plain.badgeFillOpacity, 0.12);
    EXPECT_EQ(plain.badgeAccessibleText,
              QString::fromUtf8("Strict character count — stores count encoded length, not visible characters."));
    EXPECT_EQ(budget::counterLook(10, 30).badge, Badge::none);

    // Under the limit the explanation ends after one sentence; over it, the same sentence goes on
    // to name the scripts that count long.
    EXPECT_EQ(budget::counterLook(0, 30).toolTip,
              QStringLiteral("30 characters left. The store counts encoded length, not visible characters."));
    EXPECT_EQ(budget::counterLook(31, 30).toolTip,
              QString::fromUtf8("1 over the limit. The store counts encoded length, not visible characters — "
                                "non-Latin scripts (Thai, Arabic, Devanagari) often count longer than they look."));
}

TEST(CounterTextsTest, WithoutABudgetNothingIsDrawn)
{
    // 12 against 3 graphemes would bring a strict badge under a positive limit; here the whole
    // look must equal a default one.
    for (const qint64 limit : {0, -5}) {
        EXPECT_EQ(budget::counterLook(12, limit, 3), budget::CounterLook{});
        EXPECT_FALSE(budget::fillBarLook(12, limit).visible);
    }
}

} // namespace
