#include "platform/http/Http.h"
#include "support/FakeHttpServer.h"
#include "support/RequestsSent.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QUrl>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>

using namespace std::chrono_literals;

namespace {

using fake::FakeHttpServer;
using fake::Reply;
using testsupport::run;

class HttpTest : public ::testing::Test {
protected:
    QNetworkRequest request(const QString& pathAndQuery) const
    {
        return QNetworkRequest(QUrl(server.origin() + pathAndQuery));
    }

    FakeHttpServer server;
    QNetworkAccessManager network;
    http::Client client{&network};
};

TEST_F(HttpTest, RecordsTheRequestAndAnswersFromItsRoute)
{
    server.route("POST", QStringLiteral("/v1/items"), [](const fake::RecordedRequest& r) {
        return Reply::json(201, "{\"echo\":" + r.body + "}").withHeader("X-Id", "42");
    });
    QNetworkRequest req = request(QStringLiteral("/v1/items?b=2&a=%C3%A9+x&a=1"));
    req.setRawHeader("Authorization", "Bearer t");
    req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");

    const http::Response response = run(client.send(req, "POST", "[1,2]"));

    EXPECT_EQ(response.status, 201);
    EXPECT_EQ(response.body, "{\"echo\":[1,2]}");
    EXPECT_EQ(response.header("x-id"), "42");
    ASSERT_EQ(server.requestCount(), 1);
    const fake::RecordedRequest& got = server.requests().front();
    EXPECT_EQ(got.method, "POST");
    EXPECT_EQ(got.path, QStringLiteral("/v1/items"));
    const QList<QPair<QString, QString>> query{
        {QStringLiteral("b"), QStringLiteral("2")}, {QStringLiteral("a"), QStringLiteral("\u00E9+x")},
        {QStringLiteral("a"), QStringLiteral("1")}};
    EXPECT_EQ(got.query, query);
    EXPECT_EQ(got.header("authorization"), "Bearer t");
    EXPECT_EQ(got.body, "[1,2]");
}

TEST_F(HttpTest, ScriptComesBeforeRoutesAndStatusesAreReturnedNotThrown)
{
    server.route("GET", QStringLiteral("/x"), [](const fake::RecordedRequest&) { return Reply::text(200, "route"); });
    server.script(Reply::text(500, "boom"));
    server.script(Reply::noContent().after(30ms));

    EXPECT_EQ(run(client.send(request(QStringLiteral("/x")), "GET")).status, 500);
    const http::Response empty = run(client.send(request(QStringLiteral("/x")), "DELETE"));
    EXPECT_EQ(empty.status, 204);
    EXPECT_TRUE(empty.body.isEmpty());
    EXPECT_EQ(run(client.send(request(QStringLiteral("/x")), "GET")).body, "route");
    EXPECT_EQ(run(client.send(request(QStringLiteral("/nowhere")), "GET")).status, 404);
}

TEST_F(HttpTest, TransportFailuresThrow)
{
    server.script(Reply::dropped());
    EXPECT_THROW(run(client.send(request(QStringLiteral("/drop")), "GET")), http::TransportError);

    server.script(Reply::hangs());
    QNetworkRequest hanging = request(QStringLiteral("/hang"));
    hanging.setTransferTimeout(200);
    try {
        run(client.send(hanging, "GET"));
        FAIL() << "a hanging request must end in the timeout";
    } catch (const http::TransportError& e) {
        EXPECT_EQ(e.description, "The request timed out: nothing arrived for 0.2 seconds.");
    }
}

// What Qt 6.4 hands over when it notices late that a connection closed part-way through a body: a reply finished
// without an error, with the status and the length its head declared and only the bytes that came.
class HandedOverReply : public QNetworkReply {
public:
    HandedOverReply(const QNetworkRequest& request, QNetworkAccessManager::Operation operation, int status,
                    std::optional<qint64> declared, QByteArray body, QObject* parent)
        : QNetworkReply(parent)
        , m_body(std::move(body))
    {
        setRequest(request);
        setUrl(request.url());
        setOperation(operation);
        setAttribute(QNetworkRequest::HttpStatusCodeAttribute, status);
        if (declared)
            setHeader(QNetworkRequest::ContentLengthHeader, *declared);
        QIODevice::open(QIODevice::ReadOnly);
        QMetaObject::invokeMethod(
            this,
            [this] {
                Q_EMIT metaDataChanged();
                Q_EMIT readyRead();
                setFinished(true);
                Q_EMIT finished();
            },
            Qt::QueuedConnection);
    }
    void abort() override {}
    qint64 bytesAvailable() const override { return m_body.size() - m_read + QNetworkReply::bytesAvailable(); }

protected:
    qint64 readData(char* data, qint64 most) override
    {
        const qint64 n = std::min(most, qint64(m_body.size() - m_read));
        std::memcpy(data, m_body.constData() + m_read, size_t(n));
        m_read += n;
        return n;
    }

private:
    QByteArray m_body;
    qint64 m_read = 0;
};

class HandingOver : public QNetworkAccessManager {
public:
    int status = 200;
    std::optional<qint64> declared;
    QByteArray body;

protected:
    QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request, QIODevice*) override
    {
        return new HandedOverReply(request, operation, status, declared, body, this);
    }
};

