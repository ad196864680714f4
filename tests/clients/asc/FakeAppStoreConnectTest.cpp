#include "clients/asc/ASCClientFixture.h"
#include "clients/asc/ASCSigningKey.h"
#include "platform/crypto/Base64.h"
#include "platform/crypto/Jwt.h"
#include "platform/crypto/PrivateKey.h"
#include "support/TestKeys.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace {

using namespace asctest;

// The fake's own judgement of requests, which later tests of the pull and the push rely on.
class FakeAppStoreConnectTest : public ASCClientTest {
protected:
    // Status and error code of one request sent through the client (a valid token).
    QPair<int, QString> outcome(const QByteArray& method, const QString& path, const asc::QueryItems& query = {},
                                std::optional<QByteArray> body = std::nullopt)
    {
        try {
            run(client->send(method, path, query, body));
            return {200, {}};
        } catch (const ASCError& e) {
            const QJsonObject error = QJsonDocument::fromJson(e.body().toUtf8())
                                          .object()
                                          .value(QLatin1String("errors"))
                                          .toArray()
                                          .at(0)
                                          .toObject();
            return {e.status(), error.value(QLatin1String("code")).toString()};
        }
    }

    http::Response raw(const QByteArray& method, const QString& path, const QByteArray& authorization,
                       const QByteArray& body = {}, const QByteArray& contentType = {})
    {
        QNetworkRequest request(QUrl(asc.origin() + path));
        if (!authorization.isEmpty())
            request.setRawHeader("Authorization", authorization);
        if (!contentType.isEmpty())
            request.setRawHeader("Content-Type", contentType);
        return run(http::Client(&network).send(request, method, body));
    }
};

QByteArray signedToken(const QJsonObject& header, const QJsonObject& claims, const QByteArray& privatePem)
{
    const QByteArray input = jwt::encodeSegment(header) + '.' + jwt::encodeSegment(claims);
    return input + '.' + crypto::base64UrlEncode(crypto::PrivateKey::fromPem(privatePem).signEs256(input));
}

