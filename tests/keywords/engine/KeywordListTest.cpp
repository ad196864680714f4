/*
 * Checks the keyword list from stored keywords to the ordered rows on screen, along with the text
 * that sums up its filters. Rows are built from an app's keywords, narrowed by a KeywordFilter and
 * ordered by a SortMode. The sorting tests make rows by hand and need no store, while
 * KeywordListTest works on stored keywords. Its helper runs both ways of getting a list, filtering
 * before the rows are built and filtering rows already built, and requires the same result.
 */
#include "keywords/engine/EngineFixture.h"
#include "keywords/engine/KeywordList.h"

#include <gtest/gtest.h>

namespace {

using namespace enginetest;
using keywords::KeywordFilter;
using keywords::KeywordRow;
using keywords::SortMode;

QStringList terms(const QList<KeywordRow>& rows)
{
    QStringList out;
    for (const KeywordRow& row : rows)
        out.append(row.term);
    return out;
}

TEST(KeywordSortModeTest, StoredValuesReadBackExactlyAndAnythingElseSortsByRank)
{
    // Paired by index with allCases, so the order matters; the ASSERT on the sizes keeps raws[i]
    // in range.
    const QStringList raws{QStringLiteral("Rank"), QStringLiteral("Added"), QStringLiteral("Favorites"), QStringLiteral("Target"),
                           QStringLiteral("Popularity"), QStringLiteral("Difficulty"), QStringLiteral("Opportunity")};
    const QList<SortMode> modes = keywords::sortmode::allCases();
    ASSERT_EQ(modes.size(), raws.size());
    for (qsizetype i = 0; i < modes.size(); ++i) {
        EXPECT_EQ(keywords::sortmode::rawValue(modes[i]), raws[i]);
        EXPECT_EQ(keywords::sortmode::fromStored(raws[i]), modes[i]);
    }
    // Near misses in case, spacing and wording. "Ratio" is refused too, although a mode goes by
    // that name in the code. fromRaw reports such a value as unreadable, and fromStored turns it
    // into the rank order.
    for (const char* stored : {"", "rank", "Favorite", "Ratio", "POPULARITY", " Added"}) {
        EXPECT_FALSE(keywords::sortmode::fromRaw(QString::fromUtf8(stored))) << stored;
        EXPECT_EQ(keywords::sortmode::fromStored(QString::fromUtf8(stored)), SortMode::rank) << stored;
    }
}

// Rows as the comparator sees them, built by hand: only the fields it reads matter.
KeywordRow row(const char* term, bool favorite = false)
{
    KeywordRow r;
    r.term = QString::fromUtf8(term);
    r.isFavorite = favorite;
    return r;
}

KeywordRow ranked(const char* term, std::optional<qint64> position, bool scanned = true, bool favorite = false)
{
    KeywordRow r = row(term, favorite);
    // Two kinds of missing rank are kept apart: scanned without a position, and not scanned at
    // all. The rank order puts the first kind before the second.
    r.latestRankPosition = position;
    r.hasLatestRank = scanned;
    return r;
}

KeywordRow measured(const char* term, std::optional<double> popularity, std::optional<double> difficulty, bool favorite = false)
{
    KeywordRow r = row(term, favorite);
    r.popularity = popularity;
    r.difficulty = difficulty;
    // The divisor is at least 1, so a difficulty of 0 cannot divide by zero: 40 over 0.5 gives 40,
    // not 80. With either score missing the ratio stays unset.
    if (popularity && difficulty)
        r.popDiffRatio = *popularity / std::max(*difficulty, 1.0);
    r.target = keywordtarget::classify(popularity, difficulty);
    return r;
}

KeywordRow added(const char* term, int day, bool favorite = false)
{
    KeywordRow r = row(term, favorite);
    r.addedAt = utc(2024, 3, day);
    return r;
}

KeywordRow classed(const char* term, KeywordTarget target)
{
    KeywordRow r = row(term);
    // The class is set directly, so these rows carry no scores that the order could depend on.
    r.target = target;
    return r;
}

TEST(KeywordSortModeTest, EveryModeKeepsFavouritesFirstThenItsKeyAndTiesInBuildOrder)
{
    // In the rank case the favourite leads although it has no rank at all. Then come 3, 3, 12 and
    // 150, then "lost", which was scanned but has no position, and "never" at the end.
    const struct {
        SortMode mode;
        // Rows that tie, such as "three" and "three too", are placed here in the order they must
        // keep, so an unstable sort can show up as a failure.
        QList<KeywordRow> built;
        // Added and favorites expect the same result, oldest first within the starred and the
        // unstarred rows. Popularity and ratio run downwards and difficulty upwards, and in all
        // three a missing value comes last: a popularity of 0 still goes before none.
        QStringList sorted;
    } cases[] = {
        {SortMode::rank,
         {ranked("never", std::nullopt, false), ranked("twelve", 12), ranked("lost", std::nullopt), ranked("three", 3),
          ranked("fav never", std::nullopt, false, true), ranked("150", 150), ranked("three too", 3)},
         {"fav never", "three", "three too", "twelve", "150", "lost", "never"}},
        {SortMode::added, {added("new", 9), added("old", 1), added("fav new", 8, true), added("mid", 5), added("fav old", 2, true)},
         {"fav old", "fav new", "old", "mid", "new"}},
        {SortMode::favorites, {added("new", 9), added("old", 1), added("fav new", 8, true), added("mid", 5), added("fav old", 2, true)},
         {"fav old", "fav new", "old", "mid", "new"}},
        {SortMode::target,
         {classed("unknown", KeywordTarget::unknown), classed("low", KeywordTarget::lowPriority),
          classed("tough", KeywordTarget::toughFight), classed("easy", KeywordTarget::easyWin),
          classed("gem", KeywordTarget::hiddenGem)},
         {"easy", "gem", "tough", "low", "unknown"}},
        {SortMode::popularity,
         {measured("none", std::nullopt, 10), measured("zero", 0, 10), measured("high", 80, 10), measured("high too", 80, 50),
          measured("fav none", std::nullopt, std::nullopt, true)},
         {"fav none", "high", "high too", "zero", "none"}},
        {SortMode::difficulty,
         {measured("none", 50, std::nullopt), measured("hard", 50, 100), measured("easy", 50, 0), measured("easy too", 10, 0)},
         {"easy", "easy too", "hard", "none"}},
        {SortMode::ratio,
         {measured("none", 50, std::nullopt), measured("half", 40, 80), measured("forty", 40, 0.5), measured("zero", 0, 30)},
         {"forty", "half", "zero", "none"}},
    };
    for (const auto& c : cases) {
        // sortRows works in place, so it gets a copy and c.built keeps the build order for the
        // pairs below.
        QList<KeywordRow> rows = c.built;
        keywords::sortRows(rows, c.mode);
        EXPECT_EQ(terms(rows), c.sorted) << keywords::sortmode::rawValue(c.mode).toStdString();
        // The screen's comparator and the list build's are one and the same.
        for (const KeywordRow& a : c.built) {
            // The pairs include both directions and a row with itself, so ties are compared as
            // well.
            for (const KeywordRow& b : c.built)
                EXPECT_EQ(keywords::rowPrecedes(a, b, c.mode), keywords::compareRows(a, b, c.mode));
        }
    }
    // Equal addresses mean two names for one function; a wrapper that merely forwards the call
    // would fail here.
    EXPECT_EQ(&keywords::compareRows, &keywords::rowPrecedes);
}

class KeywordListTest : public testsupport::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        app = addApp(ctx(), QStringLiteral("Lens"), 42);
        // Two locales with different countries, for the locale filter to tell apart.
        addLocale(ctx(), app, QStringLiteral("en-GB"));
        addLocale(ctx(), app, QStringLiteral("en-US"));
    }

    Keyword* keyword(const QString& term, const QString& country = QStringLiteral("us"), const QStringList& tags = {},
                     const QString& notes = {}, bool favorite = false)
    {
        Keyword* k = addKeyword(ctx(), app, term, country, favorite);
        k->setTags(tags);
        k->setNotes(notes);
        return k;
    }

    QStringList listed(const KeywordFilter& filter, SortMode mode = SortMode::added)
    {
        // Without a mode the list is sorted by date added, and the tests then expect unstarred
        // keywords in the order they were created.
        const QStringList built = terms(keywords::buildSortedRows(*app, filter, mode));
        // Filtering rows already built gives the same list as building only the rows that pass.
        const QList<KeywordRow> all = keywords::buildRows(*app);
        QStringList reordered;
        // listOrder returns positions in the unfiltered rows, not rows, so the terms are looked up
        // in all. A position taken from another build of the rows would point at the wrong
        // keyword.
        for (const qsizetype i : keywords::listOrder(all, filter, mode))
            reordered.append(all[i].term);
        EXPECT_EQ(reordered, built);
        return built;
    }

    AppRecord* app = nullptr;
};