// A body shorter than its head declared is a connection that closed part-way, not an answer, whatever Qt made of it;
// a whole one, one of no declared length, and a 304 (which declares the length of what it confirms) are answers.
TEST(HttpCutShortTest, ABodyShorterThanItsDeclaredLengthIsNoAnswer)
{
    HandingOver network;
    const http::Client client(&network);
    const struct {
        const char* name;
        int status;
        std::optional<qint64> declared;
        QByteArray body;
        bool answer;
    } cases[] = {
        {"cut short", 200, 1000, "partial", false},
        {"cut short, an error's body", 500, 1000, "partial", false},
        {"whole", 200, 7, "partial", true},
        {"no length declared", 200, std::nullopt, "partial", true},
        {"a 304", 304, 1000, "", true},
    };
    for (const auto& c : cases) {
        for (const char* verb : {"GET", "PATCH"}) {
            const QByteArray method(verb);
            SCOPED_TRACE(std::string(c.name) + ", " + verb);
            network.status = c.status;
            network.declared = c.declared;
            network.body = c.body;
            const QByteArray sent = method == "GET" ? QByteArray() : QByteArray("{}");
            try {
                const http::Response response
                    = run(client.send(QNetworkRequest(QUrl(QStringLiteral("http://127.0.0.1:9/x"))), method, sent));
                EXPECT_TRUE(c.answer) << "taken for an answer: " << response.status;
                EXPECT_EQ(response.body, c.body);
            } catch (const http::TransportError& e) {
                EXPECT_FALSE(c.answer) << e.description.toStdString();
                EXPECT_EQ(e.description, "The connection closed before the whole answer arrived.");
            }
        }
    }
}

// A cancelled request ends as Cancelled, never as a transport failure: the one under way is aborted where it
// stands (the server sees its connection close), one sent after the cancel is never sent, and a pause under the
// same token ends at once.
TEST_F(HttpTest, ACancelAbortsTheRequestUnderWayAndRefusesTheNext)
{
    const auto cancel = std::make_shared<http::CancelToken>();
    server.script(Reply::hangs());
    bool cancelled = false;
    auto hanging = [&]() -> QCoro::Task<> {
        try {
            co_await client.send(request(QStringLiteral("/hang")), "POST", "{}", cancel);
        } catch (const http::Cancelled&) {
            cancelled = true;
        }
    };
    QCoro::Task<> running = hanging();
    ASSERT_TRUE(testsupport::waitUntil([&] { return server.requestCount() == 1; }));
    cancel->cancel();
    EXPECT_FALSE(cancelled);  // not inside cancel(): on the loop's next turn
    EXPECT_TRUE(testsupport::waitFor("the cancellation", [&] { return cancelled; }, [] { return QString(); }));
    EXPECT_TRUE(testsupport::waitFor(
        "the connection to close", [&] { return server.abandoned().size() == 1; },
        [&] { return QString::number(server.abandoned().size()); }));

    EXPECT_THROW(run(client.send(request(QStringLiteral("/later")), "GET", {}, cancel)), http::Cancelled);
    EXPECT_EQ(server.requestCount(), 1);
    run(http::pause(std::chrono::hours(1), cancel));
}