TEST_F(FakeAppStoreConnectTest, OnlyTokensAsTheServiceWantsThemAreLetIn)
{
    asc.addApp(QStringLiteral("Alpha"), QStringLiteral("com.example.alpha"));
    const ASCCredentials accepted = FakeAppStoreConnect::credentials();
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const QJsonObject header{{"alg", "ES256"}, {"kid", accepted.keyId}, {"typ", "JWT"}};
    const QJsonObject claims{
        {"aud", "appstoreconnect-v1"}, {"exp", now + 1200}, {"iat", now}, {"iss", accepted.issuerId}};
    const auto with = [](QJsonObject object, const char* key, const QJsonValue& value) {
        if (value.isUndefined())
            object.remove(QLatin1String(key));
        else
            object.insert(QLatin1String(key), value);
        return object;
    };
    const QByteArray key = testkeys::p256().privatePem;
    struct Case {
        const char* name;
        QByteArray authorization;
        const char* refusal;
    };
    const Case cases[] = {
        {"good", "Bearer " + signedToken(header, claims, key), nullptr},
        {"another key", "Bearer " + signedToken(header, claims, testkeys::otherP256().privatePem), "signature"},
        {"another kid", "Bearer " + signedToken(with(header, "kid", "OTHER"), claims, key), "kid"},
        {"no typ", "Bearer " + signedToken(with(header, "typ", QJsonValue::Undefined), claims, key), "typ"},
        {"alg HS256", "Bearer " + signedToken(with(header, "alg", "HS256"), claims, key), "alg"},
        {"another issuer", "Bearer " + signedToken(header, with(claims, "iss", "someone"), key), "iss"},
        {"another audience", "Bearer " + signedToken(header, with(claims, "aud", "other"), key), "aud"},
        {"an hour long", "Bearer " + signedToken(header, with(claims, "exp", now + 3600), key), "20 minutes"},
        {"expired", "Bearer " + signedToken(header, with(claims, "exp", now - 600), key), "expired"},
        {"no exp", "Bearer " + signedToken(header, with(claims, "exp", QJsonValue::Undefined), key), "exp"},
        {"not a JWT", "Bearer abc.def", "compact"},
        {"no bearer", "Basic abc", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const qsizetype refusals = asc.refusals().size();
        const http::Response response = raw("GET", QStringLiteral("/v1/apps"), c.authorization);
        if (QByteArray(c.name) == "good") {
            EXPECT_EQ(response.status, 200);
            continue;
        }
        EXPECT_EQ(response.status, 401);
        EXPECT_TRUE(response.body.contains("NOT_AUTHORIZED"));
        if (c.refusal) {
            EXPECT_TRUE(asc.refusals().mid(refusals).join(u' ').contains(QLatin1String(c.refusal)))
                << asc.refusals().join(u'\n').toStdString();
        }
    }
}

TEST_F(FakeAppStoreConnectTest, RequestsAreCheckedAgainstThePublishedApi)
{
    const QString app = asc.addApp(QStringLiteral("Alpha"), QStringLiteral("com.example.alpha"));
    const QString info = asc.addAppInfo(app);
    const QString version = asc.addVersion(app, QStringLiteral("1.0"));
    const QString english = asc.addVersionLocalization(version, QStringLiteral("en-US"));
    const QByteArray infoRelation
        = R"("relationships":{"appInfo":{"data":{"type":"appInfos","id":")" + info.toUtf8() + R"("}}})";
    const auto infoBody = [&](const QByteArray& attributes) {
        return R"({"data":{"type":"appInfoLocalizations","attributes":)" + attributes + "," + infoRelation + "}}";
    };
    const auto patchBody = [](const QString& id, const QByteArray& attributes) {
        return R"({"data":{"type":"appStoreVersionLocalizations","id":")" + id.toUtf8() + R"(","attributes":)"
            + attributes + "}}";
    };
    const QString patchPath = "/appStoreVersionLocalizations/" + english;
    struct Case {
        const char* name;
        QByteArray method;
        QString path;
        asc::QueryItems query;
        std::optional<QByteArray> body;
        int status;
        const char* code;
    };
    const Case cases[] = {
        {"limit above maximum", "GET", "/apps", {{"limit", "201"}}, {}, 400, "PARAMETER_ERROR.INVALID"},
        {"limit zero", "GET", "/apps", {{"limit", "0"}}, {}, 400, "PARAMETER_ERROR.INVALID"},
        {"unknown field", "GET", "/apps", {{"fields[apps]", "name,colour"}}, {}, 400, "PARAMETER_ERROR.INVALID"},
        {"unknown parameter", "GET", "/apps", {{"colour", "red"}}, {}, 400, "PARAMETER_ERROR.ILLEGAL"},
        {"parameter the fake lacks", "GET", "/apps", {{"include", "appInfos"}}, {}, 501, "NOT_IMPLEMENTED"},
        {"bad cursor", "GET", "/apps", {{"cursor", "!!"}}, {}, 400, "PARAMETER_ERROR.INVALID"},
        {"unknown parent", "GET", "/apps/404/appInfos", {}, {}, 404, "NOT_FOUND"},
        {"unknown path", "GET", "/nothing", {}, {}, 404, "NOT_FOUND"},
        {"wrong method", "PUT", "/apps", {}, {}, 405, "METHOD_NOT_ALLOWED"},
        {"name is required",
         "POST",
         "/appInfoLocalizations",
         {},
         infoBody(R"({"locale":"de-DE"})"),
         409,
         "ENTITY_ERROR.ATTRIBUTE.REQUIRED"},
        {"unknown attribute",
         "POST",
         "/appInfoLocalizations",
         {},
         infoBody(R"({"locale":"de-DE","name":"N","colour":"red"})"),
         409,
         "ENTITY_ERROR.ATTRIBUTE.UNKNOWN"},
        {"mistyped attribute",
         "POST",
         "/appInfoLocalizations",
         {},
         infoBody(R"({"locale":"de-DE","name":5})"),
         409,
         "ENTITY_ERROR.ATTRIBUTE.INVALID"},
        {"unknown locale",
         "POST",
         "/appInfoLocalizations",
         {},
         infoBody(R"({"locale":"xx-XX","name":"N"})"),
         409,
         "ENTITY_ERROR.ATTRIBUTE.INVALID"},
        {"no relationship",
         "POST",
         "/appInfoLocalizations",
         {},
         R"({"data":{"type":"appInfoLocalizations","attributes":{"locale":"de-DE","name":"N"}}})",
         409,
         "ENTITY_ERROR.RELATIONSHIP.REQUIRED"},
        {"wrong type",
         "POST",
         "/appInfoLocalizations",
         {},
         R"({"data":{"type":"apps","attributes":{"locale":"de-DE","name":"N"},)" + infoRelation + "}}",
         422,
         "ENTITY_UNPROCESSABLE"},
        {"not JSON", "POST", "/appInfoLocalizations", {}, "name=N", 400, "ENTITY_UNPARSABLE"},
        {"created", "POST", "/appInfoLocalizations", {}, infoBody(R"({"locale":"de-DE","name":"N"})"), 200, ""},
        {"duplicate locale",
         "POST",
         "/appInfoLocalizations",
         {},
         infoBody(R"({"locale":"de-DE","name":"N"})"),
         409,
         "ENTITY_ERROR.ATTRIBUTE.INVALID.DUPLICATE"},
        {"address that is not one",
         "PATCH",
         patchPath,
         {},
         patchBody(english, R"({"supportUrl":"support"})"),
         409,
         "ENTITY_ERROR.ATTRIBUTE.INVALID"},
        {"empty address clears", "PATCH", patchPath, {}, patchBody(english, R"({"supportUrl":""})"), 200, ""},
        {"id of another",
         "PATCH",
         patchPath,
         {},
         patchBody(QStringLiteral("other"), R"({"keywords":"k"})"),
         409,
         "ENTITY_ERROR.ID.INVALID"},
        {"unknown id",
         "PATCH",
         "/appStoreVersionLocalizations/nope",
         {},
         patchBody(QStringLiteral("nope"), "{}"),
         404,
         "NOT_FOUND"},
        {"primary language kept", "DELETE", patchPath, {}, {}, 409, "STATE_ERROR"},
        {"second editable version",
         "POST",
         "/appStoreVersions",
         {},
         R"({"data":{"type":"appStoreVersions","attributes":{"platform":"IOS","versionString":"1.1"},)"
         R"("relationships":{"app":{"data":{"type":"apps","id":")"
             + app.toUtf8() + R"("}}}}})",
         409,
         "STATE_ERROR"},
        {"unknown platform",
         "POST",
         "/appStoreVersions",
         {},
         R"({"data":{"type":"appStoreVersions","attributes":{"platform":"WATCH_OS","versionString":"1.1"},)"
         R"("relationships":{"app":{"data":{"type":"apps","id":")"
             + app.toUtf8() + R"("}}}}})",
         409,
         "ENTITY_ERROR.ATTRIBUTE.INVALID"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [status, code] = outcome(c.method, c.path, c.query, c.body);
        EXPECT_EQ(status, c.status) << asc.refusals().join(u'\n').toStdString();
        EXPECT_EQ(code, QLatin1String(c.code));
    }

    // A body must be declared as JSON.
    const QByteArray token
        = "Bearer " + ASCSigningKey().token(asc.credentials(), QDateTime::currentDateTimeUtc()).toLatin1();
    EXPECT_EQ(raw("PATCH", "/v1" + patchPath, token, patchBody(english, R"({"keywords":"k"})"), "text/plain").status,
              415);
}

