#include "platform/http/Http.h"
#include "platform/http/SharedNetwork.h"
#include "support/FakeHttpServer.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QUrl>

namespace {

using testsupport::run;

TEST(SharedNetworkTest, TellsLoopbackHostsFromOthers)
{
    const struct {
        const char* host;
        bool loopback;
    } cases[] = {
        {"localhost", true},
        {"LocalHost", true},
        {"127.0.0.1", true},
        {"127.8.9.10", true},
        {"::1", true},
        {"is1-ssl.mzstatic.example", false},
        {"localhost.example", false},
        {"10.0.0.1", false},
        {"0.0.0.0", false},
        {"::2", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(http::isLoopbackHost(QString::fromLatin1(c.host)), c.loopback) << c.host;
}

// The test programs refuse other hosts from their start; this test listens in on the refusals for a while.
class RefusedHosts : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previous = http::refuseNonLoopbackHosts([this](const QUrl& url) { refused.append(url); });
    }
    void TearDown() override { http::refuseNonLoopbackHosts(m_previous); }

    QList<QUrl> refused;

private:
    std::function<void(const QUrl&)> m_previous;
};

TEST_F(RefusedHosts, ARequestForAnotherHostFailsAtOnceAndIsReported)
{
    const http::Client client(http::sharedNetwork());
    const QUrl remote(QStringLiteral("https://is1-ssl.mzstatic.example/art/60x60bb.jpg"));
    try {
        run(client.send(QNetworkRequest(remote), "GET"));
        FAIL() << "a request for another host must fail";
    } catch (const http::TransportError& e) {
        EXPECT_TRUE(e.description.contains(QStringLiteral("is1-ssl.mzstatic.example"))) << e.description.toStdString();
    }
    EXPECT_EQ(refused, QList<QUrl>{remote});

    // A reply read straight off the manager says the same, and is done before the event loop turns.
    std::unique_ptr<QNetworkReply> reply(
        http::sharedNetwork()->post(QNetworkRequest(QUrl(QStringLiteral("http://10.0.0.1/upload"))), QByteArray("x")));
    EXPECT_TRUE(reply->isFinished());
    EXPECT_EQ(reply->error(), QNetworkReply::HostNotFoundError);
    EXPECT_EQ(refused.size(), 2);
}

TEST_F(RefusedHosts, LoopbackRequestsPass)
{
    fake::FakeHttpServer server;
    server.route("GET", QStringLiteral("/ok"), [](const fake::RecordedRequest&) { return fake::Reply::text(200, "ok"); });
    const http::Client client(http::sharedNetwork());

    const http::Response response = run(client.send(QNetworkRequest(QUrl(server.origin() + QStringLiteral("/ok"))), "GET"));
    EXPECT_EQ(response.status, 200);
    EXPECT_EQ(server.requestCount(), 1);
    EXPECT_TRUE(refused.isEmpty());
}

// The network's HTTP thread hands its events through the application object: the network ends while it stands, not
// among its children, which go after it (a late event in that thread read a null application and crashed the end).
TEST(SharedNetworkTest, EndsBeforeTheApplication)
{
    QProcess probe;
    probe.start(QStringLiteral(QUORVIX_NETWORK_ENDING_PROBE), {});
    ASSERT_TRUE(probe.waitForFinished(-1)) << probe.errorString().toStdString();
    EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(probe.readAllStandardOutput(), QByteArray("ended before the application\n"));
}

} // namespace