TEST_F(KeywordListTest, SearchIgnoresCaseAndSurroundingSpacesAcrossTermNotesCountryAndTags)
{
    keyword(QStringLiteral("happy apps"));
    keyword(QStringLiteral("photo"), QStringLiteral("us"), {}, QStringLiteral("Top of the App Store"));
    keyword(QStringLiteral("editor"), QStringLiteral("us"), {QStringLiteral("Brand"), QStringLiteral("Apps")});
    keyword(QStringLiteral("camera"), QStringLiteral("us"), {QStringLiteral("tools")}, QStringLiteral("a p p"));
    keyword(QStringLiteral("kamera"), QStringLiteral("DE"));

    KeywordFilter filter;
    // Trimmed to "APP", this finds "happy apps" by its term, "photo" by its notes and "editor" by
    // a tag. "a p p" in the notes of "camera" is no match, since inner spaces count.
    filter.search = QStringLiteral("  APP\t");
    EXPECT_EQ(listed(filter), (QStringList{QStringLiteral("happy apps"), QStringLiteral("photo"), QStringLiteral("editor")}));
    // Matches the country "DE" of "kamera"; none of the other keywords has these two letters
    // together.
    filter.search = QStringLiteral("de");
    EXPECT_EQ(listed(filter), QStringList{QStringLiteral("kamera")});
    // Spaces alone are no search, so all five keywords are listed and the filter counts as
    // inactive.
    filter.search = QStringLiteral("   ");
    EXPECT_EQ(listed(filter).size(), 5);
    EXPECT_FALSE(keywords::isFiltering(filter));
}