TEST_F(FakeAppStoreConnectTest, LockedVersionsAndAppInfosTakeOnlyPromotionalText)
{
    const QString app = asc.addApp(QStringLiteral("Alpha"), QStringLiteral("com.example.alpha"));
    const QString info = asc.addAppInfo(app, QStringLiteral("READY_FOR_DISTRIBUTION"));
    const QString infoLocale = asc.addAppInfoLocalization(info, QStringLiteral("en-US"), {{"name", "A"}});
    const QString version = asc.addVersion(app, QStringLiteral("1.0"), QStringLiteral("READY_FOR_SALE"));
    const QString versionLocale = asc.addVersionLocalization(version, QStringLiteral("en-US"));

    EXPECT_TRUE(errorText([&] {
                    run(client->updateAppStoreVersionLocalization(versionLocale, {{"description", "D"}}));
                }).startsWith(QStringLiteral("HTTP 409: ")));
    EXPECT_NO_THROW(
        run(client->updateAppStoreVersionLocalization(versionLocale, {{"promotionalText", "Now 50% off"}})));
    EXPECT_EQ(asc.resource(versionLocale)->text("promotionalText"), QStringLiteral("Now 50% off"));
    EXPECT_TRUE(errorText([&] {
                    run(client->updateAppInfoLocalization(infoLocale, {{"subtitle", "S"}}));
                }).startsWith(QStringLiteral("HTTP 409: ")));
    EXPECT_TRUE(errorText([&] {
                    run(client->upsertAppStoreVersionLocalization(version, "de-DE", {}));
                }).startsWith(QStringLiteral("HTTP 409: ")));
}

