#include "clients/asc/ASCError.h"
#include "clients/asc/ASCResourceReader.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QTimeZone>

namespace {

QByteArray listOf(const QByteArray& attributes, const QByteArray& extra = {})
{
    return R"({"data":[{"type":"x","id":"1","attributes":)" + attributes + "}]" + extra + "}";
}

QString decodingError(const std::function<void()>& read)
{
    try {
        read();
    } catch (const ASCError& e) {
        EXPECT_EQ(e.kind(), ASCError::Kind::decoding);
        return e.description();
    }
    return QStringLiteral("(no error)");
}

TEST(ASCResourceReaderTest, AppsTakeTheirDefaults)
{
    const auto page = asc::readApps(R"({"data":[
        {"type":"apps","id":"1","attributes":{"name":"Only name"}},
        {"type":"apps","id":"2","attributes":{"name":"N","bundleId":"b.id","primaryLocale":"de-DE","sku":"S"}}]})");
    ASSERT_EQ(page.items.size(), 2);
    EXPECT_EQ(page.items[0],
              (ASCApp{QStringLiteral("1"), {}, QStringLiteral("Only name"), QStringLiteral("en-US"), {}}));
    EXPECT_EQ(page.items[1],
              (ASCApp{QStringLiteral("2"), QStringLiteral("b.id"), QStringLiteral("N"), QStringLiteral("de-DE"),
                      QStringLiteral("S")}));
    EXPECT_TRUE(page.next.isEmpty());
}

TEST(ASCResourceReaderTest, RecordsCompareAndHashOverEveryField)
{
    const auto page = asc::readAppStoreVersions(R"({"data":[
        {"type":"v","id":"1","attributes":{"versionString":"1.0","createdDate":"2024-01-01T00:00:00Z"}},
        {"type":"v","id":"1","attributes":{"versionString":"1.0","createdDate":"2024-01-01T00:00:00Z"}},
        {"type":"v","id":"1","attributes":{"versionString":"1.0","createdDate":"2024-01-01T00:00:01Z"}}]})");
    EXPECT_EQ(page.items[0], page.items[1]);
    EXPECT_NE(page.items[0], page.items[2]);
    EXPECT_EQ(QSet<ASCAppStoreVersion>(page.items.begin(), page.items.end()).size(), 2);
}

