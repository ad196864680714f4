#include "clients/itunes/KeywordEstimates.h"

#include <gtest/gtest.h>

#include <QTimeZone>

namespace {

namespace est = keywords::estimates;
using keywords::ITunesSearchResult;

const QDateTime kEstimatesNow = QDateTime(QDate(2024, 6, 1), QTime(12, 0), QTimeZone::utc());

ITunesSearchResult titled(const QString& title, qint64 id = 1)
{
    ITunesSearchResult r;
    r.trackId = id;
    r.trackName = title;
    return r;
}

TEST(KeywordEstimatesTest, TitleTestsMatchWholeWordsAndPhrases)
{
    struct Case {
        const char* title;
        const char* term;
        bool matches;
        bool exact;
    };
    const Case cases[] = {
        {"Catalog", "cat", false, false},            // contained, but not as a word
        {"Cat-Tracker", "cat", true, true},
        {"My Cat", "cat", true, true},
        {"Scatter cat", "cat", true, true},          // a later occurrence may stand as a word
        {"cat2go", "cat", false, false},             // a digit is part of the word
        {"Caf\u00E9 cat\u00E9", "cat", true, true},  // an accented letter is outside a–z and bounds the word
        {"\U0001F431cat\U0001F431", "cat", true, true},  // an astral symbol bounds it
        {"Photo Editorial Pro", "photo editor", true, false},  // phrases: containment alone
        {"Photo Editor - Collage Maker", "photo editor", true, true},
        {"Photo Editor - Collage Maker", "maker", true, true},
        {"Photo Editor - Collage Maker", "collage", true, false},
        {"Photo Editor - Collage Maker", "collage-maker", false, false},  // never exact with a hyphen
        {"Caf\u00E9 Finder", "caf\u00E9", true, false},  // never exact with a letter outside a–z
        {"Anything", "", false, false},
        {"C++ Tools", "c++", true, false},           // the term is matched literally
    };
    for (const Case& c : cases) {
        const QString title = QString::fromUtf8(c.title);
        const QString term = QString::fromUtf8(c.term);
        EXPECT_EQ(est::titleMatches(title, term), c.matches) << c.title << " / " << c.term;
        EXPECT_EQ(est::isExactTitleMatch(title, term), c.exact) << c.title << " / " << c.term;
    }
}

TEST(KeywordEstimatesTest, TheOneResultFixtureScoresNinetyAndTwenty)
{
    ITunesSearchResult r = titled(QStringLiteral("Photo Editor"));
    r.primaryGenreName = QStringLiteral("Photo & Video");
    const QList<ITunesSearchResult> results{r};
    EXPECT_DOUBLE_EQ(*est::popularity(QStringLiteral("photo editor"), results), 90.0);
    EXPECT_DOUBLE_EQ(*est::difficulty(QStringLiteral("photo editor"), results, kEstimatesNow), 20.0);
    // The caller's term need not be lower-cased.
    EXPECT_DOUBLE_EQ(*est::popularity(QStringLiteral("Photo Editor"), results), 90.0);
    EXPECT_EQ(est::popularity(QStringLiteral("x"), {}), std::nullopt);
    EXPECT_EQ(est::difficulty(QStringLiteral("x"), {}, kEstimatesNow), std::nullopt);
}

TEST(KeywordEstimatesTest, GenreDescriptionAndRatingTerms)
{
    const QString term = QStringLiteral("aa");
    const auto results = [](int n, auto fill) {
        QList<ITunesSearchResult> list;
        for (int i = 0; i < n; ++i) {
            ITunesSearchResult r = titled(QStringLiteral("zz"), i);
            fill(r, i);
            list.append(r);
        }
        return list;
    };
    // No title matches and no exact title: popularity is the genre bonus plus the description share.
    EXPECT_DOUBLE_EQ(*est::popularity(term, results(10, [](auto& r, int i) { r.primaryGenreName = QString::number(i); })), 0);
    EXPECT_DOUBLE_EQ(*est::popularity(term, results(10, [](auto&, int) {})), 20);
    EXPECT_DOUBLE_EQ(*est::popularity(term, results(10, [](auto& r, int i) { r.primaryGenreName = QString::number(i % 2); })), 10);
    // Four repeats do not count, five do; "aaaa" holds "aa" twice without overlap; case does not matter.
    EXPECT_DOUBLE_EQ(*est::popularity(term, results(10, [](auto& r, int i) {
        const char* descriptions[] = {"aa aa aa aa", "AA aa aA aa Aa", "aaaa aaaa aaa", "aaaaaaaaa"};
        if (i < 4)
            r.description = QString::fromLatin1(descriptions[i]);
    })), 20 + 10 * 2.0 / 10);

    // 999,999 ratings everywhere reach the volume cap; none give nothing; a mean below 4 is no quality.
    EXPECT_DOUBLE_EQ(*est::difficulty(term, results(10, [](auto& r, int) { r.userRatingCount = 999999; }), kEstimatesNow), 50);
    EXPECT_DOUBLE_EQ(*est::difficulty(term, results(10, [](auto& r, int) { r.userRatingCount = -5; }), kEstimatesNow), 0);
    EXPECT_DOUBLE_EQ(*est::difficulty(term, results(10, [](auto& r, int) { r.averageUserRating = 3.9; }), kEstimatesNow), 0);
    EXPECT_DOUBLE_EQ(*est::difficulty(term, results(10, [](auto& r, int i) { if (i < 5) r.averageUserRating = 4.5; }), kEstimatesNow), 7.5);
    EXPECT_DOUBLE_EQ(*est::difficulty(term, results(10, [](auto& r, int) { r.averageUserRating = 5; }), kEstimatesNow), 15);
}

TEST(KeywordEstimatesTest, WindowsAreTwentyFiveTitlesAndTenDetailsOrFewer)
{
    // 26 results: only the 26th matches the term, so the title share over the first 25 is 0.
    QList<ITunesSearchResult> many;
    for (int i = 0; i < 26; ++i)
        many.append(titled(i == 25 ? QStringLiteral("Notes") : QStringLiteral("Other"), i));
    EXPECT_DOUBLE_EQ(*est::popularity(QStringLiteral("notes"), many), 20);
    // The 11th result matches: the crowding over the first 10 is 0 as well.
    many[10].trackName = QStringLiteral("Notes");
    EXPECT_DOUBLE_EQ(*est::difficulty(QStringLiteral("notes"), many, kEstimatesNow), 0);
    // 3 results, one matching: the shares are over all three.
    const QList<ITunesSearchResult> three{titled(QStringLiteral("Notes")), titled(QStringLiteral("A")), titled(QStringLiteral("B"))};
    EXPECT_DOUBLE_EQ(*est::popularity(QStringLiteral("notes"), three), 55.0 / 3 + 15 + 20);
    EXPECT_DOUBLE_EQ(*est::difficulty(QStringLiteral("notes"), three, kEstimatesNow), 20.0 / 3);
}

TEST(KeywordEstimatesTest, ReleaseDatesParseOnlyWithAFractionAndAZone)
{
    struct Case {
        const char* text;
        std::optional<qint64> msSinceEpoch;
    };
    const Case cases[] = {
        {"2024-05-02T12:00:00.000Z", QDateTime(QDate(2024, 5, 2), QTime(12, 0), QTimeZone::utc()).toMSecsSinceEpoch()},
        {"2024-05-02T14:00:00.5+02:00", QDateTime(QDate(2024, 5, 2), QTime(12, 0, 0, 500), QTimeZone::utc()).toMSecsSinceEpoch()},
        {"2024-05-02T07:30:00.123456-04:30", QDateTime(QDate(2024, 5, 2), QTime(12, 0, 0, 123), QTimeZone::utc()).toMSecsSinceEpoch()},
        {"2024-05-02T12:00:00Z", std::nullopt},       // no fraction
        {"2024-05-02T12:00:00.000", std::nullopt},    // no zone
        {"2024-05-02T12:00:00.000+0200", std::nullopt},  // offset without a colon
        {"2024-05-02 12:00:00.000Z", std::nullopt},
        {"2024-02-30T12:00:00.000Z", std::nullopt},   // no such day
        {"2024-05-02T24:00:00.000Z", std::nullopt},
        {"2024-05-02", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<QDateTime> parsed = est::parseReleaseDate(QString::fromLatin1(c.text));
        EXPECT_EQ(parsed ? std::optional<qint64>(parsed->toMSecsSinceEpoch()) : std::nullopt, c.msSinceEpoch) << c.text;
    }
}

TEST(KeywordEstimatesTest, FreshnessCountsDatesWithinNinetyDaysOrInTheFuture)
{
    const auto withDate = [](const QString& date) {
        ITunesSearchResult r = titled(QStringLiteral("zz"));
        r.currentVersionReleaseDate = date;
        return QList<ITunesSearchResult>{r};
    };
    const QString fmt = QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ");
    const auto at = [&](qint64 secondsAgo) { return kEstimatesNow.addSecs(-secondsAgo).toString(fmt); };
    EXPECT_DOUBLE_EQ(*est::difficulty(QStringLiteral("q"), withDate(at(30 * 86400)), kEstimatesNow), 15);
    EXPECT_DOUBLE_EQ(*est::difficulty(QStringLiteral("q"), withDate(at(90 * 86400)), kEstimatesNow), 15);
    EXPECT_DOUBLE_EQ(*est::difficulty(QStringLiteral("q"), withDate(at(91 * 86400)), kEstimatesNow), 0);
    EXPECT_DOUBLE_EQ(*est::difficulty(QStringLiteral("q"), withDate(at(-3600)), kEstimatesNow), 15);
    // The same moment without its fractional seconds does not parse and is not fresh.
    EXPECT_DOUBLE_EQ(*est::difficulty(QStringLiteral("q"), withDate(kEstimatesNow.addDays(-30).toString(Qt::ISODate)), kEstimatesNow), 0);
}

} // namespace
