#include "model/records/AppRecord.h"
#include "nav/StoreLinks.h"

#include <QUrlQuery>

#include <gtest/gtest.h>

namespace {

AppRecord app(const QString& ascId, std::optional<qint64> trackId, std::optional<QString> package,
              Storefront store = Storefront::appStore)
{
    return AppRecord(ascId, QStringLiteral("com.example.app"), QStringLiteral("App"), QStringLiteral("en-US"),
                     std::nullopt, trackId, store, package, QDateTime::currentDateTimeUtc());
}

struct ConsoleCase {
    const char* ascId;
    const char* expected;  // empty: no address
};

// Names the case in the test list by its id rather than by its bytes.
void PrintTo(const ConsoleCase& c, std::ostream* os)
{
    *os << '"' << c.ascId << '"';
}

class AppStoreConnectAddress : public ::testing::TestWithParam<ConsoleCase> {};

TEST_P(AppStoreConnectAddress, KeepsTheIdOneSegmentOfThePath)
{
    const ConsoleCase c = GetParam();
    const std::optional<QUrl> url = storelinks::appStoreConnectURL(app(QString::fromUtf8(c.ascId), {}, {}));
    if (*c.expected == 0) {
        EXPECT_FALSE(url.has_value());
        return;
    }
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(url->toString(QUrl::FullyEncoded), QString::fromUtf8(c.expected));
    EXPECT_TRUE(url->query().isEmpty());
    EXPECT_TRUE(url->fragment().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Ids, AppStoreConnectAddress,
    ::testing::Values(
        ConsoleCase{"1234567890", "https://appstoreconnect.apple.com/apps/1234567890/distribution/info"},
        ConsoleCase{"12/../34", "https://appstoreconnect.apple.com/apps/12%2F..%2F34/distribution/info"},
        ConsoleCase{"1?x=2#top", "https://appstoreconnect.apple.com/apps/1%3Fx%3D2%23top/distribution/info"},
        ConsoleCase{"a b%20c", "https://appstoreconnect.apple.com/apps/a%20b%2520c/distribution/info"},
        ConsoleCase{"é", "https://appstoreconnect.apple.com/apps/%C3%A9/distribution/info"},
        ConsoleCase{"..", ""}, ConsoleCase{"", ""}));

class PlayAddresses : public ::testing::TestWithParam<const char*> {};

// Whatever the package name holds, it comes back whole as the one value of its query item.
TEST_P(PlayAddresses, CarryThePackageAsOneQueryValue)
{
    const QString package = QString::fromUtf8(GetParam());
    const AppRecord play = app(package, {}, package, Storefront::playStore);
    const std::optional<QUrl> console = storelinks::playConsoleURL(play);
    const std::optional<QUrl> listing = storelinks::playListingURL(play);
    ASSERT_TRUE(console && listing);
    EXPECT_EQ(console->host(), "play.google.com");
    EXPECT_EQ(console->path(), "/console/u/0/developers/-/app-list");
    EXPECT_EQ(listing->path(), "/store/apps/details");
    for (const auto& [url, key] : {std::pair{*console, "search"}, std::pair{*listing, "id"}}) {
        const QUrlQuery query(url);
        ASSERT_EQ(query.queryItems(QUrl::FullyDecoded).size(), 1) << url.toString().toStdString();
        EXPECT_EQ(query.queryItemValue(QString::fromLatin1(key), QUrl::FullyDecoded), package);
        EXPECT_TRUE(url.fragment().isEmpty());
        // A "+" would read as a space on the server side.
        EXPECT_FALSE(url.query(QUrl::FullyEncoded).contains(u'+'));
    }
}

INSTANTIATE_TEST_SUITE_P(Packages, PlayAddresses,
                         ::testing::Values("com.example.myapp", "com.example&evil=1", "a+b c#frag", "x%41y",
                                           "com.exämple/app?q"));

TEST(StoreLinks, ListingAndPlayAddressesNeedTheirValue)
{
    EXPECT_EQ(storelinks::appStoreListingURL(app("1", 6440000001, {}))->toString(),
              "https://apps.apple.com/app/id6440000001");
    EXPECT_FALSE(storelinks::appStoreListingURL(app("1", std::nullopt, {})));
    EXPECT_FALSE(storelinks::playConsoleURL(app("1", {}, std::nullopt, Storefront::playStore)));
    EXPECT_FALSE(storelinks::playListingURL(app("1", {}, QString(), Storefront::playStore)));
}

} // namespace