TEST(ASCResourceReaderTest, AppInfoStatePrefersStateOverAppStoreState)
{
    struct Case {
        QByteArray attributes;
        std::optional<QString> state;
    };
    const Case cases[] = {
        {R"({"state":"A","appStoreState":"B"})", QStringLiteral("A")},
        {R"({"appStoreState":"B"})", QStringLiteral("B")},
        {R"({"state":null,"appStoreState":"B"})", QStringLiteral("B")},
        {R"({})", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto infos = asc::readAppInfos(listOf(c.attributes)).items;
        const auto versions = asc::readAppStoreVersions(listOf(c.attributes)).items;
        ASSERT_EQ(infos.size(), 1);
        ASSERT_EQ(versions.size(), 1);
        EXPECT_EQ(infos.front().state, c.state) << c.attributes.constData();
        EXPECT_EQ(versions.front().state, c.state) << c.attributes.constData();
    }
}

TEST(ASCResourceReaderTest, LocalizationsReadNullAndMissingAlike)
{
    const auto info = asc::readAppInfoLocalizations(listOf(R"({"name":"T","subtitle":null})")).items.value(0);
    EXPECT_EQ(info, (ASCAppInfoLocalization{QStringLiteral("1"), {}, QStringLiteral("T"), {}, {}}));

    const auto version
        = asc::readAppStoreVersionLocalizations(
              listOf(R"({"locale":"fr-FR","description":"D","keywords":"a,b","marketingUrl":null,"promotionalText":"",)"
                     R"("supportUrl":"https://s","whatsNew":null})"))
              .items.value(0);
    EXPECT_EQ(version.locale, QStringLiteral("fr-FR"));
    EXPECT_EQ(version.description, QStringLiteral("D"));
    EXPECT_EQ(version.keywords, QStringLiteral("a,b"));
    EXPECT_EQ(version.marketingUrl, std::nullopt);
    EXPECT_EQ(version.promotionalText, QString());
    EXPECT_EQ(version.supportUrl, QStringLiteral("https://s"));
    EXPECT_EQ(version.whatsNew, std::nullopt);
}

TEST(ASCResourceReaderTest, CreatedDateIsAnInternetDateTimeWithOrWithoutFraction)
{
    const QDateTime instant(QDate(2024, 5, 1), QTime(17, 0), QTimeZone::utc());
    struct Case {
        const char* text;
        std::optional<QDateTime> date;
    };
    const Case cases[] = {
        {"2024-05-01T10:00:00.000-07:00", instant},
        {"2024-05-01T10:00:00-07:00", instant}, // the service writes whole seconds
        {"2024-05-01T17:00:00Z", instant},
        {"2024-05-01T17:00:00.250Z", instant.addMSecs(250)},
        {"2024-05-01T17:00:00.1239Z", instant.addMSecs(123)},
        {"2024-05-01T19:30:00+0230", instant},
        {"2024-01-01T01:01:01-01:00", QDateTime(QDate(2024, 1, 1), QTime(2, 1, 1), QTimeZone::utc())},
        {"2024-05-01T17:00:00", std::nullopt}, // no zone
        {"2024-05-01 17:00:00Z", std::nullopt},
        {"2024-02-30T17:00:00Z", std::nullopt},
        {"2024-05-01T24:00:00Z", std::nullopt},
        {"2024-05-01T17:00:00.Z", std::nullopt},
        {"yesterday", std::nullopt},
    };
    for (const Case& c : cases) {
        const QByteArray body = listOf(R"({"createdDate":")" + QByteArray(c.text) + "\"}");
        EXPECT_EQ(asc::readAppStoreVersions(body).items.value(0).createdDate, c.date) << c.text;
    }
    EXPECT_EQ(asc::readAppStoreVersions(listOf("{}")).items.value(0).createdDate, std::nullopt);
}

TEST(ASCResourceReaderTest, NextPageLinkIsRead)
{
    EXPECT_EQ(asc::readApps(listOf("{}", R"(,"links":{"self":"s","next":"https://h/v1/apps?cursor=Mg"})")).next,
              QStringLiteral("https://h/v1/apps?cursor=Mg"));
    EXPECT_TRUE(asc::readApps(listOf("{}", R"(,"links":{"self":"s","next":null})")).next.isEmpty());
    EXPECT_TRUE(asc::readApps(R"({"data":[]})").items.isEmpty());
}

TEST(ASCResourceReaderTest, DocumentsThatDoNotReadAreDecodingErrors)
{
    struct Case {
        QByteArray body;
        const char* text;
    };
    const Case cases[] = {
        {"{}", "Decoding: data is missing or not a list"},
        {"[]", "Decoding: the answer is not a JSON object"},
        {"", "Decoding: the answer is not JSON (illegal value at offset 0)"},
        {listOf(R"({"name":3})"), "Decoding: data[0].attributes.name is not a text"},
        {R"({"data":[{"type":"apps","attributes":{}}]})", "Decoding: data[0].id is missing or not a text"},
        {R"({"data":[{"id":"1","attributes":{}}]})", "Decoding: data[0].type is missing or not a text"},
        {R"({"data":[{"id":"1","type":"apps"}]})", "Decoding: data[0].attributes is missing or not an object"},
        {listOf("{}", R"(,"links":{"next":7})"), "Decoding: links.next is not a text"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(decodingError([&] { asc::readApps(c.body); }), QString::fromUtf8(c.text)) << c.body.constData();
    EXPECT_EQ(decodingError([] { asc::readCreatedAppStoreVersion(R"({"errors":[]})"); }),
              QStringLiteral("Decoding: data is missing"));
}

} // namespace
