/*
 * Checks the rows built from an app's keywords: rank history, trend, newest scan, metadata match
 * and metrics. A test adds keywords, scans and locales to the store, builds rows and compares
 * their values. Saving and reopening first makes the rows come from stored columns, while edits
 * left unsaved must be laid over what is stored. Rows made from the scan records themselves serve
 * as the yardstick for rows read from columns. Reopening replaces the records, so a test goes on
 * with the keyword that reread() returns.
 */
#include "keywords/engine/EngineFixture.h"
#include "keywords/engine/KeywordRow.h"

#include "model/RecordType.h"

#include <gtest/gtest.h>

namespace {

using namespace enginetest;
using keywords::KeywordRow;
using keywords::KeywordRowContext;
using Positions = QList<std::optional<qint64>>;

class KeywordRowTest : public testsupport::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        app = addApp(ctx(), QStringLiteral("Lens"), 42);
    }

    // Scans one day apart, oldest first, with the given positions.
    void scan(Keyword* keyword, const Positions& positions, int firstDay = 1)
    {
        // The last position in the list is the newest scan: {5, 4} gives 5 on 1 January and 4 on 2
        // January, both at 9:00. An empty position is a scan that did not find the app.
        for (qsizetype i = 0; i < positions.size(); ++i)
            addRank(ctx(), keyword, utc(2024, 1, firstDay + int(i), 9), positions[i]);
    }

    // Builds all rows anew on each call, so the result shows the keyword as it is at that moment.
    // The row is found by pointer, which keeps keywords with the same term apart.
    KeywordRow rowOf(const Keyword* keyword)
    {
        for (const KeywordRow& row : keywords::buildRows(*app)) {
            if (row.keyword == keyword)
                return row;
        }
        // Marks the test as failed without ending it, so the caller still gets a row, an empty
        // one, to go on with.
        ADD_FAILURE() << "no row for " << keyword->term().toStdString();
        return {};
    }

    // Callers save first, then go on with the returned pointer: the app and its keywords are
    // fetched anew after the reopening. Gives null when no keyword has exactly this term.
    Keyword* reread(const QString& term)
    {
        reopen();
        app = ctx().fetchFirst<AppRecord>();
        for (Keyword* keyword : app->keywords()) {
            if (keyword->term() == term)
                return keyword;
        }
        return nullptr;
    }

    AppRecord* app = nullptr;
};

TEST_F(KeywordRowTest, AHistoryShowsItsTwelveNewestScansOldestFirstReadWithoutTheRest)
{
    Keyword* keyword = addKeyword(ctx(), app, QStringLiteral("photo"));
    // Positions 10, 20, 30, none, 50 and so on up to 150, with every fourth scan empty, so that
    // gaps have to survive the reading too.
    Positions fifteen;
    for (int i = 1; i <= 15; ++i)
        fifteen.append(i % 4 == 0 ? std::nullopt : std::optional<qint64>(i * 10));
    scan(keyword, fifteen);
    ctx().save();

    keyword = reread(QStringLiteral("photo"));
    const KeywordRow row = rowOf(keyword);
    // Dropping the first three of fifteen leaves days 4 to 15, and the history starts with the
    // empty scan of day 4.
    EXPECT_EQ(row.history, fifteen.mid(3));
    EXPECT_EQ(row.latestRankPosition, 150);
    EXPECT_EQ(row.latestRankAt, utc(2024, 1, 15, 9));
    EXPECT_TRUE(row.hasLatestRank);
    // The row read the newest twelve's columns through the index, making no scan a record; the three oldest
    // scans were not read at all.
    EXPECT_EQ(ctx().residentCount(RecordType::KeywordRank), 0);
}

