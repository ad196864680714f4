/*
 * Drives an UpdaterController through whole checks against a scripted loopback HTTP server and
 * compares what it reports. Each test builds a controller, waits until it can check, starts a
 * check and waits for the result that the fixture's slot stores. The fixture keeps only the latest
 * result, so a test that runs several checks must reset it before each one. Outcomes are mostly
 * compared as the final sentence from update::message, so a change of wording there fails these
 * tests.
 */
#include "platform/update/UpdaterController.h"
#include "platform/http/SharedUrlCache.h"
#include "support/FakeHttpServer.h"
#include "support/Wait.h"

#include <QAbstractNetworkCache>
#include <QNetworkAccessManager>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace {

using testsupport::waitUntil;

// The network manager and server are members, so they outlive the controller, which each test
// holds as a local. The slots write into result and flags through the captured fixture pointer.
class UpdaterControllerTest : public ::testing::Test {
protected:
    QNetworkAccessManager network;
    fake::FakeHttpServer server;
    std::optional<update::CheckResult> result;
    QList<bool> flags;

    std::unique_ptr<UpdaterController> make(const QUrl& feed, const QString& version = QStringLiteral("1.3.0"))
    {
        // Signals are connected right after construction, before the event loop can run again, so
        // the first change to true is recorded in flags too. The controller is also the context
        // object, so the connections end with it.
        auto updater = std::make_unique<UpdaterController>(&network, feed, version);
        QObject::connect(updater.get(), &UpdaterController::checkFinished, updater.get(),
                         [this](const update::CheckResult& r) { result = r; });
        QObject::connect(updater.get(), &UpdaterController::canCheckForUpdatesChanged, updater.get(),
                         [this](bool canCheck) { flags.append(canCheck); });
        return updater;
    }
    QUrl feed() const { return QUrl(server.origin() + QStringLiteral("/feed.json")); }
};

TEST_F(UpdaterControllerTest, CannotCheckUntilStartedThenSaysThePackageManagerUpdatesThisBuild)
{
    // An empty feed address stands for a build that the system's package manager updates.
    auto updater = make(QUrl());
    EXPECT_FALSE(updater->canCheckForUpdates());
    updater->checkForUpdates();  // not started yet: ignored
    ASSERT_TRUE(waitUntil([&] { return updater->canCheckForUpdates(); }));
    // The early call must be dropped, not held back and run once the controller has started.
    EXPECT_FALSE(result);

    updater->checkForUpdates();
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_TRUE(std::holds_alternative<update::ManagedBySystem>(*result));
    // True on starting, false while the check runs, true again when it ends. The ignored early
    // call must add nothing to this list.
    EXPECT_EQ(flags, (QList<bool>{true, false, true}));
}