// A token combined of one made on the spot still hears what cancels that one: the combination keeps its sources, so
// a stop handed down as such a token reaches every wait under it.
TEST(HttpCancelTest, ATokenOfEitherKeepsWhatCancelsIt)
{
    const auto stop = std::make_shared<http::CancelToken>();
    const http::Cancel either
        = http::anyOf(std::make_shared<http::CancelToken>(), http::anyOf(stop, std::make_shared<http::CancelToken>()));
    EXPECT_FALSE(either->isCancelled());
    stop->cancel();
    EXPECT_TRUE(either->isCancelled());
}

// Whether a failed request had gone out whole: only then may the server have acted on it, a change whose answer was
// lost. A request the server never got (refused, cut before it was written, stopped before it was sent) says not.
TEST_F(HttpTest, AFailureSaysWhetherTheRequestHadGoneOut)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const QString nobody = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
    closed.close();
    // As a quit's patience runs out while the answer is awaited: once the request has arrived and the client has heard
    // that it went out (which it hears from the network's own thread, maybe after the server has it).
    const auto cancelAfterArrival = [this](const http::Cancel& cancel) {
        testsupport::onceOutAndReceived(&network, server, {}, QStringLiteral("^/x$"), &server,
                                        [cancel] { cancel->cancel(); });
    };
    const struct {
        const char* name;
        std::function<QNetworkRequest(http::Cancel&)> arrange;
        bool cancelled;
        bool sent;
    } cases[] = {
        {"refused", [&](http::Cancel&) { return QNetworkRequest(QUrl(nobody + QStringLiteral("/x"))); }, false, false},
        {"header refused before sending",
         [&](http::Cancel&) {
             QNetworkRequest req = request(QStringLiteral("/x"));
             req.setRawHeader("X-Note", "a\nb");
             return req;
         },
         false, false},
        {"connection dropped after the request",
         [&](http::Cancel&) {
             server.script(Reply::dropped());
             return request(QStringLiteral("/x"));
         },
         false, true},
        {"nothing arrived within the transfer timeout",
         [&](http::Cancel&) {
             server.script(Reply::hangs());
             QNetworkRequest req = request(QStringLiteral("/x"));
             req.setTransferTimeout(200);
             return req;
         },
         false, true},
        {"no whole answer within the deadline",
         [&](http::Cancel&) {
             client.setLimits({300ms, http::kApiAnswerLimit});
             server.script(Reply::hangs());
             return request(QStringLiteral("/x"));
         },
         false, true},
        {"cancelled while the answer was awaited",
         [&](http::Cancel& cancel) {
             cancel = std::make_shared<http::CancelToken>();
             cancelAfterArrival(cancel);
             server.script(Reply::hangs());
             return request(QStringLiteral("/x"));
         },
         true, true},
        {"no body, and nothing arrived within the transfer timeout",
         [&](http::Cancel&) {
             server.script(Reply::hangs());
             QNetworkRequest req = request(QStringLiteral("/x:commit"));
             req.setTransferTimeout(200);
             return req;
         },
         false, true},
        {"cancelled before it was sent",
         [&](http::Cancel& cancel) {
             cancel = std::make_shared<http::CancelToken>();
             cancel->cancel();
             return request(QStringLiteral("/x"));
         },
         true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        client.setLimits({});
        http::Cancel cancel;
        const QNetworkRequest req = c.arrange(cancel);
        // A commit carries no body; every other change here carries one.
        const QByteArray body = req.url().path().endsWith(QLatin1String(":commit"))
            ? QByteArray()
            : QByteArray(R"({"data":{"attributes":{"name":"Atlas"}}})");
        try {
            run(client.send(req, body.isEmpty() ? "POST" : "PATCH", body, cancel));
            ADD_FAILURE() << "the request must fail";
        } catch (const http::TransportError& e) {
            EXPECT_FALSE(c.cancelled) << e.description.toStdString();
            EXPECT_EQ(e.sent, c.sent) << e.description.toStdString();
        } catch (const http::Cancelled& e) {
            EXPECT_TRUE(c.cancelled);
            EXPECT_EQ(e.sent, c.sent);
        }
        QObject::disconnect(&server, &FakeHttpServer::requestReceived, &server, nullptr);
    }
    // A change without a body still says that it has none, as services that refuse a POST of unknown length want.
    server.script(Reply::noContent());
    run(client.send(request(QStringLiteral("/edits/1:commit")), "POST"));
    EXPECT_EQ(server.requests().last().header("Content-Length"), "0");
}

