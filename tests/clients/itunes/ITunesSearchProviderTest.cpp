/*
 * Tests the iTunes app look-up, keyword scan and title search against a fake server owned by the
 * fixture, which records the requests it receives. The fixture directs the provider to that server
 * through an environment variable, turns asynchronous calls into blocking ones with run(), and
 * pins the clock so that date-dependent scores repeat. A test fills the fake with apps and search
 * results or scripts its next reply, then checks the decoded value, the error thrown or the
 * recorded requests. Request counts matter as much as values: they show that nothing is resent and
 * that a refused call sends nothing.
 */
#include "clients/itunes/ITunesSearchProvider.h"
#include "clients/itunes/KeywordProviderError.h"
#include "platform/http/SharedUrlCache.h"
#include "support/BlankTexts.h"
#include "support/FakeItunes.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkCacheMetaData>
#include <QTemporaryDir>
#include <QTimeZone>

namespace {

using keywords::AppLookupResult;
using keywords::ITunesSearchProvider;
using keywords::KeywordProviderError;
using keywords::KeywordScanResult;
using testsupport::run;
using Query = QList<QPair<QString, QString>>;

// Fixed and in UTC, so a scan and an expected value computed separately with evaluateScan see the
// same moment in whatever time zone the tests run.
const QDateTime kNow = QDateTime(QDate(2024, 6, 1), QTime(12, 0), QTimeZone::utc());

// Positions count from 1, as ranks do. The listed positions get appId and the others 1000 plus
// their position, so a count of 3 with no positions gives ids 1001, 1002 and 1003. The default 999
// lies below the filler ids, so it cannot match one by accident, and it is also the id that the
// fixture's scan() looks for by default.
QJsonArray resultsWithAppAt(int count, const QList<int>& appPositions, qint64 appId = 999)
{
    QJsonArray results;
    for (int i = 1; i <= count; ++i) {
        const qint64 id = appPositions.contains(i) ? appId : 1000 + i;
        results.append(fake::FakeItunes::searchResult(id, QStringLiteral("Result %1").arg(i)));
    }
    return results;
}

class ITunesSearchProviderTest : public ::testing::Test {
protected:
    // GoogleTest constructs the fixture before it calls SetUp, so the provider already exists
    // here. The tests therefore depend on the origin being read after construction; a provider
    // that took it in its constructor would miss the fake.
    void SetUp() override { qputenv("QUORVIX_ITUNES_ORIGIN", itunes.origin().toUtf8()); }
    // The variable belongs to the process and outlives the fixture. Left set, it would send later
    // tests to a server that is gone.
    void TearDown() override { qunsetenv("QUORVIX_ITUNES_ORIGIN"); }

    std::optional<AppLookupResult> lookup(const QString& bundleId, const QString& country)
    {
        return run(provider.lookupApp(bundleId, country));
    }

    KeywordScanResult scan(const QString& term, const QString& country = QStringLiteral("us"), qint64 appId = 999)
    {
        return run(provider.scan(term, country, appId));
    }

    // Returns the error by value so that it outlives the catch block. A call that succeeds is
    // recorded with the non-fatal ADD_FAILURE, because the fatal form cannot be used in a function
    // that returns a value; the status 0 error then just gives the caller something to inspect.
    // Exceptions of another type pass through and fail the test by themselves.
    template <typename Call>
    KeywordProviderError errorOf(Call call)
    {
        try {
            call();
        } catch (const KeywordProviderError& error) {
            return error;
        }
        ADD_FAILURE() << "the call should have failed";
        return KeywordProviderError::httpStatus(0);
    }

    KeywordProviderError lookupError()
    {
        return errorOf([this] { lookup(QStringLiteral("com.example.notes"), QStringLiteral("us")); });
    }

