/*
 * Pins how version strings are read and ordered, how feed JSON becomes a release or an error text,
 * and how that release is judged against the running version. The tests call the free functions of
 * update directly, with no network and no event loop. Text goes through parseVersion or parseFeed
 * first, a parsed release then goes to judge, and message turns the outcome into the exact
 * sentence checked here.
 */
#include "platform/update/UpdateFeed.h"

#include "support/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>

namespace {

TEST(UpdateFeedTest, ComparesVersionsNumerically)
{
    struct Case {
        const char* a;
        const char* b;
        int expected;
    };
    // Missing parts count as zero, so 1.2 equals 1.2.0, and parts compare as numbers, so 1.10
    // beats 1.9 where plain text order would not. Outer spaces are ignored.
    const Case cases[] = {{"1.10", "1.9", 1}, {"1.2", "1.2.0", 0}, {"0.1.0", "0.1.1", -1},
                          {"2", "1.99.99", 1}, {" 1.0 ", "1", 0}};
    for (const Case& c : cases) {
        const auto a = update::parseVersion(QString::fromLatin1(c.a));
        const auto b = update::parseVersion(QString::fromLatin1(c.b));
        ASSERT_TRUE(a && b) << c.a << " " << c.b;
        EXPECT_EQ(update::compareVersions(*a, *b), c.expected) << c.a << " vs " << c.b;
    }
    for (const char* bad : {"", "1.", ".1", "1..2", "v1.2", "1.2-beta", "1,2"})
        EXPECT_FALSE(update::parseVersion(QString::fromLatin1(bad))) << bad;
}

// A version is at most four numbers of at most nine digits; anything longer is refused as it is read, so no window
// ever shows it.
TEST(UpdateFeedTest, AVersionIsBoundedInPartsAndDigits)
{
    QString longVersion;
    // The loop stops at 404 characters and the zero makes 405, which is 203 one-digit parts. Every
    // part is short enough, so only the number of parts can refuse it.
    while (longVersion.size() < 403)
        longVersion += QStringLiteral("1.");
    longVersion += u'0';
    const struct {
        QString text;
        bool valid;
    } cases[] = {
        {QStringLiteral("1.2.3.4"), true},
        {QStringLiteral("123456789.0.0"), true},
        {QStringLiteral("1.2.3.4.5"), false},
        {QStringLiteral("1234567890.0"), false},
        {longVersion, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(update::parseVersion(c.text).has_value(), c.valid) << c.text.left(40).toStdString();
        QString error;
        // The download page is valid in every case, so the version alone decides whether the feed
        // is accepted.
        const QByteArray feed = QJsonDocument(QJsonObject{{"version", c.text}, {"downloadPage", "https://example.org/q"}})
                                    .toJson(QJsonDocument::Compact);
        EXPECT_EQ(update::parseFeed(feed, &error).has_value(), c.valid) << c.text.left(40).toStdString();
        EXPECT_EQ(error, c.valid ? QString() : QStringLiteral("the update feed names no valid version."));
    }
}

TEST(UpdateFeedTest, ReadsAFeedAndRefusesWhatIsNotOne)
{
    QString error;
    const auto release = update::parseFeed(R"({"version":"1.4.0","downloadPage":"https://example.org/q"})", &error);
    ASSERT_TRUE(release);
    EXPECT_EQ(release->version, QStringLiteral("1.4.0"));
    EXPECT_EQ(release->downloadPage, QUrl("https://example.org/q"));

    // The last entry needs the j delimiter because its text contains a bracket followed by a
    // quote, which would end a plain raw string early.
    const char* broken[] = {
        "not json",
        R"({"downloadPage":"https://example.org/q"})",
        R"({"version":"latest","downloadPage":"https://example.org/q"})",
        R"({"version":"1.4.0"})",
        R"({"version":"1.4.0","downloadPage":"file:///etc/passwd"})",
        R"j({"version":"1.4.0","downloadPage":"javascript:alert(1)"})j",
    };
    for (const char* json : broken) {
        // Cleared each time, so the message checked below comes from this feed and not the one
        // before.
        error.clear();
        EXPECT_FALSE(update::parseFeed(json, &error)) << json;
        EXPECT_FALSE(error.isEmpty()) << json;
    }
}

TEST(UpdateFeedTest, JudgesTheRunningVersionAndSaysSo)
{
    const update::Release release{QStringLiteral("1.4.0"), QUrl("https://example.org/q")};
    const auto newer = update::judge(release, QStringLiteral("1.3.9"));
    ASSERT_TRUE(std::holds_alternative<update::NewerAvailable>(newer));
    EXPECT_EQ(update::message(newer), QStringLiteral("Quorvix 1.4.0 is available. You have version 1.3.9."));
    EXPECT_EQ(update::message(update::judge(release, QStringLiteral("1.4.0"))),
              QStringLiteral("Quorvix 1.4.0 is the newest version."));
    // A running version ahead of the feed, 1.5 against 1.4.0, also counts as up to date.
    EXPECT_TRUE(std::holds_alternative<update::UpToDate>(update::judge(release, QStringLiteral("1.5"))));
    EXPECT_EQ(update::message(update::ManagedBySystem{}),
              QStringLiteral("This build of Quorvix is updated by your system's package manager."));
}

} // namespace