TEST_F(HttpTest, HeaderValuesWithLineBreaksAreRefusedBeforeSending)
{
    for (const QByteArray& value : {QByteArray("Bearer t\r\nX-Injected: 1"), QByteArray("Bearer t\n"), QByteArray("\rt")}) {
        QNetworkRequest req = request(QStringLiteral("/x"));
        req.setRawHeader("Authorization", value);
        try {
            run(client.send(req, "POST", "{}"));
            ADD_FAILURE() << "a header with a line break must not be sent";
        } catch (const http::TransportError& e) {
            EXPECT_TRUE(e.description.contains(QStringLiteral("Authorization")));
            EXPECT_FALSE(e.description.contains(QStringLiteral("Bearer")));  // the value may be a secret
        }
    }
    EXPECT_EQ(server.requestCount(), 0);

    // Other control characters are the callers' to judge; the helper refuses only what splits a header.
    QNetworkRequest tab = request(QStringLiteral("/x"));
    tab.setRawHeader("X-Note", "a\tb");
    EXPECT_EQ(run(client.send(tab, "GET")).status, 404);
}

TEST_F(HttpTest, ADrippingAnswerFailsByTheTotalDeadline)
{
    // One byte per 50 ms never trips the transfer timeout; only the deadline ends it.
    client.setLimits({300ms, http::kApiAnswerLimit});
    server.script(Reply::text(200, QByteArray(1000, 'x')).dripping(50ms));
    try {
        run(client.send(request(QStringLiteral("/drip")), "GET"));
        FAIL() << "a dripping answer must end at the deadline";
    } catch (const http::TransportError& e) {
        EXPECT_EQ(e.description, "The request timed out: no complete answer after 0.3 seconds.");
    }
}