TEST_F(KeywordRowTest, UnsavedScansCountAndPendingDeletesDoNot)
{
    Keyword* keyword = addKeyword(ctx(), app, QStringLiteral("photo"));
    // Each position equals its day, so the expected history below can be read as a list of days.
    scan(keyword, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
    ctx().save();
    keyword = reread(QStringLiteral("photo"));

    // Newest first on disk: 13 (day 13) … 1 (day 1). Delete the newest, move day 12 before day 1, add one: the
    // oldest stored scan is now among the twelve newest.
    const QList<KeywordRank*> all = ctx().fetch<KeywordRank>({}, {descending("scannedAt")});
    // Position 13 goes, and position 12 moves to 31 December, which makes it the oldest scan of
    // all.
    ctx().remove(all[0]);
    all[1]->setScannedAt(utc(2023, 12, 31, 9));
    addRank(ctx(), keyword, utc(2024, 1, 20, 9), 70);

    const KeywordRow row = rowOf(keyword);
    // Thirteen scans remain: the moved one, days 1 to 11 and the new one at 70. The moved one is
    // the thirteenth newest and falls out. Taking the twelve newest stored scans before applying
    // the pending changes would give days 2 to 13 and lose day 1.
    EXPECT_EQ(row.history, (Positions{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 70}));
    // The trend too uses the unsaved scan: from 11 to 70 is a decline of 59.
    EXPECT_EQ(row.trend, (RankTrend{RankTrend::Declined{11, 70, 59}}));
    EXPECT_EQ(row.latestRankAt, utc(2024, 1, 20, 9));
}

TEST_F(KeywordRowTest, TheTrendComparesTheTwoNewestScans)
{
    // A smaller position is better. Improved and Declined hold the older position, the newer one
    // and the distance as a positive number: 12 then 9 is improved by 3, and the 50 before them
    // plays no part. Lost holds the position that was left, Entered the one that was reached. Two
    // empty scans count as unchanged, not as missing history.
    const struct {
        Positions oldestFirst;
        RankTrend trend;
    } cases[] = {
        {{}, {RankTrend::NoHistory{}}},
        {{40}, {RankTrend::FirstScan{40}}},
        {{std::nullopt}, {RankTrend::FirstScan{std::nullopt}}},
        {{50, 12, 9}, {RankTrend::Improved{12, 9, 3}}},
        {{9, 20}, {RankTrend::Declined{9, 20, 11}}},
        {{9, std::nullopt}, {RankTrend::Lost{9}}},
        {{std::nullopt, 30}, {RankTrend::Entered{30}}},
        {{std::nullopt, std::nullopt}, {RankTrend::Unchanged{std::nullopt}}},
        {{7, 7}, {RankTrend::Unchanged{7}}},
    };
    int n = 0;
    for (const auto& c : cases) {
        Keyword* keyword = addKeyword(ctx(), app, QStringLiteral("term %1").arg(++n));
        scan(keyword, c.oldestFirst);
        const KeywordRow row = rowOf(keyword);
        EXPECT_EQ(row.trend, c.trend) << "case " << n;
        EXPECT_EQ(row.history, c.oldestFirst) << "case " << n;
        // A single scan without a position still sets the flag, which tells "scanned but not
        // found" from "not scanned yet".
        EXPECT_EQ(row.hasLatestRank, !c.oldestFirst.isEmpty()) << "case " << n;
    }
}

TEST_F(KeywordRowTest, ScansOfOneDateAgreeWithTheKeywordsLatestRank)
{
    Keyword* keyword = addKeyword(ctx(), app, QStringLiteral("photo"));
    const QString firstApps = QStringLiteral(R"([{"trackId":1,"name":"First"}])");
    addRank(ctx(), keyword, utc(2024, 1, 1, 9), 30);
    // This scan and the next share date and time, so the date alone cannot say which is newest.
    addRank(ctx(), keyword, utc(2024, 1, 2, 9), 8, firstApps);
    addRank(ctx(), keyword, utc(2024, 1, 2, 9), 9, QStringLiteral(R"([{"trackId":2,"name":"Second"}])"));
    ctx().save();
    // An unsaved scan of the same date comes after both in the history, so it is older still.
    addRank(ctx(), keyword, utc(2024, 1, 2, 9), 10);

    const KeywordRow unsaved = rowOf(keyword);
    ASSERT_NE(keyword->latestRank(), nullptr);
    EXPECT_EQ(unsaved.latestRankPosition, keyword->latestRank()->position());
    EXPECT_EQ(unsaved.latestRankPosition, 8);
    // The top apps must come from the same scan as the position, here the first of the tied ones.
    EXPECT_EQ(unsaved.topApps(), TopAppSnapshot::decodeList(firstApps));
    // Read from the end, the newest is 8, the first one added for that date, then 9, then the
    // unsaved 10. The trend therefore goes from 9 to 8, an improvement of 1.
    EXPECT_EQ(unsaved.history, (Positions{30, 10, 9, 8}));
    EXPECT_EQ(unsaved.trend, (RankTrend{RankTrend::Improved{9, 8, 1}}));

    ctx().save();
    keyword = reread(QStringLiteral("photo"));
    const KeywordRow stored = rowOf(keyword);
    EXPECT_EQ(stored.latestRankPosition, keyword->latestRank()->position());
    // The order among the ties must not change once all scans are saved and read back, or the
    // trend would change with it.
    EXPECT_EQ(stored.history, unsaved.history);
}

TEST_F(KeywordRowTest, TheTermIsLookedUpInTheKeywordFieldsOfItsCountrysLocales)
{
    // Holds only a part of the term "Photo Editor", which must not count as a match.
    addLocale(ctx(), app, QStringLiteral("es-US"), {}, {}, QStringLiteral("editor"));
    // The field is split at commas and the space around each entry is dropped, so " photo editor "
    // matches the keyword "Photo Editor", case aside.
    addLocale(ctx(), app, QStringLiteral("en-US"), {}, {}, QStringLiteral("photo, photo editor ,filters"));
    addLocale(ctx(), app, QStringLiteral("en-GB"), {}, {}, QStringLiteral("photo editor"));
    addLocale(ctx(), app, QStringLiteral("de-DE"), {}, {}, QStringLiteral(",,, ,photo"));
    Keyword* editor = addKeyword(ctx(), app, QStringLiteral("Photo Editor"), QStringLiteral("US"));
    Keyword* trailing = addKeyword(ctx(), app, QStringLiteral("photo "), QStringLiteral("de"));
    Keyword* german = addKeyword(ctx(), app, QStringLiteral("Photo"), QStringLiteral("de"));
    Keyword* nowhere = addKeyword(ctx(), app, QStringLiteral("photo"), QStringLiteral("jp"));

    const KeywordRow row = rowOf(editor);
    EXPECT_EQ(row.country, QStringLiteral("us"));
    // en-US comes first although es-US was added first. en-GB holds the term as well but belongs
    // to another storefront, so it is in neither list.
    EXPECT_EQ(row.localesForStorefront, (QStringList{QStringLiteral("en-US"), QStringLiteral("es-US")}));
    EXPECT_EQ(row.localesIncluded, QStringList{QStringLiteral("en-US")});
    EXPECT_TRUE(row.trackedInMetadata);

    // The space at the end of a keyword's own term is kept, unlike the space around a field's
    // entry, so "photo " does not match "photo".
    EXPECT_FALSE(rowOf(trailing).trackedInMetadata);
    EXPECT_EQ(rowOf(german).localesIncluded, QStringList{QStringLiteral("de-DE")});
    EXPECT_TRUE(rowOf(nowhere).localesForStorefront.isEmpty());
    EXPECT_FALSE(rowOf(nowhere).trackedInMetadata);

    const KeywordRowContext context = KeywordRowContext::make(*app);
    // The empty and blank entries of ",,, ,photo" are dropped, which leaves one term.
    EXPECT_EQ(context.termsByLocale.value(QStringLiteral("de-DE")), QSet<QString>{QStringLiteral("photo")});
}

TEST_F(KeywordRowTest, CanonicallyEquivalentTermsMatch)
{
    // The field spells the last letter as e plus a combining accent, the keyword as a single
    // character. QString compares code units, so the two are unequal until both are brought to one
    // normal form.
    addLocale(ctx(), app, QStringLiteral("fr-FR"), {}, {}, QStringLiteral("Cafe\u0301"));  // decomposed
    Keyword* keyword = addKeyword(ctx(), app, QStringLiteral("caf\u00E9"), QStringLiteral("fr"));
    EXPECT_TRUE(rowOf(keyword).trackedInMetadata);
}

TEST_F(KeywordRowTest, MetricsGiveTheRatioAndTheClass)
{
    // The ratio is popularity over difficulty, with a difficulty below 1 taken as 1: 40 over 80 is
    // 0.5, while 0.5 and 0 both give 40, not 80 or a division by zero. If either value is missing
    // there is no ratio.
    const struct {
        std::optional<double> popularity, difficulty, ratio;
    } cases[] = {
        {40, 0.5, 40}, {40, 80, 0.5}, {40, 0, 40}, {40, std::nullopt, std::nullopt}, {std::nullopt, 30, std::nullopt},
    };
    for (const auto& c : cases) {
        const KeywordRow row = rowOf(addKeyword(ctx(), app, QStringLiteral("k"), QStringLiteral("us"), false, c.popularity, c.difficulty));
        EXPECT_EQ(row.popDiffRatio, c.ratio);
        // The row must give the same class as the shared classifier, so the expected value is
        // computed, not written out.
        EXPECT_EQ(row.target, keywordtarget::classify(c.popularity, c.difficulty));
    }
    const KeywordRow bare = rowOf(addKeyword(ctx(), app, QStringLiteral("bare")));
    EXPECT_FALSE(bare.popularity || bare.difficulty || bare.popDiffRatio);
    EXPECT_EQ(bare.target, KeywordTarget::unknown);
    EXPECT_TRUE(bare.history.isEmpty());
    EXPECT_FALSE(bare.latestRankAt);
}

TEST_F(KeywordRowTest, AScanNotFoundOrWithUnreadableTopAppsStillCounts)
{
    Keyword* keyword = addKeyword(ctx(), app, QStringLiteral("photo"));
    // The entry has an id but no name and cannot be read as a top app. That empties the list of
    // top apps and leaves the scan itself in place.
    addRank(ctx(), keyword, utc(2024, 1, 1), std::nullopt, QStringLiteral(R"([{"trackId":1}])"));
    const KeywordRow row = rowOf(keyword);
    EXPECT_TRUE(row.hasLatestRank);
    EXPECT_FALSE(row.latestRankPosition);
    EXPECT_EQ(row.latestRankAt, utc(2024, 1, 1));
    EXPECT_TRUE(row.topApps().isEmpty());
}

TEST_F(KeywordRowTest, OneRowIsBuiltAgainFromTheKeywordAsItIsNow)
{
    Keyword* keyword = addKeyword(ctx(), app, QStringLiteral("photo"));
    scan(keyword, {5, 4});
    ctx().save();
    // Made before the edits and used for both rows: what the keyword itself holds is read when a
    // row is made, not when the context is.
    const KeywordRowContext context = KeywordRowContext::make(*app);
    const KeywordRow before = keywords::makeRow(*keyword, context);
    keyword->setIsFavorite(true);
    keyword->setTerm(QStringLiteral("Photos"));
    keyword->setTags({QStringLiteral("core")});
    addRank(ctx(), keyword, utc(2024, 2, 1), 2);

    const KeywordRow after = keywords::makeRow(*keyword, context);
    // The first row is a copy of the values at its time and does not follow the keyword.
    EXPECT_FALSE(before.isFavorite);
    EXPECT_TRUE(after.isFavorite);
    EXPECT_EQ(after.termLowercased, QStringLiteral("photos"));
    EXPECT_EQ(after.tags, QStringList{QStringLiteral("core")});
    EXPECT_EQ(after.history, (Positions{5, 4, 2}));
}

TEST_F(KeywordRowTest, NewestScansOfManyKeywordsInOneReadAndOfKeywordsNotYetInserted)
{
    Keyword* a = addKeyword(ctx(), app, QStringLiteral("a"));
    Keyword* b = addKeyword(ctx(), app, QStringLiteral("b"));
    scan(a, {1, 2, 3});
    scan(b, {4});
    ctx().save();
    // A saved scan moved to the other keyword leaves one and joins the other before the next save.
    KeywordRank* moved = ctx().fetchFirst<KeywordRank>(field("keyword") == a, {descending("scannedAt")});
    // The scan at position 3 of 3 January goes from a to b. With a limit of two, a is left with 2
    // and 1, and b has the moved scan ahead of its own 4 of 1 January.
    moved->setKeyword(b);

    auto loose = std::make_unique<Keyword>(QStringLiteral("loose"));
    const auto scans = keywords::recentScans({a, b, loose.get()}, 2);
    // The keyword that was never inserted has an entry too, an empty one, so a caller can look up
    // each keyword it asked for.
    ASSERT_EQ(scans.size(), 3);
    EXPECT_EQ(scans.value(a).size(), 2);
    EXPECT_EQ(scans.value(a).first()->position(), 2);
    ASSERT_EQ(scans.value(b).size(), 2);
    EXPECT_EQ(scans.value(b).first(), moved);
    EXPECT_TRUE(scans.value(loose.get()).isEmpty());
}

// Rows read from the store's columns are the rows their scan records give: ties on the newest date (the
// earlier in the history is the newest), a saved scan moved to another keyword, a changed, a deleted and an
// unsaved one. On a store just opened no scan record is made.
TEST_F(KeywordRowTest, RowsFromTheStoreEqualRowsFromTheirScanRecords)
{
    Keyword* a = addKeyword(ctx(), app, QStringLiteral("a"));
    Keyword* b = addKeyword(ctx(), app, QStringLiteral("b"));
    addKeyword(ctx(), app, QStringLiteral("unscanned"));
    scan(a, {9, 8, 7});
    // The tie is with the 7 of 3 January. The 7 was added first, so it must stay the newest.
    addRank(ctx(), a, utc(2024, 1, 3, 9), 30, QStringLiteral(R"([{"trackId":2}])"));  // ties with the newest
    scan(b, {4, std::nullopt, 5}, 2);
    ctx().save();
    // Builds the rows in both ways and compares them field by field. It names no fixed values, so
    // the same check serves the stored state and the pending one.
    const auto expectRowsOfRecords = [this] {
        const KeywordRowContext context = KeywordRowContext::make(*app);
        const QList<KeywordRow> rows = keywords::buildRows(*app);
        // Fetches the scans as records, so a check that no record was made has to come before this
        // helper is called.
        const auto scans = keywords::recentScans(app->keywords());
        ASSERT_EQ(rows.size(), app->keywords().size());
        for (const KeywordRow& row : rows) {
            SCOPED_TRACE(row.term.toStdString());
            const KeywordRow expected = keywords::makeRow(*row.keyword, context, scans.value(row.keyword));
            EXPECT_EQ(row.history, expected.history);
            EXPECT_EQ(row.hasLatestRank, expected.hasLatestRank);
            EXPECT_EQ(row.latestRankPosition, expected.latestRankPosition);
            EXPECT_EQ(row.latestRankAt, expected.latestRankAt);
            EXPECT_EQ(row.topAppsJSON, expected.topAppsJSON);
            EXPECT_EQ(row.trend, expected.trend);
        }
    };
    {
        SCOPED_TRACE("stored");
        a = reread(QStringLiteral("a"));
        EXPECT_EQ(rowOf(a).latestRankPosition, 7);
        // Has to stand before the comparison, which loads the scan records itself.
        EXPECT_EQ(ctx().residentCount(RecordType::KeywordRank), 0);
        expectRowsOfRecords();
    }
    {
        SCOPED_TRACE("pending");
        Keyword* other = nullptr;
        for (Keyword* keyword : app->keywords())
            other = keyword->term() == QStringLiteral("b") ? keyword : other;
        // b's newest scan, the 5 of 4 January, becomes the newest of a.
        KeywordRank* newest = ctx().fetchFirst<KeywordRank>(field("keyword") == other, {descending("scannedAt")});
        newest->setKeyword(a);
        ctx().fetchFirst<KeywordRank>(field("keyword") == a, {ascending("scannedAt")})->setPosition(1);
        // The fetch names no order, so which scan goes is left open. The comparison holds either
        // way.
        ctx().remove(ctx().fetchFirst<KeywordRank>(field("keyword") == other));
        addRank(ctx(), other, utc(2024, 1, 9, 9), 2);
        expectRowsOfRecords();
    }
}

} // namespace
