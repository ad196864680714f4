#include "clients/google/PlayJWTError.h"
#include "clients/google/PlayTokenService.h"
#include "clients/play/PlayAPIError.h"
#include "clients/secrets/KeychainStore.h"
#include "support/FakeGoogle.h"
#include "support/TempHome.h"
#include "support/TestKeys.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QByteArrayList>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>

namespace {

using fake::Reply;
using testsupport::run;

const QDateTime t0 = QDateTime::fromSecsSinceEpoch(1'700'000'000, Qt::UTC);

// What a token call threw, as its description; empty when it gave a token.
QString failureOf(PlayTokenService& service, const QDateTime& now)
{
    try {
        run(service.token(now));
    } catch (const PlayAPIError& e) {
        return e.description();
    } catch (const PlayServiceAccountError& e) {
        return e.description();
    } catch (const PlayJWTError& e) {
        return e.description();
    }
    return {};
}

QJsonObject claimsOf(const fake::RecordedRequest& tokenRequest)
{
    const QByteArray assertion = tokenRequest.body.mid(tokenRequest.body.indexOf("assertion=") + 10);
    const QByteArray claims = testkeys::decodeSegment(assertion.split('.').value(1));
    return QJsonDocument::fromJson(claims).object();
}

class PlayTokenServiceTest : public testsupport::IsolatedTest {
protected:
    void SetUp() override
    {
        IsolatedTest::SetUp();
        storeKey(google.serviceAccountJson());
    }
    void TearDown() override
    {
        EXPECT_EQ(google.refusals(), QStringList());
        IsolatedTest::TearDown();
    }
    static void storeKey(const QString& json)
    {
        KeychainStore::shared().set(json, KeychainStore::Key::playServiceAccountJSON);
    }
    qsizetype exchanges() const { return google.tokenRequests().size(); }

    fake::FakeGoogle google;
    QNetworkAccessManager network;
    http::Client http{&network};
};

TEST_F(PlayTokenServiceTest, OneExchangeServesUntilAMinuteBeforeExpiry)
{
    PlayTokenService service(http);
    EXPECT_EQ(run(service.token(t0)), QStringLiteral("ya29.fake-token-1"));
    ASSERT_EQ(exchanges(), 1);
    const fake::RecordedRequest sent = google.tokenRequests().front();
    EXPECT_TRUE(sent.body.startsWith("grant_type=urn:ietf:params:oauth:grant-type:jwt-bearer&assertion=ey"));
    EXPECT_EQ(claimsOf(sent).value(QStringLiteral("iat")).toInteger(), t0.toSecsSinceEpoch());

    EXPECT_EQ(run(service.token(t0.addSecs(3539))), QStringLiteral("ya29.fake-token-1"));
    EXPECT_EQ(exchanges(), 1);
    // Expiry is t0 + 3600; at exactly 60 s before it the token no longer counts.
    EXPECT_EQ(run(service.token(t0.addSecs(3540))), QStringLiteral("ya29.fake-token-2"));
    EXPECT_EQ(exchanges(), 2);
    EXPECT_EQ(run(service.token(t0.addSecs(3541))), QStringLiteral("ya29.fake-token-2"));

    service.invalidate();
    EXPECT_EQ(run(service.token(t0.addSecs(3541))), QStringLiteral("ya29.fake-token-3"));
    EXPECT_EQ(exchanges(), 3);

    // Tokens are never shared between services.
    PlayTokenService other(http);
    EXPECT_EQ(run(other.token(t0)), QStringLiteral("ya29.fake-token-4"));
}

TEST_F(PlayTokenServiceTest, AMissingOrUnreadableKeySendsNothing)
{
    const char* const stored[] = {nullptr, "not json", R"({"client_email":"a@b"})", R"({"private_key":"k"})"};
    for (const char* text : stored) {
        SCOPED_TRACE(text ? text : "(no entry)");
        testsupport::TempHome emptyHome;
        if (text)
            storeKey(QString::fromUtf8(text));
        PlayTokenService service(http);
        EXPECT_EQ(failureOf(service, t0),
                  QStringLiteral("No Google Play service account is connected. Paste your JSON key in Settings."));
    }
    EXPECT_EQ(exchanges(), 0);
}

TEST_F(PlayTokenServiceTest, ScopesAreTheOwnersChoice)
{
    const QString storage = QStringLiteral("https://www.googleapis.com/auth/devstorage.read_only");
    struct Case {
        std::optional<QStringList> scopes;  // none: the default
        QString claim;
    };
    const Case cases[] = {
        {std::nullopt, PlayTokenService::androidPublisherScope()},
        {QStringList{storage}, storage},
        {QStringList{PlayTokenService::androidPublisherScope(), storage},
         PlayTokenService::androidPublisherScope() + u' ' + storage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.claim.toStdString());
        google.setExpectedScope(c.claim);
        PlayTokenService service = c.scopes ? PlayTokenService(http, *c.scopes) : PlayTokenService(http);
        EXPECT_FALSE(run(service.token(t0)).isEmpty());
        EXPECT_EQ(claimsOf(google.tokenRequests().last()).value(QStringLiteral("scope")).toString(), c.claim);
    }
}

TEST_F(PlayTokenServiceTest, AKeyWithoutTokenUriUsesTheConfiguredEndpoint)
{
    google.installAsOrigin();
    storeKey(google.serviceAccountJson(false));
    PlayTokenService service(http);
    EXPECT_EQ(run(service.token(t0)), QStringLiteral("ya29.fake-token-1"));
    EXPECT_EQ(claimsOf(google.tokenRequests().front()).value(QStringLiteral("aud")).toString(), google.tokenUrl());
}

TEST_F(PlayTokenServiceTest, EndpointFailuresLeaveTheCacheAsItWas)
{
    const QByteArray longError = R"({"error":"invalid_grant","error_description":")" + QByteArray(700, 'x') + "\"}";
    struct Case {
        const char* name;
        Reply reply;
        QString description;  // a prefix of the error's text
    };
    const Case cases[] = {
        {"400 with an error document", Reply::json(400, longError),
         QStringLiteral("HTTP 400: ") + QString::fromLatin1(longError.left(499)) + QChar(0x2026)},
        {"no expires_in", Reply::json(200, R"({"access_token":"t"})"), QStringLiteral("Decoding: ")},
        {"expires_in as text", Reply::json(200, R"({"access_token":"t","expires_in":"3600"})"),
         QStringLiteral("Decoding: ")},
        {"not JSON", Reply::text(200, "ok"), QStringLiteral("Decoding: ")},
        {"dropped connection", Reply::dropped(), QStringLiteral("Network: ")},
    };
    PlayTokenService service(http);
    ASSERT_EQ(run(service.token(t0)), QStringLiteral("ya29.fake-token-1"));
    const QDateTime stale = t0.addSecs(3590);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        google.answerNextToken(c.reply);
        const QString failure = failureOf(service, stale);
        EXPECT_TRUE(failure.startsWith(c.description)) << failure.toStdString();
        if (c.description.startsWith(QStringLiteral("HTTP"))) {
            EXPECT_EQ(failure, c.description);
        }
    }
    // The stale token was never handed out; the next good answer replaces it.
    EXPECT_EQ(run(service.token(stale)), QStringLiteral("ya29.fake-token-2"));
    EXPECT_EQ(exchanges(), 2 + qsizetype(std::size(cases)));
}

TEST_F(PlayTokenServiceTest, AnUnusableKeyFailsBeforeSending)
{
    storeKey(google.serviceAccountJson(true, "-----BEGIN PRIVATE KEY-----\nnot base64!\n-----END PRIVATE KEY-----\n"));
    PlayTokenService service(http);
    EXPECT_EQ(failureOf(service, t0), QStringLiteral("Couldn't parse the service account private key."));
    EXPECT_EQ(exchanges(), 0);
}

} // namespace