TEST_F(KeywordListTest, TagsMatchExactlyAndLocalesByTheirCountryInEitherCase)
{
    keyword(QStringLiteral("lower"), QStringLiteral("gb"), {QStringLiteral("brand")});
    keyword(QStringLiteral("upper"), QStringLiteral("GB"), {QStringLiteral("Brand")});
    keyword(QStringLiteral("us"), QStringLiteral("us"), {QStringLiteral("Brand"), QStringLiteral("x")});
    keyword(QStringLiteral("decomposed"), QStringLiteral("fr"), {QStringLiteral("Cafe\u0301")});

    KeywordFilter filter;
    filter.tag = QStringLiteral("Brand");
    EXPECT_EQ(listed(filter), (QStringList{QStringLiteral("upper"), QStringLiteral("us")}));
    // The stored tag spells its last letter as e plus a combining accent, the filter as one code
    // point. The two are equal as text although their units differ, whereas "brand" and "Brand"
    // above stay different.
    filter.tag = QStringLiteral("Caf\u00E9");
    EXPECT_EQ(listed(filter), QStringList{QStringLiteral("decomposed")});

    // Starts from an empty filter, because a tag left over from above would still narrow the list.
    filter = {};
    filter.localeFilter = QStringLiteral("en-GB");
    EXPECT_EQ(listed(filter), (QStringList{QStringLiteral("lower"), QStringLiteral("upper")}));
    // Only the country taken from the code counts, so a spelling that no localization uses still
    // selects gb. The coverage report differs here and looks up its locale by the exact code.
    filter.localeFilter = QStringLiteral("en_gb");
    EXPECT_EQ(listed(filter), (QStringList{QStringLiteral("lower"), QStringLiteral("upper")}));
}

