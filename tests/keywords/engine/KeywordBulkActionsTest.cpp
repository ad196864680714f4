/*
 * Pins down what typed text and selected keywords turn into when the user adds or edits keywords
 * in bulk. The first tests cover free functions that clean a typed country or term and need no
 * store. The fixture tests then create one app in a fresh store, pass a selection to the bulk
 * actions and read the keywords back. An action that returns false has refused blank input and
 * left the keywords as they were.
 */
#include "keywords/engine/KeywordBulkActions.h"

#include "keywords/engine/EngineFixture.h"
#include "model/records/AppSettings.h"
#include "support/BlankTexts.h"

#include <gtest/gtest.h>

namespace {

using namespace enginetest;

class KeywordBulkActionsTest : public testsupport::StoreTest {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, because addApp already inserts through ctx().
        StoreTest::SetUp();
        app = addApp(ctx(), QStringLiteral("Notes"));
    }
    AppRecord* app = nullptr;
};

TEST(KeywordCountryInputTest, KeepsTheFirstTwoLettersLowerCased)
{
    // Non-letters are dropped before the cut to two, so "d3e" gives "de" and not "d". Letters are
    // not limited to ASCII: "Öz" stays whole in lower case. The last case counts characters, not
    // UTF-16 units: U+10400 takes two units, yet the "b" after it is kept, so the result is two
    // letters in three units. Input without letters gives an empty string.
    const struct {
        const char16_t* typed;
        const char16_t* kept;
    } cases[] = {
        {u"DE", u"de"},   {u"d3e", u"de"}, {u"deutschland", u"de"}, {u"1us", u"us"}, {u"U.S", u"us"},
        {u"1", u""},      {u" j p ", u"jp"}, {u"", u""},            {u"Öz", u"öz"},  {u"\U00010400b", u"\U00010428b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(keywords::normalizeCountryInput(QString::fromUtf16(c.typed)), QString::fromUtf16(c.kept))
            << QString::fromUtf16(c.typed).toStdString();
}

TEST(KeywordCountryInputTest, ASubmittedCountryIsTrimmedLowerCasedAndUsWhenEmpty)
{
    // Unlike the input filter above, submitting never yields an empty country here: blank and null
    // strings both fall back to "us".
    EXPECT_EQ(keywords::submittedCountry(QStringLiteral(" DE\t")), QStringLiteral("de"));
    EXPECT_EQ(keywords::submittedCountry(QStringLiteral("  ")), QStringLiteral("us"));
    EXPECT_EQ(keywords::submittedCountry(QString()), QStringLiteral("us"));
}

// The add row's term: trimmed of spaces and tabs, and none at all when nothing in it reads.
TEST(KeywordTermInputTest, ASubmittedTermIsTrimmedAndNoneWhenBlank)
{
    EXPECT_EQ(keywords::submittedTerm(QStringLiteral(" photo editor\t")), QStringLiteral("photo editor"));
    // The zero-width space at the end survives, since trimming takes off spaces and tabs alone.
    // The term counts because "café" is readable; a text made up of nothing readable is refused
    // below.
    EXPECT_EQ(keywords::submittedTerm(QStringLiteral(u"caf\u00E9\u200B")), QStringLiteral(u"caf\u00E9\u200B"));
    EXPECT_EQ(keywords::submittedTerm(QString()), std::nullopt);
    for (const testsupport::BlankText& blank : testsupport::blankTexts())
        EXPECT_EQ(keywords::submittedTerm(blank.text), std::nullopt) << blank.name;
}

TEST_F(KeywordBulkActionsTest, TheFirstCountryComesFromThePrimaryLocale)
{
    // The region of the locale wins over the default country in the settings: en-GB gives "gb"
    // although the settings say "fr". Null settings are accepted, at least when the locale has a
    // region to offer.
    app->setPrimaryLocale(QStringLiteral("en-GB"));
    auto* settings = ctx().insert(std::make_unique<AppSettings>());
    settings->setDefaultCountry(QStringLiteral("fr"));
    EXPECT_EQ(keywords::prefillCountry(*app, settings), QStringLiteral("gb"));
    app->setPrimaryLocale(QStringLiteral("de-DE"));
    EXPECT_EQ(keywords::prefillCountry(*app, nullptr), QStringLiteral("de"));
}

TEST_F(KeywordBulkActionsTest, ATagIsTrimmedKeepsItsCaseAndIsAddedOnlyWhereMissing)
{
    // Three starting points for one tag: a keyword with the tag in another case, one without tags
    // and one that has it already.
    Keyword* lower = addKeyword(ctx(), app, QStringLiteral("notes"));
    lower->setTags({QStringLiteral("work")});
    Keyword* bare = addKeyword(ctx(), app, QStringLiteral("journal"));
    Keyword* already = addKeyword(ctx(), app, QStringLiteral("diary"));
    already->setTags({QStringLiteral("Work"), QStringLiteral("daily")});

    // The tag is compared after trimming, so " \tWork  " matches the stored "Work" on the third
    // keyword and adds no duplicate. A new tag goes to the end of the list.
    EXPECT_TRUE(keywords::applyTagToSelection({lower, bare, already}, QStringLiteral(" \tWork  ")));
    EXPECT_EQ(lower->tags(), (QStringList{"work", "Work"}));  // another case is another tag
    EXPECT_EQ(bare->tags(), (QStringList{"Work"}));
    EXPECT_EQ(already->tags(), (QStringList{"Work", "daily"}));

    // Only blanks: refused, nothing changed.
    EXPECT_FALSE(keywords::applyTagToSelection({bare}, QStringLiteral(" \t ")));
    EXPECT_EQ(bare->tags(), (QStringList{"Work"}));
    // A line break is no space: it stays.
    EXPECT_TRUE(keywords::applyTagToSelection({bare}, QStringLiteral(" a\n")));
    EXPECT_EQ(bare->tags(), (QStringList{"Work", "a\n"}));
}

TEST_F(KeywordBulkActionsTest, ACountryIsTrimmedAndLowerCasedAndNotCheckedFurther)
{
    Keyword* first = addKeyword(ctx(), app, QStringLiteral("notes"), QStringLiteral("us"));
    Keyword* second = addKeyword(ctx(), app, QStringLiteral("notes"), QStringLiteral("de"));
    EXPECT_TRUE(keywords::applyCountryToSelection({first, second}, QStringLiteral(" DE ")));
    EXPECT_EQ(first->country(), QStringLiteral("de"));  // the same term twice in one country is allowed
    EXPECT_EQ(second->country(), QStringLiteral("de"));
    // One letter is neither a real country nor the two letters the input filter aims at, and is
    // still stored as given.
    EXPECT_TRUE(keywords::applyCountryToSelection({first}, QStringLiteral("x")));
    EXPECT_EQ(first->country(), QStringLiteral("x"));
    EXPECT_FALSE(keywords::applyCountryToSelection({first}, QStringLiteral("  ")));
    EXPECT_EQ(first->country(), QStringLiteral("x"));
}

TEST_F(KeywordBulkActionsTest, TheSelectionFollowsTheAppsOrderAndSkipsOtherAppsAndDeletedKeywords)
{
    Keyword* a = addKeyword(ctx(), app, QStringLiteral("a"));
    Keyword* b = addKeyword(ctx(), app, QStringLiteral("b"));
    Keyword* c = addKeyword(ctx(), app, QStringLiteral("c"));
    AppRecord* other = addApp(ctx(), QStringLiteral("Other"), std::nullopt, Storefront::appStore,
                              QStringLiteral("com.example.other"));
    Keyword* foreign = addKeyword(ctx(), other, QStringLiteral("d"));
    // Saving first makes b a stored record whose removal is still pending when the selection is
    // read.
    ctx().save();
    ctx().remove(b);
    // The keywords are passed as c, foreign, b, a and come back as a, c: the order is that of the
    // app, the one of the other app falls out and so does the removed one.
    EXPECT_EQ(keywords::selectedKeywords(*app, {c, foreign, b, a}), (QList<Keyword*>{a, c}));
    keywords::setFavoriteForSelection({a, c}, true);
    EXPECT_TRUE(a->isFavorite() && c->isFavorite());
}

} // namespace
