#include "clients/itunes/ITunesSearchProvider.h"
#include "clients/itunes/KeywordProviderError.h"
#include "support/FakeItunes.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QNetworkAccessManager>

namespace {

using keywords::AppLookupResult;
using keywords::ITunesSearchProvider;
using keywords::KeywordProviderError;
using testsupport::run;

class ITunesSearchProviderTest : public ::testing::Test {
protected:
    void SetUp() override { qputenv("QUORVIX_ITUNES_ORIGIN", itunes.origin().toUtf8()); }
    void TearDown() override { qunsetenv("QUORVIX_ITUNES_ORIGIN"); }

    std::optional<AppLookupResult> lookup(const QString& bundleId, const QString& country)
    {
        return run(provider.lookupApp(bundleId, country));
    }

    KeywordProviderError lookupError()
    {
        try {
            lookup(QStringLiteral("com.example.notes"), QStringLiteral("us"));
        } catch (const KeywordProviderError& error) {
            return error;
        }
        ADD_FAILURE() << "the look-up should have failed";
        return KeywordProviderError::httpStatus(0);
    }

    fake::FakeItunes itunes;
    QNetworkAccessManager network;
    ITunesSearchProvider provider{&network, 200};
};

TEST_F(ITunesSearchProviderTest, SendsOneGetWithTheBundleIdAndCountryUnchanged)
{
    const QString oddId = QStringLiteral("com.example.a+b&c=d \u00E9");
    lookup(oddId, QStringLiteral("gb"));

    const QList<fake::RecordedRequest> lookups = itunes.lookups();
    ASSERT_EQ(lookups.size(), 1);
    const fake::RecordedRequest& request = lookups.front();
    EXPECT_EQ(request.method, "GET");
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
    itunes.addApp(id, QStringLiteral("de"), {11, QStringLiteral("Notes"), QStringLiteral("Maker"),
                                             QStringLiteral("https://cdn/60.png"), QStringLiteral("https://cdn/100.png")});
    itunes.addApp(id, QStringLiteral("de"), {22, QStringLiteral("Other"), {}, {}, QStringLiteral("https://cdn/x.png")});
    itunes.addApp(id, QStringLiteral("fr"), {33, QStringLiteral("Notes FR"), {}, QStringLiteral("https://cdn/fr60.png"), {}});
    itunes.addApp(id, QStringLiteral("jp"), {44, QStringLiteral("Notes JP"), {}, {}, {}});

    EXPECT_EQ(lookup(id, QStringLiteral("de")), (AppLookupResult{11, QStringLiteral("https://cdn/100.png")}));
    EXPECT_EQ(lookup(id, QStringLiteral("fr")), (AppLookupResult{33, QStringLiteral("https://cdn/fr60.png")}));
    EXPECT_EQ(lookup(id, QStringLiteral("jp")), (AppLookupResult{44, std::nullopt}));
    EXPECT_EQ(lookup(id, QStringLiteral("us")), std::nullopt);
    EXPECT_EQ(lookup(QStringLiteral("com.example.unknown"), QStringLiteral("de")), std::nullopt);
}

TEST_F(ITunesSearchProviderTest, AnEmptyResultListIsNoneWhateverTheCountSays)
{
    itunes.server().script(fake::Reply::json(200, QByteArray("{\"resultCount\":1,\"results\":[]}")));
    EXPECT_EQ(lookup(QStringLiteral("com.example.notes"), QStringLiteral("us")), std::nullopt);
}

TEST_F(ITunesSearchProviderTest, StatusesOutsideTwoHundredsAreHttpErrorsWithoutTheBody)
{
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
    EXPECT_FALSE(error.detail().isEmpty());
    EXPECT_EQ(error.description(), QStringLiteral("Network: ") + error.detail());
}

TEST_F(ITunesSearchProviderTest, AnAnswerThatDoesNotDecodeFailsWhole)
{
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
    itunes.server().script(fake::Reply::json(
        200, QByteArray("{\"resultCount\":1,\"results\":[{\"trackId\":5,\"averageUserRating\":null,"
                        "\"artworkUrl100\":null,\"artworkUrl60\":\"https://cdn/60.png\",\"price\":0.99,"
                        "\"genres\":[\"Utilities\"]}]}")));
    EXPECT_EQ(lookup(QStringLiteral("com.example.notes"), QStringLiteral("us")),
              (AppLookupResult{5, QStringLiteral("https://cdn/60.png")}));
}

} // namespace