TEST_F(KeywordListTest, FiltersCombineAndTheModeOrdersWhatIsLeft)
{
    Keyword* a = keyword(QStringLiteral("photo a"), QStringLiteral("us"), {QStringLiteral("core")}, {}, true);
    Keyword* b = keyword(QStringLiteral("photo b"), QStringLiteral("us"), {QStringLiteral("core")}, {}, true);
    keyword(QStringLiteral("photo c"), QStringLiteral("us"), {QStringLiteral("core")});       // not a favourite
    keyword(QStringLiteral("photo d"), QStringLiteral("us"), {QStringLiteral("other")}, {}, true);  // other tag
    keyword(QStringLiteral("video"), QStringLiteral("us"), {QStringLiteral("core")}, {}, true);  // no match
    // The ranks run against the order of creation, 20 for the first keyword and 4 for the second,
    // so "photo b" leading shows that the rank decides.
    addRank(ctx(), a, utc(2024, 1, 1), 20);
    addRank(ctx(), b, utc(2024, 1, 1), 4);

    KeywordFilter filter;
    filter.favoritesOnly = true;
    filter.tag = QStringLiteral("core");
    // Each of the last three keywords fails exactly one condition, so leaving out any of the three
    // filters would let one of them through.
    filter.search = QStringLiteral("PHOTO");
    EXPECT_EQ(listed(filter, SortMode::rank), (QStringList{QStringLiteral("photo b"), QStringLiteral("photo a")}));
    EXPECT_TRUE(keywords::isFiltering(filter));

    // Un-starring keeps the row that was built; the next list build leaves it out.
    const QList<KeywordRow> shown = keywords::buildSortedRows(*app, filter, SortMode::rank);
    b->setIsFavorite(false);
    EXPECT_EQ(terms(shown), (QStringList{QStringLiteral("photo b"), QStringLiteral("photo a")}));
    EXPECT_EQ(listed(filter, SortMode::rank), QStringList{QStringLiteral("photo a")});
}

TEST(KeywordFilterTest, TheSummaryNamesEachActiveFilterInOrder)
{
    const auto make = [](const char* search, bool favorites, const char* locale, const char* tag) {
        KeywordFilter f;
        f.search = QString::fromUtf8(search);
        f.favoritesOnly = favorites;
        // A null pointer leaves the member as a new filter has it, which is how the cases say that
        // no locale or tag is chosen.
        if (locale)
            f.localeFilter = QString::fromUtf8(locale);
        if (tag)
            f.tag = QString::fromUtf8(tag);
        return f;
    };
    // Trimming and the test for blank text are different things. "a\n" keeps its line break in the
    // summary, because only spaces and tabs are taken off the ends, while a line break with
    // nothing readable beside it makes no search at all.
    const struct {
        KeywordFilter filter;
        const char* summary;
        bool filtering;
    } cases[] = {
        {make("", false, nullptr, nullptr), "", false},
        {make(" \t", false, nullptr, nullptr), "", false},
        {make("\n", false, nullptr, nullptr), "", false},  // a line break alone reads nothing: no search
        {make("\n\u200B", false, nullptr, nullptr), "", false},
        {make("a\n", false, nullptr, nullptr), "search: \"a\n\"", true},
        {make("  Photo Editor ", false, nullptr, nullptr), "search: \"Photo Editor\"", true},
        {make("", true, nullptr, nullptr), "favorites only", true},
        {make("", false, "en-GB", nullptr), "locale: en-GB", true},
        {make("", false, nullptr, "Brand"), "tag: Brand", true},
        {make("App", true, "de-DE", "core"), "search: \"App\" \u00B7 favorites only \u00B7 locale: de-DE \u00B7 tag: core", true},
    };
    // The two results have to agree: the summary is empty in exactly those cases where the filter
    // is not active.
    for (const auto& c : cases) {
        EXPECT_EQ(keywords::filterSummary(c.filter), QString::fromUtf8(c.summary)) << c.summary;
        EXPECT_EQ(keywords::isFiltering(c.filter), c.filtering) << c.summary;
    }
}

} // namespace