TEST_F(FakeAppStoreConnectTest, ANewVersionStartsWithTheTextsOfThePreviousOne)
{
    const QString app = asc.addApp(QStringLiteral("Alpha"), QStringLiteral("com.example.alpha"));
    const QString live = asc.addVersion(app, QStringLiteral("1.0"), QStringLiteral("READY_FOR_SALE"));
    asc.addVersionLocalization(live, QStringLiteral("en-US"),
                               {{"description", "D"}, {"keywords", "k"}, {"whatsNew", "W"}});

    const QString created = run(client->createAppStoreVersion(app, QStringLiteral("1.1"), QStringLiteral("IOS")));
    const QList<fake::AscResource> copied = asc.versionLocalizations(created);
    ASSERT_EQ(copied.size(), 1);
    EXPECT_EQ(copied[0].text("description"), QStringLiteral("D"));
    EXPECT_EQ(copied[0].value("whatsNew"), std::nullopt);
    const QList<ASCAppStoreVersion> versions = run(client->listAppStoreVersions(app));
    EXPECT_EQ(versions.last().state, QStringLiteral("PREPARE_FOR_SUBMISSION"));
    EXPECT_TRUE(versions.last().createdDate.has_value()); // written to the whole second, with an offset
    EXPECT_EQ(errorText([&] { run(client->createAppStoreVersion(app, "1.0", "MAC_OS")); }),
              QStringLiteral("(no error)"));
}

TEST_F(FakeAppStoreConnectTest, PagesCarryTheirLinksAndInjectedAnswersCountMatchingRequests)
{
    for (int i = 0; i < 3; ++i)
        asc.addApp(QStringLiteral("App %1").arg(i), QStringLiteral("b%1").arg(i));
    asc.setPageSize(2);
    EXPECT_EQ(run(client->listApps()).size(), 3);
    const QJsonObject first = QJsonDocument::fromJson(run(client->send("GET", "/apps", {{"limit", "200"}}))).object();
    const QUrl next(first.value(QLatin1String("links")).toObject().value(QLatin1String("next")).toString());
    EXPECT_EQ(next.path(), QStringLiteral("/v1/apps"));
    EXPECT_TRUE(next.query().contains(QLatin1String("cursor=")) && next.query().contains(QLatin1String("limit=200")));
    EXPECT_EQ(first.value(QLatin1String("meta"))
                  .toObject()
                  .value(QLatin1String("paging"))
                  .toObject()
                  .value(QLatin1String("total"))
                  .toInt(),
              3);

    asc.answerNth(2, "GET", "/v1/apps", Reply::text(500, "second"));
    asc.clearRequests();
    EXPECT_NO_THROW(run(client->listAppInfos(asc.apps()[0].id)));
    EXPECT_EQ(errorText([&] { run(client->listApps()); }), QStringLiteral("HTTP 500: second")); // its second page

    asc.throttle(1, "7");
    const http::Response throttled = raw("GET", QStringLiteral("/v1/apps"), {});
    EXPECT_EQ(throttled.status, 429);
    EXPECT_EQ(throttled.header("Retry-After"), "7");
    asc.throttle(1);
    EXPECT_TRUE(raw("GET", QStringLiteral("/v1/apps"), {}).header("Retry-After").isEmpty());
}

} // namespace
