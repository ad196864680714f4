/*
 * Exercises keyword records inside a real store context: matching a term against the app's keyword
 * fields, deriving a trend from dated ranks, decoding the top apps of the newest scan, and the
 * ownership of ranks and metrics. The fixture builds an app with its localizations first, then a
 * keyword that points to it, then the ranks that point to the keyword; the answers are worked out
 * through those links. The last tests need no store and pin the target classification at its
 * bounds, its raw texts and its order of preference.
 */
#include "model/records/AppRecord.h"
#include "model/records/Keyword.h"
#include "model/records/KeywordMetrics.h"
#include "model/records/KeywordRank.h"
#include "model/records/Localization.h"
#include "support/StoreFixture.h"

#include <gtest/gtest.h>

#include <QTimeZone>

namespace {

using testsupport::StoreTest;
using Scan = std::pair<qint64, std::optional<qint64>>;  // seconds, position

// Counts seconds from a fixed instant in UTC, so the order of scans depends on the small numbers
// in the tables and not on the clock: at(2) is one second later than at(1).
QDateTime at(qint64 seconds)
{
    return QDateTime::fromSecsSinceEpoch(1700000000 + seconds, QTimeZone::utc());
}

// Records are handed to the context through insert(), which takes over the unique_ptr; the tests
// keep plain pointers and fetch a record again after reopen().
class KeywordTest : public StoreTest {
protected:
    // Makes one localization per entry. An empty list therefore gives an app without
    // localizations, while a list holding one empty text gives a localization whose keyword field
    // is empty.
    AppRecord* app(const QStringList& keywordFields)
    {
        auto* a = ctx().insert(std::make_unique<AppRecord>());
        // Rows of a table share one store, so the counter gives each app its own id: app-1, app-2
        // and so on.
        a->setAscId(QStringLiteral("app-%1").arg(++m_apps));
        for (const QString& field : keywordFields) {
            auto* loc = ctx().insert(std::make_unique<Localization>());
            loc->setKeywords(field);
            loc->setApp(a);
        }
        return a;
    }
    // Inserts the ranks in list order and does not sort them by date, because the tests on equal
    // dates depend on which one was added first. The owner may be null, which leaves the keyword
    // without an app.
    Keyword* keyword(const QString& term, AppRecord* owner, const QList<Scan>& scans = {})
    {
        auto* k = ctx().insert(std::make_unique<Keyword>(term));
        k->setApp(owner);
        for (const Scan& s : scans)
            ctx().insert(std::make_unique<KeywordRank>(at(s.first), s.second, QStringLiteral("[]")))->setKeyword(k);
        return k;
    }

private:
    int m_apps = 0;
};

TEST_F(KeywordTest, NewKeywordHoldsTheDefaults)
{
    // Taken before the keyword is made, as a lower bound for addedAt(); the exact time cannot be
    // known.
    const QDateTime before = QDateTime::currentDateTimeUtc();
    Keyword* k = keyword(QStringLiteral("photo"), nullptr);
    EXPECT_EQ(k->country(), QStringLiteral("us"));
    EXPECT_TRUE(k->tags().isEmpty() && k->notes().isEmpty() && !k->isFavorite());
    EXPECT_GE(k->addedAt(), before);
    EXPECT_TRUE(k->ranks().isEmpty());
    EXPECT_EQ(k->metrics(), nullptr);
    const KeywordRank rank;
    EXPECT_EQ(rank.topAppsJSON(), QStringLiteral("[]"));
    EXPECT_EQ(rank.position(), std::nullopt);
    EXPECT_EQ(KeywordMetrics().source(), QStringLiteral("itunes-search"));
}

TEST_F(KeywordTest, IsInKeywordsFieldMatchesWholeTrimmedLowercasedEntries)
{
    // The field is split at commas, each entry is trimmed and lowercased, and the whole entry must
    // equal the lowercased term. "filters, photo editor, light" gives "photo editor" as its second
    // entry and matches "Photo Editor"; "photo  editor" fails because spaces inside an entry are
    // kept as they are.
    const struct {
        const char16_t* term;
        QStringList fields;  // one keyword field per locale
        bool expected;
    } cases[] = {
        {u"Photo Editor", {QStringLiteral("filters,photo editor,light")}, true},
        {u"Photo Editor", {QStringLiteral("filters, photo editor, light")}, true},
        {u"Photo Editor", {QStringLiteral(" PHOTO EDITOR")}, true},
        {u"Photo Editor", {QStringLiteral("photo  editor")}, false},
        {u"Photo Editor", {QStringLiteral("photoeditor")}, false},
        {u"Photo Editor", {QStringLiteral("")}, false},
        {u"Photo Editor", {QStringLiteral("filters"), QStringLiteral("light,photo editor")}, true},  // any locale
        {u"photo ", {QStringLiteral("photo")}, false},                     // the term is not trimmed
        {u"", {QStringLiteral("a, ,b")}, true},                             // an entry of spaces alone
        {u"", {QStringLiteral("a,,b,")}, false},                            // empty entries are dropped
        {u"photo", {QString::fromUtf16(u"\u00A0photo\t,b")}, true},         // no-break space and tab trimmed
        {u"photo", {QStringLiteral("\nphoto")}, false},                     // line breaks are not
        {u"Caf\u00E9", {QString::fromUtf16(u"cafe\u0301")}, true},          // canonical equivalents
        {u"\u00C9T\u00C9", {QString::fromUtf16(u"\u00E9t\u00E9")}, true},   // full Unicode lower-casing
        {u"photo", {}, false},                                              // no localizations
    };
    for (const auto& c : cases) {
        Keyword* k = keyword(QString::fromUtf16(c.term), app(c.fields));
        EXPECT_EQ(k->isInKeywordsField(), c.expected) << QString::fromUtf16(c.term).toStdString() << " in "
                                                      << c.fields.join(u'|').toStdString();
    }
    // Without an app there are no fields to search, and the answer is false.
    EXPECT_FALSE(keyword(QStringLiteral("photo"), nullptr)->isInKeywordsField());
}

TEST_F(KeywordTest, TrendCoversEveryCase)
{
    // The trend compares the newest scan with the one before it, by date and not by order of
    // insertion, and a smaller position is better. Positions 12 and then 5 give Improved{12, 5,
    // 7}: previous, current and the distance between them. In the last row two scans share second
    // 2; the first added, 5, counts as newer, so 9 is the previous position and the result is
    // Improved{9, 5, 4}, with the scan at second 1 ignored.
    const struct {
        const char* name;
        QList<Scan> scans;  // in the order they were added
        RankTrend expected;
    } cases[] = {
        {"noHistory", {}, {RankTrend::NoHistory{}}},
        {"firstScanFound", {{1, 8}}, {RankTrend::FirstScan{8}}},
        {"firstScanNotFound", {{1, std::nullopt}}, {RankTrend::FirstScan{std::nullopt}}},
        {"improved", {{1, 12}, {2, 5}}, {RankTrend::Improved{12, 5, 7}}},
        {"declined", {{1, 5}, {2, 12}}, {RankTrend::Declined{5, 12, 7}}},
        {"unchanged", {{1, 5}, {2, 5}}, {RankTrend::Unchanged{5}}},
        {"lost", {{1, 3}, {2, std::nullopt}}, {RankTrend::Lost{3}}},
        {"entered", {{1, std::nullopt}, {2, 40}}, {RankTrend::Entered{40}}},
        {"neverFound", {{1, std::nullopt}, {2, std::nullopt}}, {RankTrend::Unchanged{std::nullopt}}},
        {"olderScansIgnored", {{1, 9}, {2, 4}, {3, 4}}, {RankTrend::Unchanged{4}}},
        {"addedOutOfOrder", {{2, 5}, {1, 12}}, {RankTrend::Improved{12, 5, 7}}},
        {"equalDatesFirstAddedIsNewer", {{1, 12}, {2, 5}, {2, 9}}, {RankTrend::Improved{9, 5, 4}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(keyword(QStringLiteral("t"), app({}), c.scans)->trend(), c.expected) << c.name;
}

TEST_F(KeywordTest, LatestRankAmongEqualDatesIsTheFirstAddedAndStaysSoAfterReopening)
{
    // Seconds 3 and 3 tie for the newest date, and 7 was added before 8, so 7 is the latest
    // position and 8 the previous one.
    Keyword* k = keyword(QStringLiteral("photo"), app({}), {{1, 1}, {3, 7}, {3, 8}, {2, 2}});
    ASSERT_NE(k->latestRank(), nullptr);
    EXPECT_EQ(k->latestRank()->position(), 7);
    EXPECT_EQ(keyword(QStringLiteral("none"), app({}))->latestRank(), nullptr);
    // After reopening, the ranks are read from the store, so the tie has to be settled the same
    // way by what was saved.
    ctx().save();
    reopen();
    k = ctx().fetchFirst<Keyword>(field("term") == "photo");
    EXPECT_EQ(k->latestRank()->position(), 7);
    EXPECT_EQ(k->trend(), (RankTrend{RankTrend::Improved{8, 7, 1}}));
}

TEST_F(KeywordTest, LatestTopAppsDecodesTheNewestScanOrGivesNothing)
{
    Keyword* k = keyword(QStringLiteral("photo"), app({}), {{1, 1}});
    ctx().insert(std::make_unique<KeywordRank>(at(2), 3, QStringLiteral("[{\"trackId\":42,\"name\":\"Lens\"}]")))->setKeyword(k);
    EXPECT_EQ(k->latestTopApps(), (QList<TopAppSnapshot>{{42, QStringLiteral("Lens"), std::nullopt, std::nullopt}}));
    // The entry of this newer scan has no name, so it cannot be decoded. The result is empty; it
    // does not fall back to the readable list of the scan at second 2.
    ctx().insert(std::make_unique<KeywordRank>(at(3), 3, QStringLiteral("[{\"trackId\":42}]")))->setKeyword(k);
    EXPECT_TRUE(k->latestTopApps().isEmpty());
    EXPECT_TRUE(keyword(QStringLiteral("none"), app({}))->latestTopApps().isEmpty());
}

TEST_F(KeywordTest, DeletingAKeywordTakesItsRanksAndMetrics)
{
    Keyword* k = keyword(QStringLiteral("photo"), app({}), {{1, 1}, {2, 2}, {3, 3}});
    ctx().insert(std::make_unique<KeywordMetrics>(50, 20, QStringLiteral("test"), at(1)))->setKeyword(k);
    // Puts the ranks and metrics into the store first; otherwise the zero counts below would hold
    // even if removing the keyword left its records behind.
    ctx().save();
    ctx().remove(k);
    ctx().save();
    EXPECT_EQ(storedRows(QStringLiteral("KeywordRank")), 0);
    EXPECT_EQ(storedRows(QStringLiteral("KeywordMetrics")), 0);
}

TEST_F(KeywordTest, ANewMetricsRecordReplacesTheKeywordsPreviousOne)
{
    Keyword* k = keyword(QStringLiteral("photo"), app({}));
    auto* first = ctx().insert(std::make_unique<KeywordMetrics>(10, 10, QStringLiteral("a"), at(1)));
    // The first link is made from the metrics' side and the second from the keyword's side.
    // Setting the new record must also clear the old one's back pointer, so that a keyword and its
    // metrics stay one to one.
    first->setKeyword(k);
    auto* second = ctx().insert(std::make_unique<KeywordMetrics>(80, 10, QStringLiteral("b"), at(2)));
    k->setMetrics(second);
    EXPECT_EQ(k->metrics(), second);
    EXPECT_EQ(first->keyword(), nullptr);
    // Read from the second record: popularity 80 and difficulty 10 make an easyWin, while the 10
    // and 10 of the first would be lowPriority. With no metrics at all the target is unknown.
    EXPECT_EQ(k->target(), KeywordTarget::easyWin);
    k->setMetrics(nullptr);
    EXPECT_EQ(k->target(), KeywordTarget::unknown);
}

TEST(KeywordTargetTest, ClassifyAtEveryEdgeOfTheGrid)
{
    // Neighbouring rows show which side of a bound belongs to which class: popularity 29.9 is
    // lowPriority and 30 is worthTrying; at popularity 40, difficulty 19.9 is easyWin and 20 is
    // worthTrying. More popularity does not always give a better class: 69 with 65 is competitive,
    // 70 with 65 is toughFight. Values outside 0 to 100 are classified as they are, so -5 is
    // lowPriority and 150 with -10 is easyWin.
    const std::optional<double> none;
    const struct {
        std::optional<double> popularity;
        std::optional<double> difficulty;
        KeywordTarget expected;
    } cases[] = {
        {none, 10, KeywordTarget::unknown},        {50, none, KeywordTarget::unknown},
        {none, none, KeywordTarget::unknown},      {29.9, 0, KeywordTarget::lowPriority},
        {29.9, 100, KeywordTarget::lowPriority},   {30, 10, KeywordTarget::worthTrying},
        {39.9, 10, KeywordTarget::worthTrying},    {40, 19.9, KeywordTarget::easyWin},
        {40, 20, KeywordTarget::worthTrying},      {100, 0, KeywordTarget::easyWin},
        {70, 34.9, KeywordTarget::hiddenGem},      {69.9, 34.9, KeywordTarget::sweetSpot},
        {70, 35, KeywordTarget::goodTarget},       {50, 20, KeywordTarget::sweetSpot},
        {49.9, 20, KeywordTarget::worthTrying},    {50, 54.9, KeywordTarget::goodTarget},
        {50, 55, KeywordTarget::toughFight},       {35, 54.9, KeywordTarget::worthTrying},
        {35, 55, KeywordTarget::toughFight},       {60, 55, KeywordTarget::competitive},
        {59, 55, KeywordTarget::toughFight},       {59.9, 90, KeywordTarget::toughFight},
        {69, 65, KeywordTarget::competitive},      {70, 64.9, KeywordTarget::competitive},
        {70, 65, KeywordTarget::toughFight},       {-5, 0, KeywordTarget::lowPriority},
        {150, -10, KeywordTarget::easyWin},
    };
    for (const auto& c : cases) {
        // The -1 stands for a missing value in the failure message alone; classify() gets the
        // optional itself.
        EXPECT_EQ(keywordtarget::classify(c.popularity, c.difficulty), c.expected)
            << c.popularity.value_or(-1) << " / " << c.difficulty.value_or(-1);
    }
}

TEST(KeywordTargetTest, RawTextsAndTheOrderOfPreference)
{
    // Rows follow the order of declaration, which allCases() must repeat, while the rank column
    // gives the preference, 0 being the best. The two differ: unknown is declared first but ranks
    // last, at 8.
    const struct {
        KeywordTarget target;
        const char* raw;
        int rank;
    } cases[] = {
        {KeywordTarget::unknown, "unknown", 8},         {KeywordTarget::lowPriority, "lowPriority", 7},
        {KeywordTarget::easyWin, "easyWin", 0},         {KeywordTarget::hiddenGem, "hiddenGem", 1},
        {KeywordTarget::sweetSpot, "sweetSpot", 2},     {KeywordTarget::goodTarget, "goodTarget", 3},
        {KeywordTarget::worthTrying, "worthTrying", 4}, {KeywordTarget::competitive, "competitive", 5},
        {KeywordTarget::toughFight, "toughFight", 6},
    };
    QList<KeywordTarget> declared;
    for (const auto& c : cases) {
        declared.append(c.target);
        EXPECT_EQ(keywordtarget::rawValue(c.target), QString::fromLatin1(c.raw));
        EXPECT_EQ(keywordtarget::fromRaw(QString::fromLatin1(c.raw)), c.target);
        EXPECT_EQ(keywordtarget::preferenceRank(c.target), c.rank) << c.raw;
    }
    EXPECT_EQ(keywordtarget::allCases(), declared);
    EXPECT_EQ(keywordtarget::fromRaw(QStringLiteral("EasyWin")), std::nullopt);
}

} // namespace
