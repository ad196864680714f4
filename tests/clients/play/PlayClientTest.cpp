#include "clients/play/PlayAPIError.h"
#include "clients/play/PlayClient.h"
#include "clients/secrets/KeychainStore.h"
#include "platform/system/QuitWindDown.h"
#include "platform/system/WorkStop.h"
#include "support/FakeGoogle.h"
#include "support/TempHome.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QNetworkAccessManager>
#include <QNetworkReply>

using namespace std::chrono_literals;

namespace {

using fake::FakeGoogle;
using fake::Reply;
using testsupport::run;

const QString kPackage = QStringLiteral("com.quorvix.demo");

PlayListing listing(const char* language, const char* title, const char* video = "")
{
    return {QString::fromUtf8(language), QString::fromUtf8(title), QStringLiteral("short ") + QString::fromUtf8(title),
            QStringLiteral("full ") + QString::fromUtf8(title), QString::fromUtf8(video)};
}

// "METHOD path-after-the-package" for each edits-API request, in the order they arrived.
QStringList trail(const QList<fake::RecordedRequest>& requests)
{
    QStringList lines;
    for (const fake::RecordedRequest& r : requests) {
        QString path = r.path;
        path.remove(QStringLiteral("/androidpublisher/v3/applications/") + kPackage);
        lines << QString::fromLatin1(r.method) + u' ' + path;
    }
    return lines;
}

class PlayClientTest : public testsupport::IsolatedTest {
protected:
    void SetUp() override
    {
        IsolatedTest::SetUp();
        google.installAsOrigin();
        KeychainStore::shared().set(google.serviceAccountJson(), KeychainStore::Key::playServiceAccountJSON);
        google.addApp(kPackage, {FakeGoogle::listing(QStringLiteral("en-US"), QStringLiteral("Demo")),
                                 FakeGoogle::listing(QStringLiteral("de-DE"), QStringLiteral("Demo DE"))});
        policy.secondUnit = 5ms;
        client.emplace(http, std::make_shared<PlayTokenService>(http), policy);
    }
    void TearDown() override
    {
        // A clean-up left running must finish before the network goes away.
        EXPECT_TRUE(testsupport::waitUntil([this] { return network.findChildren<QNetworkReply*>().isEmpty(); }));
        IsolatedTest::TearDown();
    }
    // The edit id the fake hands out for the n-th edit of this test.
    static QString editId(int n) { return QString::number(17'000'000'000LL + n); }
    template <typename T>
    PlayAPIError apiFailure(QCoro::Task<T>&& task)
    {
        try {
            run(std::move(task));
        } catch (const PlayAPIError& e) {
            return e;
        }
        ADD_FAILURE() << "expected a PlayAPIError";
        return PlayAPIError::decoding({});
    }

    FakeGoogle google;
    QNetworkAccessManager network;
    http::Client http{&network};
    http::RetryPolicy policy;
    std::optional<PlayClient> client;
};

TEST_F(PlayClientTest, PushOpensUpdatesInOrderAndCommits)
{
    const QList<PlayListing> listings{listing("fr-FR", "Démo", "https://youtu.be/x"), listing("en-US", ""),
                                      listing("de-DE", "Demo DE 2")};
    const QList<PlayListing> echoed = run(client->pushListings(kPackage, listings));

    EXPECT_EQ(echoed, listings);
    const QString edit = QStringLiteral("/edits/") + editId(1);
    EXPECT_EQ(trail(google.apiRequests()),
              (QStringList{QStringLiteral("POST /edits"), QStringLiteral("PUT ") + edit + QStringLiteral("/listings/fr-FR"),
                           QStringLiteral("PUT ") + edit + QStringLiteral("/listings/en-US"),
                           QStringLiteral("PUT ") + edit + QStringLiteral("/listings/de-DE"),
                           QStringLiteral("POST ") + edit + QStringLiteral(":commit")}));
    EXPECT_EQ(google.apiRequests().front().body, "{}");
    const QJsonObject secondBody = google.apiRequests()[2].json().object();
    EXPECT_EQ(secondBody.value(QStringLiteral("title")), QString());  // an empty title is sent
    EXPECT_FALSE(secondBody.contains(QStringLiteral("video")));      // an empty video is not
    EXPECT_EQ(google.publishedListings(kPackage).size(), 3);
    EXPECT_EQ(google.commits(), 1);
    EXPECT_EQ(google.openEdits(), 0);
    EXPECT_EQ(google.tokenRequests().size(), 1);
    EXPECT_EQ(google.refusals(), QStringList());
}

TEST_F(PlayClientTest, PushingNothingSendsNothing)
{
    EXPECT_TRUE(run(client->pushListings(kPackage, {})).isEmpty());
    EXPECT_EQ(google.server().requestCount(), 0);
}

TEST_F(PlayClientTest, AFailedUpdateDeletesTheEditAndReportsTheUpdatesError)
{
    for (const bool deleteFails : {false, true}) {
        SCOPED_TRACE(deleteFails ? "the delete fails too" : "the delete succeeds");
        google.server().clearRequests();
        const int edit = deleteFails ? 2 : 1;
        google.answerNth(3, Reply::json(400, R"({"error":{"code":400,"message":"Title too long"}})"));
        if (deleteFails)
            google.answerNth(4, Reply::text(500, "down"));

        const PlayAPIError error = apiFailure(client->pushListings(
            kPackage, {listing("en-US", "A"), listing("de-DE", "B"), listing("fr-FR", "C")}));

        // Google's error document is quoted by its message.
        EXPECT_EQ(error.description(), QStringLiteral("HTTP 400: Title too long"));
        const QString path = QStringLiteral("/edits/") + editId(edit);
        EXPECT_EQ(trail(google.apiRequests()),
                  (QStringList{QStringLiteral("POST /edits"), QStringLiteral("PUT ") + path + QStringLiteral("/listings/en-US"),
                               QStringLiteral("PUT ") + path + QStringLiteral("/listings/de-DE"),
                               QStringLiteral("DELETE ") + path}));
        EXPECT_EQ(google.commits(), 0);
        EXPECT_EQ(google.publishedListings(kPackage).size(), 2);
        EXPECT_EQ(google.openEdits(), deleteFails ? 1 : 0);
    }
}

TEST_F(PlayClientTest, FetchReadsInsideAnEditAndLeavesNoneOpen)
{
    const QList<PlayListing> listings = run(client->fetchListings(kPackage));
    EXPECT_EQ(listings, (QList<PlayListing>{{QStringLiteral("de-DE"), QStringLiteral("Demo DE"), {}, {}, {}},
                                            {QStringLiteral("en-US"), QStringLiteral("Demo"), {}, {}, {}}}));
    EXPECT_TRUE(testsupport::waitUntil([this] { return google.openEdits() == 0; }));
    EXPECT_EQ(google.commits(), 0);

    // A failed read still throws the edit away.
    google.answerNth(2, Reply::text(503, "busy"));
    EXPECT_EQ(apiFailure(client->fetchListings(kPackage)).description(), QStringLiteral("HTTP 503: busy"));
    EXPECT_TRUE(testsupport::waitUntil([this] { return google.openEdits() == 0; }));
    EXPECT_EQ(trail(google.apiRequests()).last(), QStringLiteral("DELETE /edits/") + editId(2));
}

TEST_F(PlayClientTest, A401GetsOneFreshTokenAndOneMoreTry)
{
    run(client->insertEdit(kPackage));
    google.revokeTokens();
    google.server().clearRequests();

    EXPECT_EQ(run(client->insertEdit(kPackage)).id, editId(2));
    EXPECT_EQ(google.apiRequests().size(), 2);
    EXPECT_EQ(google.tokenRequests().size(), 1);
    EXPECT_EQ(google.apiRequests().last().header("Authorization"), "Bearer ya29.fake-token-2");

    // A second refusal is the answer.
    google.server().clearRequests();
    google.answerNth(1, Reply::json(401, R"({"error":{"code":401}})"));
    google.answerNth(2, Reply::json(401, R"({"error":{"code":401,"message":"again"}})"));
    const PlayAPIError twice = apiFailure(client->insertEdit(kPackage));
    EXPECT_EQ(twice.status(), 401);
    EXPECT_EQ(twice.detail(), QStringLiteral(R"({"error":{"code":401,"message":"again"}})"));
    EXPECT_EQ(google.apiRequests().size(), 2);
    EXPECT_EQ(google.tokenRequests().size(), 1);
}

TEST_F(PlayClientTest, TransportFailuresAreNetworkErrorsAfterA401Too)
{
    google.answerNth(1, Reply::dropped());
    const PlayAPIError first = apiFailure(client->insertEdit(kPackage));
    EXPECT_EQ(first.kind(), PlayAPIError::Kind::transport);
    EXPECT_TRUE(first.description().startsWith(QStringLiteral("Network: ")));

    google.answerNth(1, Reply::json(401, "{}"));
    google.answerNth(2, Reply::dropped());
    const PlayAPIError retried = apiFailure(client->insertEdit(kPackage));
    EXPECT_EQ(retried.kind(), PlayAPIError::Kind::transport);
    EXPECT_TRUE(retried.description().startsWith(QStringLiteral("Network: "))) << retried.description().toStdString();
}

TEST_F(PlayClientTest, A429WaitsAndResendsAtMostFiveTimes)
{
    google.answerNth(1, Reply::json(429, "{}").withHeader("Retry-After", "20"));
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(run(client->insertEdit(kPackage)).id, editId(1));
    EXPECT_GE(clock.elapsed(), 20 * 5);  // 20 Retry-After seconds of 5 ms each
    EXPECT_EQ(google.apiRequests().size(), 2);

    google.server().clearRequests();
    for (int n = 1; n <= 6; ++n)
        google.answerNth(n, Reply::json(429, R"({"error":{"code":429}})"));
    EXPECT_EQ(apiFailure(client->insertEdit(kPackage)).description(), QStringLiteral(R"(HTTP 429: {"error":{"code":429}})"));
    EXPECT_EQ(google.apiRequests().size(), 6);
}

TEST_F(PlayClientTest, EveryPathSegmentIsSentEncodedAndNeverClimbsThePath)
{
    const QString prefix = QStringLiteral("/androidpublisher/v3/applications/");
    struct Case {
        const char* package;
        const char* sent;  // the package's segment exactly as it went out
    };
    const Case cases[] = {{"com.x#y", "com.x%23y"}, {"com.x?y=1", "com.x%3Fy%3D1"}, {"../../other", "..%2F..%2Fother"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.package);
        google.answerNth(1, Reply::json(200, R"({"id":"e/1"})"));
        google.answerNth(2, Reply::json(200, R"({"language":"de#DE"})"));
        const PlayEdit edit = run(client->insertEdit(QString::fromUtf8(c.package)));
        run(client->updateListing(QString::fromUtf8(c.package), edit.id, listing("de#DE", "T")));
        const QList<fake::RecordedRequest> sent = google.apiRequests();
        ASSERT_GE(sent.size(), 2);
        const QByteArray base = prefix.toUtf8() + c.sent + "/edits";
        EXPECT_EQ(sent[sent.size() - 2].target, base);
        EXPECT_EQ(sent.last().target, base + "/e%2F1/listings/de%23DE");
    }
    google.server().clearRequests();
    for (const char* climbing : {"..", "."}) {
        const PlayAPIError refused = apiFailure(client->insertEdit(QString::fromLatin1(climbing)));
        EXPECT_EQ(refused.description(),
                  QStringLiteral("Decoding: \"%1\" cannot be sent as part of a request path.").arg(QLatin1String(climbing)));
    }
    EXPECT_TRUE(google.apiRequests().isEmpty());
}

TEST_F(PlayClientTest, AnAnswerOfTheWrongShapeIsADecodingError)
{
    google.answerNth(1, Reply::text(200, "<html>ok</html>"));
    EXPECT_EQ(apiFailure(client->insertEdit(kPackage)).kind(), PlayAPIError::Kind::decoding);
}

// A quit that finds an edit open ends it as a failure does: what is under way when the quit begins is abandoned (a
// read, an update) or awaited (opening the edit, its commit), nothing new goes out, and the edit is deleted unless
// its commit was sent, whose answer the caller gets.
struct QuitCase {
    const char* name;
    QCoro::Task<> (*operation)(PlayClient& client);
    QString heldAt;  // the request on whose arrival the quit begins (the edit's path as "/edits/1")
    bool hangs;      // held for good; otherwise answered late, what it changes changed at once
    QStringList trail;
    bool ends;       // the operation ends as it would without the quit; otherwise it throws http::Cancelled
};

QCoro::Task<> pushOne(PlayClient& client)
{
    const QList<PlayListing> listings{listing("en-US", "A")};
    co_await client.pushListings(kPackage, listings);
}

QCoro::Task<> fetch(PlayClient& client)
{
    co_await client.fetchListings(kPackage);
}

QCoro::Task<> checkAccess(PlayClient& client)
{
    co_await client.checkAccess(kPackage);
}

class PlayClientQuitTest : public PlayClientTest, public ::testing::WithParamInterface<QuitCase> {
protected:
    // The trail's line of a request, with the first edit's id written "1".
    static QString line(const fake::RecordedRequest& request)
    {
        return trail({request}).value(0).replace(editId(1), QStringLiteral("1"));
    }
};

TEST_P(PlayClientQuitTest, EndsTheEditAsAFailureDoesUnlessItsCommitWasSent)
{
    const QuitCase& c = GetParam();
    QuitWindDown windDown;
    if (c.hangs)
        google.answerNth(c.heldAt.startsWith(QLatin1String("POST /edits")) ? 1 : 2, Reply::hangs());
    else
        google.server().setLatency(300ms);
    QObject::connect(&google.server(), &fake::FakeHttpServer::requestReceived, &windDown,
                     [&](const fake::RecordedRequest& request) {
                         if (line(request) == c.heldAt)
                             windDown.begin();
                     });
    QSignalSpy finished(&windDown, &QuitWindDown::finished);

    bool ended = false;
    bool cancelled = false;
    auto driver = [&]() -> QCoro::Task<> {
        try {
            co_await c.operation(*client);
            ended = true;
        } catch (const http::Cancelled&) {
            cancelled = true;
        }
    };
    auto running = driver();
    ASSERT_TRUE(testsupport::waitUntil([&] { return finished.count() == 1; }, 4s))
        << "the quit waited for its patience: " << trail(google.apiRequests()).join(u',').toStdString();
    ASSERT_TRUE(testsupport::waitUntil([&] { return ended || cancelled; }));
    EXPECT_EQ(ended, c.ends);
    QStringList sent;
    for (const fake::RecordedRequest& request : google.apiRequests())
        sent << line(request);
    EXPECT_EQ(sent, c.trail);
    EXPECT_EQ(google.openEdits(), 0);
    EXPECT_EQ(google.commits(), c.ends && c.heldAt.endsWith(QLatin1String(":commit")) ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    AtEveryStep, PlayClientQuitTest,
    ::testing::Values(
        QuitCase{"pushUpdating", &pushOne, QStringLiteral("PUT /edits/1/listings/en-US"), true,
                 {QStringLiteral("POST /edits"), QStringLiteral("PUT /edits/1/listings/en-US"),
                  QStringLiteral("DELETE /edits/1")},
                 false},
        QuitCase{"pushCommitting", &pushOne, QStringLiteral("POST /edits/1:commit"), false,
                 {QStringLiteral("POST /edits"), QStringLiteral("PUT /edits/1/listings/en-US"),
                  QStringLiteral("POST /edits/1:commit")},
                 true},
        QuitCase{"pushOpening", &pushOne, QStringLiteral("POST /edits"), false,
                 {QStringLiteral("POST /edits"), QStringLiteral("DELETE /edits/1")}, false},
        QuitCase{"pullReading", &fetch, QStringLiteral("GET /edits/1/listings"), true,
                 {QStringLiteral("POST /edits"), QStringLiteral("GET /edits/1/listings"),
                  QStringLiteral("DELETE /edits/1")},
                 false},
        QuitCase{"accessCheckReading", &checkAccess, QStringLiteral("GET /edits/1/listings"), true,
                 {QStringLiteral("POST /edits"), QStringLiteral("GET /edits/1/listings"),
                  QStringLiteral("DELETE /edits/1")},
                 true}),
    [](const ::testing::TestParamInfo<QuitCase>& info) { return std::string(info.param.name); });

// A dead network holds a quit no longer than its patience: the delete that never comes back is given up then, and
// nothing else is sent after the quit began.
TEST_F(PlayClientTest, ADeadNetworkHoldsAQuitNoLongerThanItsPatience)
{
    QuitWindDown windDown;
    windDown.limitPatience(300ms);
    google.answerNth(2, Reply::hangs());  // the update
    google.answerNth(3, Reply::hangs());  // the delete
    QObject::connect(&google.server(), &fake::FakeHttpServer::requestReceived, &windDown,
                     [&](const fake::RecordedRequest& request) {
                         if (request.method == "PUT")
                             windDown.begin();
                     });
    QSignalSpy finished(&windDown, &QuitWindDown::finished);
    bool cancelled = false;
    auto driver = [&]() -> QCoro::Task<> {
        try {
            const QList<PlayListing> listings{listing("en-US", "A"), listing("de-DE", "B")};
            co_await client->pushListings(kPackage, listings);
        } catch (const http::Cancelled&) {
            cancelled = true;
        }
    };
    QElapsedTimer clock;
    clock.start();
    auto running = driver();
    ASSERT_TRUE(testsupport::waitUntil([&] { return finished.count() == 1 && cancelled; }, 10s));
    EXPECT_LT(clock.elapsed(), (300ms + QuitWindDown::kGrace + 2s).count());
    EXPECT_EQ(trail(google.apiRequests()).last(), QStringLiteral("DELETE /edits/") + editId(1));
    EXPECT_EQ(google.apiRequests().size(), 3);
    EXPECT_EQ(google.commits(), 0);
}

// A run whose starter stopped it sends nothing more to Google Play, and no wait of its requests outlasts the stop: the
// wait before a resend after a 429 (of the edit's opening and of its commit), the token asked for before a request,
// and the fresh token after a 401. A commit answered 429 was not taken: the run never counts it as sent, and its edit
// is deleted.
TEST_F(PlayClientTest, AStopEndsEveryWaitOfItsRequestsAndSendsNothingMore)
{
    // The program has one: a stop reaches the requests through what a quit would end.
    QuitWindDown windDown;
    struct StopWait {
        const char* wait;
        std::function<void()> arrange;
        int apiSeen;    // edits-API requests the fake has when the run is stopped
        int tokenSeen;  // token requests it has then
        bool pushes;    // the call pushes a listing (open, update, commit); otherwise it opens an edit
    };
    const StopWait waits[] = {
        {"the resend of an edit's opening after a 429",
         [&] { google.answerNth(1, Reply::json(429, "{}").withHeader("Retry-After", "60")); }, 1, 1, false},
        {"the resend of a commit after a 429",
         [&] { google.answerNth(3, Reply::json(429, "{}").withHeader("Retry-After", "60")); }, 3, 1, true},
        {"the token asked for before a request", [&] { google.answerNextToken(Reply::hangs()); }, 0, 1, false},
        {"the fresh token after a 401",
         [&] {
             google.answerNth(1, Reply::json(401, "{}"));
             google.answerNextToken(Reply::hangs());
         },
         1, 1, false},
    };
    for (const StopWait& w : waits) {
        SCOPED_TRACE(w.wait);
        // Whole seconds: a wait that the stop does not end outlasts every wait of this test.
        auto tokens = std::make_shared<PlayTokenService>(http);
        if (QString::fromUtf8(w.wait).contains(QLatin1String("401")))
            run(tokens->token(QDateTime::currentDateTimeUtc()));
        google.server().clearRequests();
        w.arrange();
        const auto stop = std::make_shared<WorkStop>();
        const PlayClient stopped = PlayClient(http, tokens).withStop(stop);
        bool ended = false;
        std::optional<http::Cancelled> cancelled;
        const QList<PlayListing> listings{listing("en-US", "A")};
        auto driver = [&]() -> QCoro::Task<> {
            try {
                if (w.pushes)
                    co_await PlayClient(stopped).pushListings(kPackage, listings);
                else
                    co_await PlayClient(stopped).insertEdit(kPackage);
            } catch (const http::Cancelled& e) {
                cancelled = e;
            } catch (...) {
            }
            ended = true;
        };
        auto running = driver();
        // Stopped once the request that waits has been answered, or while the token it waits for is asked.
        ASSERT_TRUE(testsupport::waitFor(
            "the run to wait",
            [&] {
                return google.apiRequests().size() == w.apiSeen && google.tokenRequests().size() == w.tokenSeen
                    && stop->sendingNow().isEmpty();
            },
            [&] { return trail(google.apiRequests()).join(u','); }));
        EXPECT_FALSE(stop->hasSent());
        stop->stop();
        EXPECT_TRUE(testsupport::waitFor("the run to end", [&] { return ended; },
                                         [&] { return trail(google.apiRequests()).join(u','); }));
        ASSERT_TRUE(cancelled.has_value());
        EXPECT_FALSE(cancelled->sent);
        EXPECT_TRUE(testsupport::waitUntil([&] { return google.openEdits() == 0; }));
        QStringList after;
        for (const fake::RecordedRequest& request : google.apiRequests().mid(w.apiSeen))
            after << QString::fromLatin1(request.method);
        // Only the delete of the edit that was opened.
        EXPECT_EQ(after, w.apiSeen > 0 && w.pushes ? QStringList{QStringLiteral("DELETE")} : QStringList());
        EXPECT_EQ(google.tokenRequests().size(), w.tokenSeen);
        EXPECT_EQ(google.commits(), 0);
    }
}

} // namespace