    fake::FakeItunes itunes;
    // Declared before the provider, which is given its address: members are destroyed in reverse
    // order, so the manager outlives the provider.
    QNetworkAccessManager network;
    // The 200 is the search limit, which must come back from searchLimit() and go out as the limit
    // of a scan. The lambda replaces the clock.
    ITunesSearchProvider provider{&network, 200, [] { return kNow; }};
};

TEST_F(ITunesSearchProviderTest, SendsOneGetWithTheBundleIdAndCountryUnchanged)
{
    // The plus, ampersand, equals sign, space and accented letter would split or alter the query
    // if they were not escaped, so the comparison below fails on a missing or doubled encoding.
    const QString oddId = QStringLiteral("com.example.a+b&c=d \u00E9");
    lookup(oddId, QStringLiteral("gb"));

    const QList<fake::RecordedRequest> lookups = itunes.lookups();
    ASSERT_EQ(lookups.size(), 1);
    const fake::RecordedRequest& request = lookups.front();
    EXPECT_EQ(request.method, "GET");
    // A list of pairs, not a map, so the order of the parameters is compared too, and an extra or
    // repeated one fails.
    const QList<QPair<QString, QString>> query{{QStringLiteral("bundleId"), oddId},
                                               {QStringLiteral("country"), QStringLiteral("gb")}};
    EXPECT_EQ(request.query, query);
    EXPECT_EQ(request.header("Accept"), "application/json");
    EXPECT_TRUE(request.header("User-Agent").startsWith("Mozilla/5.0 (Macintosh; Intel Mac OS X 14_0)"));
    EXPECT_EQ(provider.searchLimit(), 200);
}

TEST_F(ITunesSearchProviderTest, TakesTheFirstResultAndItsLargestArtwork)
{
    const QString id = QStringLiteral("com.example.notes");
    // The last two values are the smaller and the larger artwork. The German entry has both and
    // must give the larger, the French one has only the smaller and must give that, and the
    // Japanese one has neither and must still be found, without an address.
    itunes.addApp(id, QStringLiteral("de"), {11, QStringLiteral("Notes"), QStringLiteral("Maker"),
                                             QStringLiteral("https://cdn/60.png"), QStringLiteral("https://cdn/100.png")});
    // A second app under the same bundle id and country. The look-up must answer 11, not 22, so
    // the order of the addApp calls matters.
    itunes.addApp(id, QStringLiteral("de"), {22, QStringLiteral("Other"), {}, {}, QStringLiteral("https://cdn/x.png")});
    itunes.addApp(id, QStringLiteral("fr"), {33, QStringLiteral("Notes FR"), {}, QStringLiteral("https://cdn/fr60.png"), {}});
    itunes.addApp(id, QStringLiteral("jp"), {44, QStringLiteral("Notes JP"), {}, {}, {}});

    EXPECT_EQ(lookup(id, QStringLiteral("de")), (AppLookupResult{11, QStringLiteral("https://cdn/100.png")}));
    EXPECT_EQ(lookup(id, QStringLiteral("fr")), (AppLookupResult{33, QStringLiteral("https://cdn/fr60.png")}));
    EXPECT_EQ(lookup(id, QStringLiteral("jp")), (AppLookupResult{44, std::nullopt}));
    // The id is known in three other countries but was not added for this one, so a match
    // elsewhere must not leak in.
    EXPECT_EQ(lookup(id, QStringLiteral("us")), std::nullopt);
    EXPECT_EQ(lookup(QStringLiteral("com.example.unknown"), QStringLiteral("de")), std::nullopt);
}

TEST_F(ITunesSearchProviderTest, AnEmptyResultListIsNoneWhateverTheCountSays)
{
    // The count claims one app while the list holds none. The look-up goes by the list and returns
    // no value; it does not treat the mismatch as a decoding error.
    itunes.server().script(fake::Reply::json(200, QByteArray("{\"resultCount\":1,\"results\":[]}")));
    EXPECT_EQ(lookup(QStringLiteral("com.example.notes"), QStringLiteral("us")), std::nullopt);
}

TEST_F(ITunesSearchProviderTest, StatusesOutsideTwoHundredsAreHttpErrorsWithoutTheBody)
{
    // Six statuses with one look-up each: the count of 6 after the loop holds only if none of them
    // is retried.
    for (const int status : {400, 403, 404, 429, 500, 503}) {
        itunes.failWith(status);
        const KeywordProviderError error = lookupError();
        EXPECT_EQ(error.kind(), KeywordProviderError::Kind::Http) << status;
        EXPECT_EQ(error.status(), status);
        EXPECT_EQ(error.description(), QStringLiteral("HTTP %1").arg(status));
    }
    // No resend, not even after a 429.
    EXPECT_EQ(itunes.lookups().size(), 6);
}

TEST_F(ITunesSearchProviderTest, AFailedTransportIsANetworkError)
{
    itunes.server().script(fake::Reply::dropped());
    const KeywordProviderError error = lookupError();
    EXPECT_EQ(error.kind(), KeywordProviderError::Kind::Transport);
    // The wording is not pinned, only that there is some and that the description repeats it
    // unchanged after its prefix.
    EXPECT_FALSE(error.detail().isEmpty());
    EXPECT_EQ(error.description(), QStringLiteral("Network: ") + error.detail());
}

TEST_F(ITunesSearchProviderTest, AnAnswerThatDoesNotDecodeFailsWhole)
{
    // These bodies arrive with status 200, so a failure can only come from reading them. They run
    // from text that is not JSON, through missing or wrongly typed top-level members, to bad
    // entries. In the ninth the first entry is sound and only the second carries a rating count as
    // text, yet the look-up must fail and not answer with trackId 1.
    const char* bodies[] = {
        "<html>maintenance</html>",
        "[]",
        "{\"results\":[]}",
        "{\"resultCount\":0}",
        "{\"resultCount\":\"1\",\"results\":[]}",
        "{\"resultCount\":1,\"results\":{}}",
        "{\"resultCount\":1,\"results\":[{\"trackName\":\"No id\"}]}",
        "{\"resultCount\":1,\"results\":[{\"trackId\":\"12\"}]}",
        "{\"resultCount\":2,\"results\":[{\"trackId\":1},{\"trackId\":2,\"userRatingCount\":\"many\"}]}",
        "{\"resultCount\":1,\"results\":[{\"trackId\":1,\"artworkUrl100\":100}]}",
        "{\"resultCount\":1,\"results\":[7]}",
    };
    for (const char* body : bodies) {
        itunes.server().script(fake::Reply::json(200, QByteArray(body)));
        const KeywordProviderError error = lookupError();
        EXPECT_EQ(error.kind(), KeywordProviderError::Kind::Decoding) << body;
        EXPECT_TRUE(error.description().startsWith(QStringLiteral("Decoding: "))) << body;
        EXPECT_GT(error.detail().size(), 0) << body;
    }
}

TEST_F(ITunesSearchProviderTest, NullAndUnknownMembersAreFine)
{
    // A null counts as absent: the null larger artwork makes the look-up fall back to the 60
    // address, where a number in the same place is a decoding error. The price and genres must not
    // disturb the decoding.
    itunes.server().script(fake::Reply::json(
        200, QByteArray("{\"resultCount\":1,\"results\":[{\"trackId\":5,\"averageUserRating\":null,"
                        "\"artworkUrl100\":null,\"artworkUrl60\":\"https://cdn/60.png\",\"price\":0.99,"
                        "\"genres\":[\"Utilities\"]}]}")));
    EXPECT_EQ(lookup(QStringLiteral("com.example.notes"), QStringLiteral("us")),
              (AppLookupResult{5, QStringLiteral("https://cdn/60.png")}));
}

TEST_F(ITunesSearchProviderTest, AScanSendsTheTermCountryLimitAndLanguageUnchanged)
{
    // The outer spaces must survive as well: the term is not trimmed, and its plus and ampersand
    // must arrive as typed.
    const QString term = QStringLiteral(" Photo+Editor & co ");
    // The country goes out in the case it was given, while the language is found regardless of
    // case: MX stays MX and gives es_mx. The unknown zz in the next call falls back to en_us.
    scan(term, QStringLiteral("MX"));
    scan(QStringLiteral("notes"), QStringLiteral("zz"));

    const QList<fake::RecordedRequest> searches = itunes.searches();
    ASSERT_EQ(searches.size(), 2);
    EXPECT_EQ(searches[0].method, "GET");
    EXPECT_EQ(searches[0].query, (Query{{QStringLiteral("term"), term},
                                      {QStringLiteral("entity"), QStringLiteral("software")},
                                      {QStringLiteral("country"), QStringLiteral("MX")},
                                      {QStringLiteral("limit"), QStringLiteral("200")},
                                      {QStringLiteral("lang"), QStringLiteral("es_mx")}}));
    EXPECT_EQ(searches[1].queryValue(QStringLiteral("lang")), QStringLiteral("en_us"));
    EXPECT_EQ(searches[0].header("Accept"), "application/json");
    EXPECT_TRUE(searches[0].header("User-Agent").startsWith("Mozilla/5.0 (Macintosh; Intel Mac OS X 14_0)"));
}

TEST_F(ITunesSearchProviderTest, TheRankIsTheAppsFirstPositionAmongAllResults)
{
    struct Case {
        int count;
        QList<int> positions;
        std::optional<qint64> rank;
    };
    // The first case lists the app twice, and the earlier position 7 wins over 30. Positions 150
    // and 200 show that the rank covers the whole answer up to the limit of 200, not just the
    // leading results. An app that is not there has no rank, which differs from a rank of 0.
    const Case cases[] = {
        {40, {7, 30}, 7},
        {200, {150}, 150},
        {200, {200}, 200},
        {200, {}, std::nullopt},
        {1, {1}, 1},
    };
    for (const Case& c : cases) {
        itunes.setSearchResults(QStringLiteral("notes"), QStringLiteral("us"), resultsWithAppAt(c.count, c.positions));
        const KeywordScanResult result = scan(QStringLiteral("notes"));
        EXPECT_EQ(result.rank, c.rank) << c.count;
        // At most four top apps are kept, and fewer when the answer is shorter: the case with one
        // result gives one.
        EXPECT_EQ(result.topApps.size(), std::min(c.count, 4));
        // Tests that both optionals hold a value, not that the value is above zero; an estimate of
        // 0 would pass.
        EXPECT_TRUE(result.popularity && result.difficulty);
    }
}

TEST_F(ITunesSearchProviderTest, TopAppsAreTheFirstResultsAsTheStoreListsThem)
{
    QJsonArray results = resultsWithAppAt(3, {});
    // The array counts from 0, so this is the result at position 2. toObject() returns a copy,
    // which is why the changed object has to be written back into the array below.
    QJsonObject untitled = results[1].toObject();
    untitled.remove(QStringLiteral("trackName"));
    untitled.remove(QStringLiteral("artistName"));
    results[1] = untitled;
    itunes.setSearchResults(QStringLiteral("notes"), QStringLiteral("de"), results);

    const KeywordScanResult result = scan(QStringLiteral("notes"), QStringLiteral("de"));
    // The two missing names are treated differently: without trackName the title is an empty
    // string, without artistName the developer has no value.
    const QList<TopAppSnapshot> expected{
        {1001, QStringLiteral("Result 1"), QStringLiteral("Developer 1001"), fake::FakeItunes::artworkAddress(1001, 60)},
        {1002, QString(), std::nullopt, fake::FakeItunes::artworkAddress(1002, 60)},
        {1003, QStringLiteral("Result 3"), QStringLiteral("Developer 1003"), fake::FakeItunes::artworkAddress(1003, 60)},
    };
    EXPECT_EQ(result.topApps, expected);
    EXPECT_EQ(result.rank, std::nullopt);
    EXPECT_EQ(result.source, QStringLiteral("itunes-search-heuristic"));
    // Decodes the same JSON apart from the provider and scores it with the same clock, so the
    // whole result, estimates included, is compared without repeating the scoring figures here.
    EXPECT_EQ(result, ITunesSearchProvider::evaluateScan(QStringLiteral("notes"),
                                                          keywords::decodeITunesSearchResponse(
                                                              QJsonDocument(QJsonObject{{"resultCount", 3}, {"results", results}}).toJson())
                                                              .results,
                                                          999, kNow));

    // Nothing found: no rank, no top apps and neither estimate.
    EXPECT_EQ(scan(QStringLiteral("nothing")), KeywordScanResult{});
}

TEST_F(ITunesSearchProviderTest, ATitleSearchListsUpToTwentyTitlesInResultOrder)
{
    QJsonArray results;
    // Of 27 results, numbers 2 and 5 have no title, which leaves 25, still more than the 20
    // allowed. The test thus sees both the skipping and the cut.
    for (int i = 1; i <= 27; ++i) {
        QJsonObject r = fake::FakeItunes::searchResult(i, QStringLiteral("Title %1").arg(i));
        if (i == 2 || i == 5)
            r.remove(QStringLiteral("trackName"));
        results.append(r);
    }
    // The scripted reply ignores the requested limit of 20, so the cut has to be made on the
    // receiving side.
    itunes.server().script(fake::Reply::json(200, QJsonDocument(QJsonObject{{"resultCount", 27}, {"results", results}})));
    const QStringList titles = run(provider.searchTitles(QStringLiteral("photo"), QStringLiteral("fr")));
    QStringList expected;
    // Collects 20 titles while passing over 2 and 5, so the list runs 1, 3, 4, 6 and on to 22.
    // Skipped results do not use up places.
    for (int i = 1; expected.size() < 20; ++i) {
        if (i != 2 && i != 5)
            expected.append(QStringLiteral("Title %1").arg(i));
    }
    EXPECT_EQ(titles, expected);
    // Unlike a scan, a title search sends no lang parameter, and its limit is 20, not the
    // provider's 200.
    EXPECT_EQ(itunes.searches().front().query, (Query{{QStringLiteral("term"), QStringLiteral("photo")},
                                                     {QStringLiteral("entity"), QStringLiteral("software")},
                                                     {QStringLiteral("country"), QStringLiteral("fr")},
                                                     {QStringLiteral("limit"), QStringLiteral("20")}}));
}

TEST_F(ITunesSearchProviderTest, SearchFailuresCarryTheirKindAndStatus)
{
    itunes.failSearch(QStringLiteral("blocked"), 403);
    EXPECT_EQ(errorOf([this] { scan(QStringLiteral("blocked")); }).description(), QStringLiteral("HTTP 403"));
    itunes.failSearch(QStringLiteral("missing"), 404);
    const KeywordProviderError missing =
        errorOf([this] { run(provider.searchTitles(QStringLiteral("missing"), QStringLiteral("us"))); });
    EXPECT_EQ(missing.kind(), KeywordProviderError::Kind::Http);
    EXPECT_EQ(missing.status(), 404);

    // One result of the wrong shape spoils the whole answer; a null rating does not.
    QJsonObject bad = fake::FakeItunes::searchResult(1, QStringLiteral("A"));
    bad.insert(QStringLiteral("userRatingCount"), QStringLiteral("12"));
    // The sound result comes first, so a decoder that stopped at the bad one and kept what it had
    // would be noticed.
    itunes.setSearchResults(QStringLiteral("bad"), QStringLiteral("us"), QJsonArray{fake::FakeItunes::searchResult(2, QStringLiteral("B")), bad});
    EXPECT_EQ(errorOf([this] { scan(QStringLiteral("bad")); }).kind(), KeywordProviderError::Kind::Decoding);
    QJsonObject unrated = fake::FakeItunes::searchResult(1, QStringLiteral("A"));
    unrated.insert(QStringLiteral("averageUserRating"), QJsonValue::Null);
    itunes.setSearchResults(QStringLiteral("fine"), QStringLiteral("us"), QJsonArray{unrated});
    EXPECT_TRUE(scan(QStringLiteral("fine")).popularity);

    itunes.server().script(fake::Reply::dropped());
    EXPECT_EQ(errorOf([this] { scan(QStringLiteral("notes")); }).kind(), KeywordProviderError::Kind::Transport);
}

// The look-up lets the cache answer, and Qt's cache puts its stored copy in place of a server error once that copy is
// stale: the error is what the look-up reports, however late the error's body comes.
TEST_F(ITunesSearchProviderTest, AStaleLookUpReportsTheServersErrorNotItsStoredAnswer)
{
    QTemporaryDir cacheDir;
    // setCache passes ownership to the network manager, so nothing is deleted here. The pointer is
    // kept to reach the stored entry later.
    auto* cache = new SharedUrlCache(cacheDir.path(), SharedUrlCache::kMemoryCapacity, SharedUrlCache::kDiskCapacity);
    network.setCache(cache);
    const QString id = QStringLiteral("com.example.notes");
    // The cache finds entries by URL, so this has to equal the address the provider requests,
    // including the order of its parameters.
    QUrl asked(itunes.origin() + QStringLiteral("/lookup"));
    asked.setQuery(QStringLiteral("bundleId=com.example.notes&country=us"), QUrl::StrictMode);
    itunes.addApp(id, QStringLiteral("us"), {11, QStringLiteral("Notes"), {}, {}, QStringLiteral("https://cdn/100.png")});
    const AppLookupResult found{11, QStringLiteral("https://cdn/100.png")};
    // The error's body comes at once in the first pass and byte by byte in the second: 19 bytes at
    // 3 ms each take about 57 ms, so the status is known well before the body ends.
    for (const std::chrono::milliseconds bodyByteEvery : {std::chrono::milliseconds(0), std::chrono::milliseconds(3)}) {
        SCOPED_TRACE(bodyByteEvery.count());
        // Fills the cache. In the second pass the entry is still expired from the first, so the
        // server is asked again and its good answer replaces it.
        ASSERT_EQ(lookup(id, QStringLiteral("us")), found);
        // A day on, the stored answer is stale, so the server is asked; it is down.
        QNetworkCacheMetaData stored = cache->metaData(asked);
        // Guards the test itself: if the URL above did not match the stored entry, the rest would
        // run without a stale copy and prove nothing.
        ASSERT_TRUE(stored.isValid());
        stored.setExpirationDate(QDateTime::currentDateTimeUtc().addSecs(-60));
        // metaData() returned a copy, so the new expiry takes effect only once it is written back.
        cache->updateMetaData(stored);
        // From here to the end of the loop body, asked means this request count and hides the URL
        // of the same name.
        const qsizetype asked = itunes.server().requestCount();
        itunes.server().script(fake::Reply::text(503, "Service Unavailable").dripping(bodyByteEvery));
        const KeywordProviderError error = lookupError();
        EXPECT_EQ(error.kind(), KeywordProviderError::Kind::Http);
        EXPECT_EQ(error.status(), 503);
        // One request: the server's error was its answer, and nothing was asked again past the cache.
        EXPECT_EQ(itunes.server().requestCount(), asked + 1);
    }
}

TEST_F(ITunesSearchProviderTest, AReScanReachesTheNetworkThoughTheAnswerIsCacheable)
{
    QTemporaryDir cacheDir;
    network.setCache(new SharedUrlCache(cacheDir.path(), SharedUrlCache::kMemoryCapacity, SharedUrlCache::kDiskCapacity));
    itunes.setSearchResults(QStringLiteral("notes"), QStringLiteral("us"), resultsWithAppAt(10, {9}));
    EXPECT_EQ(scan(QStringLiteral("notes")).rank, 9);

    // The app moves from position 9 to 2 under an unchanged request, so an answer from the cache
    // would still show 9.
    itunes.setSearchResults(QStringLiteral("notes"), QStringLiteral("us"), resultsWithAppAt(10, {2}));
    EXPECT_EQ(scan(QStringLiteral("notes")).rank, 2);
    run(provider.searchTitles(QStringLiteral("notes"), QStringLiteral("us")));
    // Repeats the title search exactly. Two scans and two title searches must make four recorded
    // requests; a cached answer would make fewer.
    run(provider.searchTitles(QStringLiteral("notes"), QStringLiteral("us")));
    EXPECT_EQ(itunes.searches().size(), 4);
}

// A country in which nothing reads (a run of Hangul fillers pasted as a code) was sent as it is, percent-encoded,
// and searched in no storefront the user meant. Every request that names a country refuses it before it is sent.
TEST_F(ITunesSearchProviderTest, ARequestWithoutAStorefrontIsRefusedBeforeItIsSent)
{
    QList<testsupport::BlankText> blanks = testsupport::blankTexts();
    blanks.append({"two Hangul fillers", QStringLiteral(u"\u3164\u3164")});
    blanks.append({"nothing", QString()});
    for (const testsupport::BlankText& blank : blanks) {
        SCOPED_TRACE(blank.name);
        const QString country = blank.text;
        // The three calls run before the first check, because the braced list is built in full.
        // They cover scan, look-up and title search, which must refuse with the same sentence.
        for (const KeywordProviderError& error :
             {errorOf([&] { scan(QStringLiteral("notes"), country); }),
              errorOf([&] { lookup(QStringLiteral("com.example.notes"), country); }),
              errorOf([&] { run(provider.searchTitles(QStringLiteral("notes"), country)); })}) {
            EXPECT_EQ(error.description(), QStringLiteral("No storefront country to search in."));
        }
    }
    EXPECT_TRUE(itunes.server().requests().isEmpty());
}

} // namespace
