#include "clients/play/PlayAPIError.h"
#include "clients/play/PlayWire.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

template <typename Read>
std::optional<PlayAPIError> decodingFailure(Read read)
{
    try {
        read();
    } catch (const PlayAPIError& e) {
        return e;
    }
    return std::nullopt;
}

TEST(PlayWireTest, ListingsListsAreReadLeniently)
{
    struct Case {
        const char* name;
        const char* body;
        QList<PlayListing> listings;
    };
    const Case cases[] = {
        {"no listings key", R"({"kind":"androidpublisher#listingsListResponse"})", {}},
        {"null listings", R"({"listings":null})", {}},
        {"order kept, missing texts empty, no language dropped",
         R"({"listings":[{"language":"fr-FR","title":"Bonjour"},{"title":"orphan"},)"
         R"({"language":"de-DE","title":"Hallo","shortDescription":"s","fullDescription":"f","video":"v","x":1}]})",
         {{QStringLiteral("fr-FR"), QStringLiteral("Bonjour"), {}, {}, {}},
          {QStringLiteral("de-DE"), QStringLiteral("Hallo"), QStringLiteral("s"), QStringLiteral("f"), QStringLiteral("v")}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(playwire::readListings(c.body), c.listings) << c.name;

    for (const char* bad : {"", "[]", "not json", R"({"listings":{}})", R"({"listings":[1]})",
                            R"({"listings":[{"language":5}]})"}) {
        const auto failure = decodingFailure([&] { playwire::readListings(bad); });
        ASSERT_TRUE(failure) << bad;
        EXPECT_EQ(failure->kind(), PlayAPIError::Kind::decoding);
        EXPECT_TRUE(failure->description().startsWith(QStringLiteral("Decoding: "))) << bad;
    }
}

// A megabyte where a title belongs is a damaged answer: refused with the field named, at the bound and past it.
TEST(PlayWireTest, ATitleFarLongerThanAnyStoreTakesIsRefusedByName)
{
    const auto body = [](qsizetype length) {
        const QJsonObject listing{{"language", "de-DE"}, {"title", QString(length, u't')}};
        return QJsonDocument(QJsonObject{{"listings", QJsonArray{listing}}}).toJson(QJsonDocument::Compact);
    };
    EXPECT_EQ(playwire::readListings(body(4096)).first().title.size(), 4096);
    const auto failure = decodingFailure([&] { playwire::readListings(body(1 << 20)); });
    ASSERT_TRUE(failure);
    EXPECT_EQ(failure->kind(), PlayAPIError::Kind::decoding);
    EXPECT_EQ(failure->description(),
              QStringLiteral("Decoding: The title (\"title\") is 1048576 characters long; at most 4096 are taken."));
}

TEST(PlayWireTest, EchoedListingAndEditResource)
{
    const PlayListing echoed = playwire::readEchoedListing(R"({"title":"T"})", QStringLiteral("ja-JP"));
    EXPECT_EQ(echoed, (PlayListing{QStringLiteral("ja-JP"), QStringLiteral("T"), {}, {}, {}}));
    EXPECT_EQ(playwire::readEchoedListing(R"({"language":"ja","video":"https://v"})", QStringLiteral("ja-JP")),
              (PlayListing{QStringLiteral("ja"), {}, {}, {}, QStringLiteral("https://v")}));

    const PlayEdit edit = playwire::readEdit(R"({"id":"123","expiryTimeSeconds":"1700003600"})");
    EXPECT_EQ(edit.id, QStringLiteral("123"));
    EXPECT_TRUE(decodingFailure([] { playwire::readEdit(R"({"expiryTimeSeconds":"1"})"); }));
    EXPECT_TRUE(decodingFailure([] { playwire::readEdit(R"({"id":123})"); }));
    EXPECT_TRUE(decodingFailure([] { playwire::readEdit("<html>"); }));
}

TEST(PlayWireTest, UpdateBodyLeavesOutOnlyAnEmptyVideo)
{
    const auto body = [](const PlayListing& l) { return QJsonDocument::fromJson(playwire::listingBody(l)).object(); };
    const QJsonObject withoutVideo = body({QStringLiteral("en-US"), QString(), QStringLiteral("s"), QStringLiteral("f"), {}});
    EXPECT_EQ(withoutVideo, (QJsonObject{{QStringLiteral("language"), QStringLiteral("en-US")},
                                         {QStringLiteral("title"), QString()},
                                         {QStringLiteral("shortDescription"), QStringLiteral("s")},
                                         {QStringLiteral("fullDescription"), QStringLiteral("f")}}));
    EXPECT_EQ(body({QStringLiteral("en-US"), {}, {}, {}, QStringLiteral("https://y/v")}).value(QStringLiteral("video")),
              QStringLiteral("https://y/v"));
}

TEST(PlayWireTest, ErrorTexts)
{
    // 500 user-perceived characters, each two UTF-16 units here, then more.
    const QString accented = QString(QStringLiteral("e\u0301")).repeated(600);
    const PlayAPIError long500 = PlayAPIError::http(500, accented);
    EXPECT_EQ(long500.description(), QStringLiteral("HTTP 500: ") + accented.left(998) + QChar(0x2026));
    EXPECT_EQ(long500.detail(), accented);
    EXPECT_EQ(PlayAPIError::fromAnswer(400, "\xff\xfe").description(), QStringLiteral("HTTP 400: "));
    EXPECT_EQ(PlayAPIError::transport(QStringLiteral("Connection refused")).description(),
              QStringLiteral("Network: Connection refused"));
    EXPECT_EQ(PlayAPIError::decoding(QStringLiteral("Bad.")).description(), QStringLiteral("Decoding: Bad."));
}

} // namespace