TEST_F(HttpTest, AnAnswerLargerThanTheLimitIsAbandonedAsItStreams)
{
    client.setLimits({http::kDefaultDeadline, 4096});
    struct Case {
        const char* name;
        Reply reply;
        bool fits;
    };
    const Case cases[] = {
        {"declared too large", Reply::text(200, QByteArray(4097, 'x')), false},
        {"too large, length undeclared", Reply::text(200, QByteArray(64 * 1024, 'x')).withoutLength(), false},
        {"an error page too large", Reply::text(500, QByteArray(8192, 'x')), false},
        {"exactly the limit", Reply::text(200, QByteArray(4096, 'x')), true},
        {"the limit, length undeclared", Reply::text(200, QByteArray(4096, 'x')).withoutLength(), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A route, not a script: Qt may resend a GET whose kept-alive connection the server had closed after
        // an abandoned answer, and the resend must meet the same answer.
        const QString path = QStringLiteral("/big/") + QString::fromLatin1(c.name).replace(' ', '-');
        const Reply reply = c.reply;
        server.route("GET", path, [reply](const fake::RecordedRequest&) { return reply; });
        try {
            const http::Response response = run(client.send(request(path), "GET"));
            EXPECT_TRUE(c.fits);
            EXPECT_EQ(response.body.size(), 4096);
        } catch (const http::TransportError& e) {
            EXPECT_FALSE(c.fits);
            EXPECT_EQ(e.description, "The answer is larger than 4 KiB, so it was not read.");
        }
    }
    EXPECT_EQ(http::Limits::images().maxAnswerBytes, 5 * 1024 * 1024);
    EXPECT_EQ(http::Limits().maxAnswerBytes, 64 * 1024 * 1024);
}

TEST_F(HttpTest, RedirectsAreFollowedOnlyWithinTheOrigin)
{
    FakeHttpServer elsewhere;
    elsewhere.setFallback([](const fake::RecordedRequest&) { return Reply::text(200, "stolen"); });
    server.route("GET", QStringLiteral("/here"), [](const fake::RecordedRequest& r) {
        return Reply::text(200, "here, " + r.header("Authorization"));
    });
    server.route("GET", QStringLiteral("/moved"), [this](const fake::RecordedRequest&) {
        return Reply::redirect(302, server.origin().toUtf8() + "/here");
    });
    server.route("POST", QStringLiteral("/form"), [](const fake::RecordedRequest&) {
        return Reply::redirect(303, "/here");
    });
    server.route("POST", QStringLiteral("/again"), [](const fake::RecordedRequest&) {
        return Reply::redirect(307, "/echo");
    });
    server.route("POST", QStringLiteral("/echo"), [](const fake::RecordedRequest& r) {
        return Reply::text(201, "echo " + r.body);
    });
    server.route("GET", QStringLiteral("/away"), [&elsewhere](const fake::RecordedRequest&) {
        return Reply::redirect(307, elsewhere.origin().toUtf8() + "/steal");
    });
    server.route("GET", QStringLiteral("/loop"), [](const fake::RecordedRequest&) { return Reply::redirect(302, "/loop"); });

    const auto send = [this](const char* path, const QByteArray& method, const QByteArray& body = {}) {
        QNetworkRequest req = request(QString::fromLatin1(path));
        req.setRawHeader("Authorization", "Bearer secret");
        return run(client.send(req, method, body));
    };
    EXPECT_EQ(send("/moved", "GET").body, "here, Bearer secret");
    EXPECT_EQ(send("/form", "POST", "a=1").body, "here, Bearer secret");  // 303 goes on as a GET
    const http::Response echoed = send("/again", "POST", "a=1");            // 307 keeps method and body
    EXPECT_EQ(echoed.status, 201);
    EXPECT_EQ(echoed.body, "echo a=1");

    const http::Response away = send("/away", "GET");
    EXPECT_EQ(away.status, 307);
    EXPECT_EQ(elsewhere.requestCount(), 0);

    server.clearRequests();
    EXPECT_EQ(send("/loop", "GET").status, 302);
    EXPECT_EQ(server.requestCount(), 1 + http::kMaxRedirects);
}

TEST(HttpOriginTest, AnExplicitDefaultPortIsTheSameOrigin)
{
    const struct {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"https://api.example.com/v1/apps", "https://api.example.com:443/v1/apps?cursor=x", true},
        {"http://127.0.0.1:8080/v1", "http://127.0.0.1:8080/other", true},
        {"http://example.com/", "http://example.com:80/", true},
        {"https://API.example.com/", "https://api.example.com/", true},
        {"https://api.example.com/", "http://api.example.com/", false},
        {"https://api.example.com/", "https://api.example.com:8443/", false},
        {"https://api.example.com/", "https://evil.example.com/", false},
        {"http://127.0.0.1:8080/", "http://127.0.0.1:8081/", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(http::sameOrigin(QUrl(QString::fromLatin1(c.a)), QUrl(QString::fromLatin1(c.b))), c.same) << c.a << " " << c.b;
}

// Sends what `make` makes, and again after each 429 as `policy` says: a fresh request for every attempt, as a client
// that signs each one does. A halt ends the wait before a resend and sends nothing after it.
QCoro::Task<http::Response> sendRetrying(const http::Client& client, std::function<QNetworkRequest()> make,
                                         QByteArray method, QByteArray body, http::RetryPolicy policy,
                                         http::Cancel halt = {})
{
    std::function<QCoro::Task<http::Response>()> attempt = [&client, make, method, body, halt] {
        return client.send(make(), method, body, {}, halt);
    };
    co_return co_await http::retryingOn429(std::move(attempt), policy, halt);
}

TEST_F(HttpTest, ResendsAfter429ThenGivesUp)
{
    http::RetryPolicy policy;
    policy.secondUnit = 1ms;
    int made = 0;
    const auto make = [&] { ++made; return request(QStringLiteral("/limited")); };

    server.script(Reply::text(429, "slow down").withHeader("Retry-After", "2"));
    server.script(Reply::text(200, "ok"));
    EXPECT_EQ(run(sendRetrying(client, make, "GET", {}, policy)).body, "ok");
    EXPECT_EQ(made, 2);

    for (int i = 0; i < 7; ++i)
        server.script(Reply::text(429, "still"));
    made = 0;
    EXPECT_EQ(run(sendRetrying(client, make, "GET", {}, policy)).status, 429);
    EXPECT_EQ(made, 6);  // the first try and five resends
}

// A halt sends nothing more but lets the request under way be answered: what a change's answer says is what the server
// did with it. The wait before a resend after a 429 ends at the halt, and the resend never goes out.
TEST_F(HttpTest, AHaltEndsTheWaitForAResendAndLetsTheAnswerUnderWayCome)
{
    const auto halt = std::make_shared<http::CancelToken>();
    const auto make = [&] { return request(QStringLiteral("/limited")); };
    server.script(Reply::text(429, "later").withHeader("Retry-After", "60"));
    std::optional<http::Cancelled> cancelled;
    bool ended = false;
    auto resending = [&]() -> QCoro::Task<> {
        try {
            co_await sendRetrying(client, make, "POST", "{}", http::RetryPolicy{}, halt);
        } catch (const http::Cancelled& e) {
            cancelled = e;
        }
        ended = true;
    };
    QCoro::Task<> running = resending();
    ASSERT_TRUE(testsupport::waitUntil([&] { return server.requestCount() == 1; }));
    halt->cancel();
    EXPECT_TRUE(testsupport::waitFor("the wait to end", [&] { return ended; }, [] { return QString(); }));
    ASSERT_TRUE(cancelled.has_value());
    EXPECT_FALSE(cancelled->sent);  // the 429 said it was not taken
    EXPECT_EQ(server.requestCount(), 1);

    // Halted while its answer is on the way: the answer is read all the same.
    const auto later = std::make_shared<http::CancelToken>();
    server.script(Reply::text(201, "made").after(200ms));
    std::optional<http::Response> answered;
    auto changing = [&]() -> QCoro::Task<> {
        answered = co_await client.send(request(QStringLiteral("/made")), "POST", "{}", {}, later);
    };
    QCoro::Task<> making = changing();
    ASSERT_TRUE(testsupport::waitUntil([&] { return server.requestCount() == 2; }));
    later->cancel();
    ASSERT_TRUE(testsupport::waitFor("the answer", [&] { return answered.has_value(); }, [] { return QString(); }));
    EXPECT_EQ(answered->status, 201);
    EXPECT_THROW(run(client.send(request(QStringLiteral("/after")), "GET", {}, {}, later)), http::Cancelled);
    EXPECT_EQ(server.requestCount(), 2);
}

TEST(HttpRetryAfterTest, WaitsAsTheAnswerSaysWithinBounds)
{
    const http::RetryPolicy policy;
    struct Case { const char* header; double seconds; };
    const Case cases[] = {{nullptr, 5},  {"3", 3},   {"0", 0},      {"-4", 5},  {"soon", 5}, {"3600", 60},
                          {" 7", 5},     {"\t7", 5}, {"7 ", 5},      {"1.5", 1.5}, {"nan", 5}, {"inf", 5},
                          {"Wed, 21 Oct 2015 07:28:00 GMT", 5}, {"", 5}};
    for (const Case& c : cases) {
        http::Response r;
        r.status = 429;
        if (c.header)
            r.headers.append(qMakePair(QByteArray("Retry-After"), QByteArray(c.header)));
        EXPECT_DOUBLE_EQ(http::retryAfterSeconds(r, policy), c.seconds) << (c.header ? c.header : "(none)");
    }
}

} // namespace
