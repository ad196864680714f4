/*
 * Checks the rules for a keyword's tags: how typed text becomes a tag, how a tap toggles one,
 * which tags are offered, how many a cell shows, and how tags are counted across an app. Most
 * tests work on a bare Keyword with no store behind it; only the counting test needs an app with
 * stored keywords. Adding by typing ignores case, while toggling, suggesting and counting treat
 * "Brand" and "brand" as two tags.
 */
#include "keywords/engine/EngineFixture.h"
#include "keywords/engine/KeywordTags.h"

#include <gtest/gtest.h>

namespace {

using namespace enginetest;
namespace tags = keywords::keywordtags;
using Tags = QStringList;

TEST(KeywordTagsTest, AddingTrimsAndRefusesEmptyAndCaseBlindDuplicates)
{
    // Invisible characters alone, such as a zero-width space, count as empty. An accent typed as a
    // separate mark equals the composed letter, so both spellings of the word are one tag. Only
    // the ends are trimmed: the line break inside "two\nlines" stays.
    const struct {
        Tags before;
        const char* typed;
        bool added;
        Tags after;
    } cases[] = {
        {{}, "  Brand\t", true, {"Brand"}},
        {{"Brand"}, "brand", false, {"Brand"}},
        {{"Brand"}, " BRAND ", false, {"Brand"}},
        {{"Brand"}, "   ", false, {"Brand"}},
        {{"Brand"}, "", false, {"Brand"}},
        {{"Brand"}, "\u200B", false, {"Brand"}},
        {{"Brand"}, " \u034F\t", false, {"Brand"}},
        {{"caf\u00E9"}, "CAFE\u0301", false, {"caf\u00E9"}},
        {{"a", "b"}, "Core", true, {"a", "b", "Core"}},
        {{}, "two\nlines ", true, {"two\nlines"}},
    };
    for (const auto& c : cases) {
        Keyword keyword(QStringLiteral("photo"), QStringLiteral("us"), c.before);
        EXPECT_EQ(tags::addTag(keyword, QString::fromUtf8(c.typed)), c.added) << c.typed;
        EXPECT_EQ(keyword.tags(), c.after) << c.typed;
    }
}

TEST(KeywordTagsTest, TogglingRemovesEveryExactCopyOrAppends)
{
    Keyword keyword(QStringLiteral("photo"), QStringLiteral("us"), {"x", "brand", "y", "brand", "Brand"});
    // The flag says whether the tag is currently on: true removes both copies of "brand" and
    // leaves "Brand" alone.
    tags::toggle(keyword, QStringLiteral("brand"), true);
    EXPECT_EQ(keyword.tags(), (Tags{"x", "y", "Brand"}));
    // The flag decides, not the tag list: "x" is already present, yet false appends a second copy
    // at the end. Callers must pass the true state, since toggle doesn't look for duplicates as
    // addTag does.
    tags::toggle(keyword, QStringLiteral("x"), false);
    EXPECT_EQ(keyword.tags(), (Tags{"x", "y", "Brand", "x"}));
}

TEST(KeywordTagsTest, SuggestionsLeaveOutExactTagsOnlyAndTheCellShowsThreeChips)
{
    EXPECT_EQ(tags::suggestions({"Brand", "core", "brand", "z"}, {"brand", "z"}), (Tags{"Brand", "core"}));
    // A suggestion differing only in case is offered, and tapping it adds it.
    Keyword keyword(QStringLiteral("photo"), QStringLiteral("us"), {"brand"});
    tags::toggle(keyword, QStringLiteral("Brand"), false);
    EXPECT_EQ(keyword.tags(), (Tags{"brand", "Brand"}));

    // Five tags show three chips and hide 5 - 3 = 2; with three or fewer the hidden count is 0,
    // never negative.
    const struct {
        Tags tags;
        Tags chips;
        qsizetype hidden;
    } cells[] = {
        {{}, {}, 0}, {{"a", "b", "c"}, {"a", "b", "c"}, 0}, {{"a", "b", "c", "d", "e"}, {"a", "b", "c"}, 2},
    };
    for (const auto& c : cells) {
        EXPECT_EQ(tags::cellChips(c.tags), c.chips);
        EXPECT_EQ(tags::hiddenCount(c.tags), c.hidden);
    }
}

class KeywordTagCountTest : public testsupport::StoreTest {};

TEST_F(KeywordTagCountTest, MostUsedFirstThenByCodePointAndCaseApart)
{
    AppRecord* app = addApp(ctx(), QStringLiteral("Lens"));
    EXPECT_TRUE(tags::tagCounts(*app).isEmpty());
    const Tags perKeyword[] = {{"c", "a"}, {"c", "b", "B"}, {"c", "a", "b"}, {"c"}, {"c", "a", "b"}, {}};
    // All six keywords share the term "k", so the counts go by keyword and not by distinct term.
    for (const Tags& t : perKeyword)
        addKeyword(ctx(), app, QStringLiteral("k"))->setTags(t);

    // "a" and "b" tie at 3 and fall back to code point order.
    const QList<tags::TagCount> expected{{"c", 5}, {"a", 3}, {"b", 3}, {"B", 1}};
    EXPECT_EQ(tags::tagCounts(*app), expected);
    // Without counts the order is by code point alone, so "B" moves from last to first, as
    // capitals precede lowercase letters.
    EXPECT_EQ(tags::allTags(*app), (Tags{"B", "a", "b", "c"}));
}

} // namespace
