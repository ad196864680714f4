/*
 * Checks the bounds on text that is put on show: names are cut by length, summaries by a number of
 * lines and by length. The ellipsis stands for what was left out and counts within the length
 * bound.
 */
#include "platform/text/ShownText.h"

#include <gtest/gtest.h>

namespace {

const QChar kEllipsis(0x2026);

TEST(ShownTextTest, ANameIsShownWholeUpToItsBoundAndCutWithAnEllipsisPastIt)
{
    const QString fits(text::kShownNameLength, u'a');
    EXPECT_EQ(text::shownName(fits), fits);
    EXPECT_EQ(text::shownName(QStringLiteral("Atlas")), QStringLiteral("Atlas"));

    const QString huge(10 << 20, u'n');
    const QString shown = text::shownName(huge);
    EXPECT_EQ(shown.size(), text::kShownNameLength);
    EXPECT_EQ(shown, QString(text::kShownNameLength - 1, u'n') + kEllipsis);

    // An emoji across the cut is left out whole, never halved.
    const QString emoji = QString(text::kShownNameLength - 2, u'e') + QString::fromUtf16(u"\U0001F4F8") + QStringLiteral("tail");
    // Room for the ellipsis puts the cut after kShownNameLength - 1 units, between the two
    // surrogates of the emoji. The whole pair goes, so the result is one unit shorter than the
    // bound.
    EXPECT_EQ(text::shownName(emoji), QString(text::kShownNameLength - 2, u'e') + kEllipsis);
}

struct SummaryCase {
    const char* name;
    QString summary;
    int lines;
    QString shown;
};

// GoogleTest finds this overload through the namespace of its argument, so it has to stay beside
// the struct. It prints the case name instead of a summary that may hold ten million characters.
void PrintTo(const SummaryCase& c, std::ostream* os)
{
    *os << c.name;
}

class ShownSummaryTest : public ::testing::TestWithParam<SummaryCase> {};

TEST_P(ShownSummaryTest, ASummaryIsShownByItsFirstLines)
{
    EXPECT_EQ(text::shownSummary(GetParam().summary, GetParam().lines), GetParam().shown);
}

// In ALongSecondLine, "head" and its line break take 5 units and the ellipsis 1, which leaves
// kShownSummaryLength - 6 for the second line. A line break at the very end starts no further
// line, so it brings no ellipsis.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShownSummaryTest,
    ::testing::Values(
        SummaryCase{"OneLine", QStringLiteral("Pushed 2 locales to ASC"), 2, QStringLiteral("Pushed 2 locales to ASC")},
        SummaryCase{"TwoLines", QStringLiteral("Failed 1 locale:\n• ja"), 2, QStringLiteral("Failed 1 locale:\n• ja")},
        SummaryCase{"MoreLinesThanShown", QStringLiteral("a\nb\nc"), 2, QStringLiteral("a\nb") + kEllipsis},
        SummaryCase{"OneLineAsked", QStringLiteral("a\nb"), 1, QStringLiteral("a") + kEllipsis},
        SummaryCase{"AFinalLineBreakLeavesNothingOut", QStringLiteral("a\nb\n"), 2, QStringLiteral("a\nb")},
        SummaryCase{"ALongFirstLine", QString(10 << 20, u's') + QStringLiteral("\nrest"), 2,
                    QString(text::kShownSummaryLength - 1, u's') + kEllipsis},
        SummaryCase{"ALongSecondLine", QStringLiteral("head\n") + QString(10 << 20, u's'), 2,
                    QStringLiteral("head\n") + QString(text::kShownSummaryLength - 6, u's') + kEllipsis}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