TEST_F(UpdaterControllerTest, TellsOfANewerVersionFromTheFeed)
{
    server.route("GET", "/feed.json", [](const fake::RecordedRequest&) {
        return fake::Reply::json(200, QByteArray(R"({"version":"1.4.0","downloadPage":"https://example.org/get"})"));
    });
    auto updater = make(feed());
    ASSERT_TRUE(waitUntil([&] { return updater->canCheckForUpdates(); }));
    updater->checkForUpdates();
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    // get_if gives null when the result holds another outcome, so the assertion has to come before
    // the fields are read.
    const auto* newer = std::get_if<update::NewerAvailable>(&*result);
    ASSERT_TRUE(newer);
    EXPECT_EQ(newer->latest, QStringLiteral("1.4.0"));
    EXPECT_EQ(newer->downloadPage, QUrl("https://example.org/get"));
    EXPECT_TRUE(updater->canCheckForUpdates());
}

TEST_F(UpdaterControllerTest, NoSecondCheckWhileOneRuns)
{
    // The 300 ms delay keeps the first check running while the second call is made.
    server.route("GET", "/feed.json", [](const fake::RecordedRequest&) {
        return fake::Reply::json(200, QByteArray(R"({"version":"1.3.0","downloadPage":"https://example.org/get"})"))
            .after(std::chrono::milliseconds(300));
    });
    auto updater = make(feed());
    ASSERT_TRUE(waitUntil([&] { return updater->canCheckForUpdates(); }));
    updater->checkForUpdates();
    // Read without waiting, so the flag has to drop inside checkForUpdates itself. If it dropped
    // later, the second call could slip through and the server would count two requests.
    EXPECT_FALSE(updater->canCheckForUpdates());
    updater->checkForUpdates();
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_TRUE(std::holds_alternative<update::UpToDate>(*result));
    EXPECT_EQ(server.requestCount(), 1);
}

TEST_F(UpdaterControllerTest, FailuresAreReportedNotSwallowed)
{
    // A null expected text means that only the kind of outcome is checked, as for the dropped
    // connection.
    struct Case {
        fake::Reply reply;
        const char* expected;
    };
    // A failed answer names its status and what its body says, as every HTTP error of the program does; it is never
    // read as a feed, whatever it holds.
    const Case cases[] = {
        {fake::Reply::text(500, "down"), "Couldn't check for updates: the update feed answered HTTP 500: down"},
        {fake::Reply::text(500, ""), "Couldn't check for updates: the update feed answered HTTP 500."},
        {fake::Reply::json(500, QByteArray(R"({"version":"9.9.9","downloadPage":"https://example.org/get"})")),
         "Couldn't check for updates: the update feed answered HTTP 500: "
         "{\"version\":\"9.9.9\",\"downloadPage\":\"https://example.org/get\"}"},
        {fake::Reply::json(503, QByteArray(R"({"error":{"message":"feed store is down"}})")),
         "Couldn't check for updates: the update feed answered HTTP 503: feed store is down"},
        {fake::Reply::text(502, "<html><head><title>502 Bad Gateway</title></head><body>x</body></html>"),
         "Couldn't check for updates: the update feed answered HTTP 502: 502 Bad Gateway"},
        {fake::Reply::json(200, QByteArray("{}")),
         "Couldn't check for updates: the update feed names no valid version."},
        // A feed is a few lines; a larger answer is not read.
        {fake::Reply::json(200, QByteArray(R"({"version":"1.4.0","pad":")") + QByteArray(70 * 1024, 'x') + "\"}"),
         "Couldn't check for updates: The answer is larger than 64 KiB, so it was not read."},
        {fake::Reply::dropped(), nullptr},
    };
    // The detail after the status depends on the body: plain text as it stands, the message inside
    // a JSON error object, or the title of an HTML page. An empty body leaves just the status and
    // a full stop. The oversized feed carries 70 * 1024 = 71,680 padding bytes, past the limit of
    // 65,536.
    for (const Case& c : cases) {
        server.script(c.reply);
        auto updater = make(feed());
        ASSERT_TRUE(waitUntil([&] { return updater->canCheckForUpdates(); }));
        // Without this the wait below would end at once on the previous case's result.
        result.reset();
        updater->checkForUpdates();
        ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
        ASSERT_TRUE(std::holds_alternative<update::CheckFailed>(*result));
        if (c.expected) {
            EXPECT_EQ(update::message(*result), QString::fromUtf8(c.expected));
        }
        // A failure must leave the controller ready for another try.
        EXPECT_TRUE(updater->canCheckForUpdates());
    }
}

// The program's network keeps an HTTP cache; a check still reports what the feed answered to that check, never
// an answer it gave an earlier one, whatever the answers say about caching.
TEST_F(UpdaterControllerTest, EveryCheckReportsWhatTheFeedAnsweredToIt)
{
    QTemporaryDir cacheFolder;
    // The network manager takes ownership of the cache, so nothing here deletes it.
    network.setCache(new SharedUrlCache(cacheFolder.path(), SharedUrlCache::kMemoryCapacity,
                                        SharedUrlCache::kDiskCapacity));
    const QByteArray newer = R"({"version":"9.9.9","downloadPage":"https://example.org/get"})";
    // Made as cacheable as possible: an hour of freshness plus both validators. A check that
    // honoured the cache could repeat this answer without asking, or ask conditionally.
    const auto ok = [&newer] {
        return fake::Reply::json(200, newer)
            .withHeader("Last-Modified", "Mon, 14 Dec 2026 10:00:00 GMT")
            .withHeader("ETag", "\"feed-1\"")
            .withHeader("Cache-Control", "max-age=3600");
    };
    const auto down = [] {
        return fake::Reply::text(500, "<html><body><h1>500 Internal Server Error</h1></body></html>")
            .withHeader("Content-Type", "text/html");
    };
    // Answers and sentences pair up by index, so both lists of a sequence need the same length.
    // The 304 counts as a failure, because a check that sent no condition has no earlier answer to
    // fall back on.
    const struct {
        const char* name;
        QList<fake::Reply> answers;
        QStringList said;
    } sequences[] = {
        {"a failure after a newer version",
         {ok(), down(), down()},
         {"Quorvix 9.9.9 is available. You have version 1.3.0.",
          "Couldn't check for updates: the update feed answered HTTP 500: 500 Internal Server Error",
          "Couldn't check for updates: the update feed answered HTTP 500: 500 Internal Server Error"}},
        {"a newer version after a failure",
         {down(), ok(), down(), ok()},
         {"Couldn't check for updates: the update feed answered HTTP 500: 500 Internal Server Error",
          "Quorvix 9.9.9 is available. You have version 1.3.0.",
          "Couldn't check for updates: the update feed answered HTTP 500: 500 Internal Server Error",
          "Quorvix 9.9.9 is available. You have version 1.3.0."}},
        {"a not-modified answer",
         {ok(), fake::Reply(304).withHeader("ETag", "\"feed-1\"")},
         {"Quorvix 9.9.9 is available. You have version 1.3.0.",
          "Couldn't check for updates: the update feed answered HTTP 304."}},
    };
    for (const auto& sequence : sequences) {
        SCOPED_TRACE(sequence.name);
        // Each sequence starts with an empty cache, so an answer stored by the one before cannot
        // affect it.
        network.cache()->clear();
        auto updater = make(feed());
        ASSERT_TRUE(waitUntil([&] { return updater->canCheckForUpdates(); }));
        // The server's count runs on across sequences. The first makes three requests, so the
        // second starts from 3 and expects 4 after its first check.
        const qsizetype before = server.requestCount();
        for (qsizetype i = 0; i < sequence.answers.size(); ++i) {
            server.script(sequence.answers[i]);
            result.reset();
            updater->checkForUpdates();
            ASSERT_TRUE(waitUntil([&] { return result.has_value(); })) << "check " << i + 1;
            EXPECT_EQ(update::message(*result), sequence.said[i]) << "check " << i + 1;
            // Exactly one more request per check shows that the answer came from the server and
            // not from the cache.
            EXPECT_EQ(server.requestCount(), before + i + 1) << "check " << i + 1;
        }
        // Asked for afresh each time: nothing the program sends lets a cache answer for the feed.
        for (const fake::RecordedRequest& request : server.requests()) {
            EXPECT_TRUE(request.header("If-None-Match").isEmpty());
            EXPECT_TRUE(request.header("If-Modified-Since").isEmpty());
        }
    }
}

TEST_F(UpdaterControllerTest, AFeedThatIsNotAWebAddressIsNeverFetched)
{
    // Such an address does not stop the controller from starting; the refusal arrives as the
    // result of a check.
    auto updater = make(QUrl("file:///etc/hostname"));
    ASSERT_TRUE(waitUntil([&] { return updater->canCheckForUpdates(); }));
    updater->checkForUpdates();
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(update::message(*result),
              QStringLiteral("Couldn't check for updates: the update feed address is not a web address."));
}

TEST_F(UpdaterControllerTest, AControllerDestroyedDuringACheckReportsNothing)
{
    // Left alone, this check would end in a failure result, since an empty object names no
    // version. The 200 ms delay leaves time to destroy the controller first.
    server.script(fake::Reply::json(200, QByteArray("{}")).after(std::chrono::milliseconds(200)));
    auto updater = make(feed());
    ASSERT_TRUE(waitUntil([&] { return updater->canCheckForUpdates(); }));
    updater->checkForUpdates();
    updater.reset();
    // The condition is never true, so this waits the full 400 ms, well past the moment the delayed
    // answer is due.
    waitUntil([] { return false; }, std::chrono::milliseconds(400));
    EXPECT_FALSE(result);
}

} // namespace
