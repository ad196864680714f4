#include "platform/http/Http.h"
#include "support/FakeHttpServer.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QUrl>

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
        EXPECT_FALSE(e.description.isEmpty());
    }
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

TEST_F(HttpTest, ResendsAfter429ThenGivesUp)
{
    http::RetryPolicy policy;
    policy.secondUnit = 1ms;
    int made = 0;
    const auto make = [&] { ++made; return request(QStringLiteral("/limited")); };

    server.script(Reply::text(429, "slow down").withHeader("Retry-After", "2"));
    server.script(Reply::text(200, "ok"));
    EXPECT_EQ(run(client.sendRetrying(make, "GET", {}, policy)).body, "ok");
    EXPECT_EQ(made, 2);

    for (int i = 0; i < 7; ++i)
        server.script(Reply::text(429, "still"));
    made = 0;
    EXPECT_EQ(run(client.sendRetrying(make, "GET", {}, policy)).status, 429);
    EXPECT_EQ(made, 6);  // the first try and five resends
}

TEST(HttpRetryAfterTest, WaitsAsTheAnswerSaysWithinBounds)
{
    const http::RetryPolicy policy;
    struct Case { const char* header; double seconds; };
    const Case cases[] = {{nullptr, 5},  {"3", 3},          {"0", 0},     {"-4", 5},  {"soon", 5},
                          {"3600", 60},  {" 7 ", 7},        {"1.5", 1.5}, {"nan", 5}, {"inf", 5},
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
