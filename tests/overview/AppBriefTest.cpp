/*
 * Checks the rules for the text of an app brief: how a draft is counted, which hint and counter
 * style it gets, when it can be saved, and what is stored and shown. Counting a draft includes the
 * white space around it, while saving and the summary work on the trimmed text. A text with
 * nothing readable in it is treated as no brief throughout.
 */
#include "overview/AppBrief.h"
#include "support/BlankTexts.h"

#include <gtest/gtest.h>

namespace {

// The hint is compared by its beginning alone, so the rest of a longer hint can be reworded
// without touching the table.
struct HintCase {
    qsizetype count;
    const char* hintStart;
    ColorRole role;
    bool semibold;
};

TEST(AppBriefTest, TheSoftLimitColoursTheCounterAndChangesTheHint)
{
    // Rows sit on both sides of each threshold. Orange starts at 1200 exactly, and 1500 is still
    // within the limit: the bold counter and the other hint begin at 1501.
    const HintCase cases[] = {
        {1199, "Ctrl+Return to save · Esc to cancel", ColorRole::Secondary, false},
        {1200, "Approaching the 1500-char soft limit", ColorRole::Orange, false},
        {1500, "Approaching the 1500-char soft limit", ColorRole::Orange, false},
        {1501, "Past 1500 chars — AI prompts work best", ColorRole::Orange, true},
    };
    for (const HintCase& c : cases) {
        const QString draft(c.count, u'a');
        EXPECT_TRUE(AppBrief::hintText(draft).startsWith(QString::fromUtf8(c.hintStart))) << c.count;
        EXPECT_EQ(AppBrief::counter(AppBrief::draftCount(draft)).role, c.role) << c.count;
        EXPECT_EQ(AppBrief::counter(AppBrief::draftCount(draft)).semibold, c.semibold) << c.count;
    }
}

TEST(AppBriefTest, CountsCharactersAsTypedWithAnEmojiAsOne)
{
    // Three emoji and two joiners, five code points in eight UTF-16 units, that draw as one
    // picture. Counting units would give 8.
    const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
    EXPECT_EQ(AppBrief::draftCount(family), 1);
    EXPECT_EQ(AppBrief::draftCount(QStringLiteral("  ab \n")), 6);  // white space around it counts until saved
    EXPECT_EQ(AppBrief::hintText(QStringLiteral(" \n\t")), QStringLiteral("What it does · who it's for · what's different"));
}

struct SaveCase {
    const char* draft;
    const char* stored;
    bool canSave;
};

TEST(AppBriefTest, SaveIsOfferedOnlyForADifferentTrimmedText)
{
    // Both sides are trimmed before they are compared, so stray white space in an already stored
    // brief does not offer a save either. An empty draft can be saved when it clears something.
    const SaveCase cases[] = {
        {"Tides", "Tides", false},
        {"  Tides\n\n", "Tides", false},  // white space around an unchanged brief
        {"Tides", "  Tides ", false},
        {"", "Tides", true},              // clearing the brief
        {"Tides and moons", "Tides", true},
        {" ", "", false},
    };
    for (const SaveCase& c : cases)
        EXPECT_EQ(AppBrief::canSave(QString::fromUtf8(c.draft), QString::fromUtf8(c.stored)), c.canSave) << c.draft;
    EXPECT_EQ(AppBrief::toStore(QStringLiteral("\n  Tides \n")), QStringLiteral("Tides"));
}

TEST(AppBriefTest, TheSummaryCountsTheTrimmedBrief)
{
    // The space and the line break are left out, unlike in draftCount, and one character takes the
    // singular.
    EXPECT_EQ(AppBrief::summaryCount(QStringLiteral(" a\n")), QStringLiteral("1 char"));
    EXPECT_EQ(AppBrief::summaryCount(QStringLiteral("ab")), QStringLiteral("2 chars"));
    EXPECT_EQ(AppBrief::summaryCount(QString(1500, u'x')), QStringLiteral("1500 chars"));
}

// A brief in which nothing reads is no brief: its draft counts nothing, cannot be saved over an empty brief, saves
// as nothing over a real one, and a stored one shows as none.
TEST(AppBriefTest, ABlankBriefIsNone)
{
    for (const testsupport::BlankText& blank : testsupport::blankTexts()) {
        SCOPED_TRACE(blank.name);
        // Doubled, so that a text is also recognised as blank when its characters repeat.
        const QString twice = blank.text + blank.text;
        EXPECT_EQ(AppBrief::draftCount(twice), 0);
        EXPECT_EQ(AppBrief::hintText(twice), QStringLiteral("What it does · who it's for · what's different"));
        EXPECT_FALSE(AppBrief::canSave(twice, QString()));
        // The other way round: a stored blank already equals none, so an empty draft has nothing
        // to change.
        EXPECT_FALSE(AppBrief::canSave(QString(), twice));
        EXPECT_TRUE(AppBrief::canSave(twice, QStringLiteral("Tides")));
        EXPECT_EQ(AppBrief::toStore(twice), QString());
        EXPECT_EQ(AppBrief::shown(twice), QString());
        EXPECT_EQ(AppBrief::summaryCount(twice), QStringLiteral("0 chars"));
    }
    // Characters that draw nothing inside a brief that reads are the brief's own.
    const QString marked = QStringLiteral(u"\u200BTides\u00AD");
    // More than the five letters, so an invisible character counts once the text reads. The next
    // line checks that none is stripped, not even the one at the very start.
    EXPECT_GT(AppBrief::draftCount(marked), 5);
    EXPECT_EQ(AppBrief::toStore(marked), marked);
}

} // namespace
