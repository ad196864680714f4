#include "clients/asc/ASCClientFixture.h"
#include "clients/asc/ASCRequests.h"
#include "clients/secrets/KeychainStore.h"
#include "platform/system/QuitWindDown.h"
#include "platform/system/WorkStop.h"
#include "support/BlankTexts.h"
#include "support/TestKeys.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

namespace {

using namespace asctest;
using Query = QList<QPair<QString, QString>>;

// What a request body carries of a text in which nothing reads: the empty text, in every attribute; keywords that
// are all blank are no keywords. Any other text goes byte for byte.
TEST(ASCRequestBodyTest, ABlankTextGoesAsTheEmptyText)
{
    const auto attributesOf = [](const asc::Request& request) {
        return QJsonDocument::fromJson(request.body.value_or(QByteArray()))
            .object()[QStringLiteral("data")][QStringLiteral("attributes")]
            .toObject();
    };
    for (const testsupport::BlankText& blank : testsupport::blankTexts()) {
        SCOPED_TRACE(blank.name);
        const QJsonObject version = attributesOf(asc::updateAppStoreVersionLocalizationRequest(
            QStringLiteral("v1"), {{QStringLiteral("keywords"), testsupport::blankKeywordList()},
                                   {QStringLiteral("promotionalText"), blank.text},
                                   {QStringLiteral("description"), QStringLiteral(u"Maps\u200B")}}));
        EXPECT_EQ(version, (QJsonObject{{"keywords", ""},
                                        {"promotionalText", ""},
                                        {"description", QStringLiteral(u"Maps\u200B")}}));
        const QJsonObject info = attributesOf(
            asc::createAppInfoLocalizationRequest(QStringLiteral("i1"), QStringLiteral("de-DE"),
                                                  {{QStringLiteral("name"), QStringLiteral("Atlas")},
                                                   {QStringLiteral("subtitle"), blank.text}}));
        EXPECT_EQ(info, (QJsonObject{{"locale", "de-DE"}, {"name", "Atlas"}, {"subtitle", ""}}));
    }
    // A comma reads in any other attribute.
    const QJsonObject promo = attributesOf(asc::updateAppStoreVersionLocalizationRequest(
        QStringLiteral("v1"), {{QStringLiteral("promotionalText"), testsupport::blankKeywordList()}}));
    EXPECT_EQ(promo[QStringLiteral("promotionalText")].toString(), testsupport::blankKeywordList());
}

TEST_F(ASCClientTest, EveryOperationSendsItsRequest)
{
    const QString app = asc.addApp(QStringLiteral("Alpha"), QStringLiteral("com.example.alpha"));
    const QString info = asc.addAppInfo(app);
    const QString infoLocale = asc.addAppInfoLocalization(info, QStringLiteral("en-US"), {{"name", "Alpha"}});
    const QString infoJa = asc.addAppInfoLocalization(info, QStringLiteral("ja"), {{"name", "Alpha JA"}});
    const QString version = asc.addVersion(app, QStringLiteral("1.0"));
    const QString versionLocale = asc.addVersionLocalization(version, QStringLiteral("en-US"));
    const QString versionDe = asc.addVersionLocalization(version, QStringLiteral("de-DE"));
    const QString live = asc.addApp(QStringLiteral("Beta"), QStringLiteral("com.example.beta"));
    asc.addVersion(live, QStringLiteral("1.0"), QStringLiteral("READY_FOR_SALE"));

    struct Case {
        const char* name;
        std::function<void()> call;
        QByteArray method;
        QString path;
        Query query;
        QByteArray body; // JSON, compared as a document; empty: no body
    };
    const Case cases[] = {
        {"listApps",
         [&] { run(client->listApps()); },
         "GET",
         "/v1/apps",
         {{"fields[apps]", "bundleId,name,primaryLocale,sku"}, {"limit", "200"}},
         {}},
        {"listAppInfos",
         [&] { run(client->listAppInfos(app)); },
         "GET",
         "/v1/apps/" + app + "/appInfos",
         {{"fields[appInfos]", "state,appStoreState"}, {"limit", "20"}},
         {}},
        {"listAppInfoLocalizations",
         [&] { run(client->listAppInfoLocalizations(info)); },
         "GET",
         "/v1/appInfos/" + info + "/appInfoLocalizations",
         {{"fields[appInfoLocalizations]", "locale,name,subtitle,privacyPolicyUrl"}, {"limit", "200"}},
         {}},
        {"listAppStoreVersions",
         [&] { run(client->listAppStoreVersions(app)); },
         "GET",
         "/v1/apps/" + app + "/appStoreVersions",
         {{"fields[appStoreVersions]", "platform,versionString,appStoreState,createdDate"}, {"limit", "20"}},
         {}},
        {"listAppStoreVersionLocalizations",
         [&] { run(client->listAppStoreVersionLocalizations(version)); },
         "GET",
         "/v1/appStoreVersions/" + version + "/appStoreVersionLocalizations",
         {{"fields[appStoreVersionLocalizations]",
           "locale,description,keywords,marketingUrl,promotionalText,supportUrl,whatsNew"},
          {"limit", "200"}},
         {}},
        {"createAppStoreVersion",
         [&] { run(client->createAppStoreVersion(live, "1.1", "IOS")); },
         "POST",
         "/v1/appStoreVersions",
         {},
         R"({"data":{"type":"appStoreVersions","attributes":{"platform":"IOS","versionString":"1.1"},
             "relationships":{"app":{"data":{"type":"apps","id":")"
             + live.toUtf8() + R"("}}}}})"},
        {"upsertAppInfoLocalization",
         [&] {
             run(client->upsertAppInfoLocalization(app, info, "fr-FR", {{"name", "Alpha FR"}, {"subtitle", ""}}));
         },
         "POST",
         "/v1/appInfoLocalizations",
         {},
         R"({"data":{"type":"appInfoLocalizations","attributes":{"locale":"fr-FR","name":"Alpha FR","subtitle":""},
             "relationships":{"appInfo":{"data":{"type":"appInfos","id":")"
             + info.toUtf8() + R"("}}}}})"},
        {"upsertAppStoreVersionLocalization",
         [&] {
             run(client->upsertAppStoreVersionLocalization(version, "fr-FR", {{"keywords", "a,b"}}));
         },
         "POST",
         "/v1/appStoreVersionLocalizations",
         {},
         R"({"data":{"type":"appStoreVersionLocalizations","attributes":{"locale":"fr-FR","keywords":"a,b"},
             "relationships":{"appStoreVersion":{"data":{"type":"appStoreVersions","id":")"
             + version.toUtf8() + R"("}}}}})"},
        {"updateAppInfoLocalization",
         [&] {
             run(client->updateAppInfoLocalization(infoLocale, {{"subtitle", "Fast"}}));
         },
         "PATCH",
         "/v1/appInfoLocalizations/" + infoLocale,
         {},
         R"({"data":{"type":"appInfoLocalizations","id":")" + infoLocale.toUtf8()
             + R"(","attributes":{"subtitle":"Fast"}}})"},
        {"updateAppStoreVersionLocalization",
         [&] {
             run(client->updateAppStoreVersionLocalization(versionLocale, {{"whatsNew", ""}, {"description", "D"}}));
         },
         "PATCH",
         "/v1/appStoreVersionLocalizations/" + versionLocale,
         {},
         R"({"data":{"type":"appStoreVersionLocalizations","id":")" + versionLocale.toUtf8()
             + R"(","attributes":{"whatsNew":"","description":"D"}}})"},
        {"deleteAppInfoLocalization",
         [&] { run(client->deleteAppInfoLocalization(infoJa)); },
         "DELETE",
         "/v1/appInfoLocalizations/" + infoJa,
         {},
         {}},
        {"deleteAppStoreVersionLocalization",
         [&] { run(client->deleteAppStoreVersionLocalization(versionDe)); },
         "DELETE",
         "/v1/appStoreVersionLocalizations/" + versionDe,
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        asc.clearRequests();
        EXPECT_NO_THROW(c.call()) << asc.refusals().join(u'\n').toStdString();
        ASSERT_EQ(asc.requests().size(), 1);
        const fake::RecordedRequest& r = asc.requests().front();
        EXPECT_EQ(r.method, c.method);
        EXPECT_EQ(r.path, c.path);
        EXPECT_EQ(r.query, c.query);
        EXPECT_TRUE(r.header("Authorization").startsWith("Bearer "));
        EXPECT_EQ(r.header("Accept"), "application/json");
        const bool get = c.method == "GET";
        EXPECT_EQ(r.header("Cache-Control"), get ? QByteArray("no-store, no-cache, must-revalidate") : QByteArray());
        EXPECT_EQ(r.header("Pragma"), get ? QByteArray("no-cache") : QByteArray());
        EXPECT_EQ(r.header("Content-Type"), c.body.isEmpty() ? QByteArray() : QByteArray("application/json"));
        if (c.body.isEmpty()) {
            EXPECT_TRUE(r.body.isEmpty());
        } else {
            EXPECT_EQ(r.json(), QJsonDocument::fromJson(c.body)) << r.body.constData();
        }
    }
    // The service holds what was sent.
    EXPECT_EQ(asc.resource(infoLocale)->text("subtitle"), QStringLiteral("Fast"));
    EXPECT_EQ(asc.resource(versionLocale)->value("whatsNew"), QString());
    EXPECT_FALSE(asc.resource(infoJa).has_value());
    EXPECT_EQ(asc.appInfoLocalizations(info).size(), 2); // en-US and the new fr-FR
    EXPECT_EQ(asc.versions(live).size(), 2);
}

TEST_F(ASCClientTest, ListsReturnTheResourcesInServiceOrder)
{
    const QString app
        = asc.addApp(QStringLiteral("Alpha"), QStringLiteral("com.example.alpha"), QStringLiteral("de-DE"));
    const QString old = asc.addVersion(app, QStringLiteral("1.0"), QStringLiteral("READY_FOR_SALE"),
                                       QStringLiteral("IOS"), QStringLiteral("2024-01-01T01:01:01-01:00"));
    asc.addVersion(app, QStringLiteral("1.1"), QStringLiteral("PREPARE_FOR_SUBMISSION"), QStringLiteral("MAC_OS"),
                   QStringLiteral("2024-03-01T08:00:00.5Z"));

    const QList<ASCApp> apps = run(client->listApps());
    ASSERT_EQ(apps.size(), 1);
    EXPECT_EQ(apps[0],
              (ASCApp{app, QStringLiteral("com.example.alpha"), QStringLiteral("Alpha"), QStringLiteral("de-DE"), {}}));

    const QList<ASCAppStoreVersion> versions = run(client->listAppStoreVersions(app));
    ASSERT_EQ(versions.size(), 2);
    EXPECT_EQ(versions[0],
              (ASCAppStoreVersion{old, QStringLiteral("IOS"), QStringLiteral("1.0"), QStringLiteral("READY_FOR_SALE"),
                                  QDateTime(QDate(2024, 1, 1), QTime(2, 1, 1), QTimeZone::utc())}));
    EXPECT_EQ(versions[1].createdDate, QDateTime(QDate(2024, 3, 1), QTime(8, 0, 0, 500), QTimeZone::utc()));
}

TEST_F(ASCClientTest, EveryListFollowsItsNextPages)
{
    for (int i = 0; i < 450; ++i)
        asc.addApp(QStringLiteral("App %1").arg(i), QStringLiteral("com.example.app%1").arg(i));
    const QList<ASCApp> apps = run(client->listApps());
    ASSERT_EQ(apps.size(), 450);
    for (int i = 0; i < 450; ++i)
        ASSERT_EQ(apps[i].name, QStringLiteral("App %1").arg(i));
    ASSERT_EQ(asc.requests().size(), 3);
    EXPECT_TRUE(asc.requests()[0].queryValue(QStringLiteral("cursor")).isEmpty());
    EXPECT_FALSE(asc.requests()[2].queryValue(QStringLiteral("cursor")).isEmpty());
    EXPECT_EQ(asc.requests()[2].queryValue(QStringLiteral("limit")), QStringLiteral("200"));

    // The other lists too, with pages smaller than their limit.
    const QString app = apps[0].id;
    QString info, version;
    for (int i = 0; i < 5; ++i) {
        info = asc.addAppInfo(app);
        version = asc.addVersion(app, QStringLiteral("1.%1").arg(i), QStringLiteral("READY_FOR_SALE"));
    }
    const QStringList locales{"en-US", "de-DE", "fr-FR", "ja", "ko"};
    for (const QString& locale : locales) {
        asc.addAppInfoLocalization(info, locale, {{"name", "N"}});
        asc.addVersionLocalization(version, locale);
    }
    asc.setPageSize(2);
    asc.clearRequests();
    EXPECT_EQ(run(client->listAppInfos(app)).size(), 5);
    EXPECT_EQ(run(client->listAppStoreVersions(app)).size(), 5);
    EXPECT_EQ(run(client->listAppInfoLocalizations(info)).size(), 5);
    EXPECT_EQ(run(client->listAppStoreVersionLocalizations(version)).last().locale, QStringLiteral("ko"));
    EXPECT_EQ(asc.requests().size(), 4 * 3);
}

TEST_F(ASCClientTest, ANextLinkLeadingAwayIsNotFollowed)
{
    asc.answerNth(
        1,
        Reply::json(
            200,
            QByteArray(R"({"data":[],"links":{"self":"x","next":"https://elsewhere.example/v1/apps?cursor=a"}})")));
    EXPECT_EQ(errorText([&] { run(client->listApps()); }),
              QStringLiteral("Decoding: links.next leads away from App Store Connect"));
    EXPECT_EQ(asc.requests().size(), 1);
}

TEST_F(ASCClientTest, ANextLinkBackToAReadPageEndsTheList)
{
    const QByteArray loop = R"({"data":[],"links":{"self":"x","next":"/v1/apps?cursor=b"}})";
    asc.answerNth(1, Reply::json(200, loop));
    asc.answerNth(2, Reply::json(200, loop));
    EXPECT_EQ(errorText([&] { run(client->listApps()); }),
              QStringLiteral("Decoding: links.next leads back to a page already read"));
    EXPECT_EQ(asc.requests().size(), 2);
}

TEST_F(ASCClientTest, AListThatNeverEndsStopsAtItsBound)
{
    client->setListPageBound(5);
    for (int page = 1; page <= 6; ++page) {
        asc.answerNth(page, Reply::json(200, QByteArray(R"({"data":[],"links":{"self":"x","next":"/v1/apps?cursor=)")
                                                 + QByteArray::number(page) + "\"}}"));
    }
    EXPECT_EQ(errorText([&] { run(client->listApps()); }),
              QStringLiteral("Decoding: the list did not end after 5 pages; links.next kept leading on"));
    EXPECT_EQ(asc.requests().size(), 5);
    EXPECT_EQ(ASCClient::kListPageBound, 1000);
}

TEST_F(ASCClientTest, AHostileServerNeitherHoldsNorLeadsAwayTheRequest)
{
    fake::FakeHttpServer elsewhere;
    client->setHttpLimits({300ms, 4096});
    struct Case {
        const char* name;
        Reply reply;
        QString text;
    };
    const Case cases[] = {
        {"redirect to another origin", Reply::redirect(307, elsewhere.origin().toUtf8() + "/v1/apps"),
         QStringLiteral("HTTP 307: ")},
        {"one byte at a time", Reply::json(200, QByteArray(R"({"data":[]})")).dripping(100ms),
         QStringLiteral("Network: The request timed out: no complete answer after 0.3 seconds.")},
        {"oversized answer", Reply::json(200, QByteArray(8192, ' ')),
         QStringLiteral("Network: The answer is larger than 4 KiB, so it was not read.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        asc.answerNth(1, c.reply);
        EXPECT_EQ(errorText([&] { run(client->listApps()); }), c.text);
    }
    EXPECT_EQ(elsewhere.requestCount(), 0);
}

TEST_F(ASCClientTest, WithoutCredentialsNothingIsSent)
{
    credentials.reset();
    const std::function<void()> calls[] = {
        [&] { run(client->listApps()); },
        [&] { run(client->listAppStoreVersionLocalizations("v")); },
        [&] { run(client->createAppStoreVersion("a", "1.0", "IOS")); },
        [&] { run(client->upsertAppInfoLocalization("a", "i", "de-DE", {})); },
        [&] { run(client->findAppInfoLocalization("a", "de-DE", "i")); },
        [&] {
            run(client->updateAppInfoLocalization("l", {{"name", "x"}}));
        },
        [&] { run(client->deleteAppStoreVersionLocalization("l")); },
    };
    for (const auto& call : calls)
        EXPECT_EQ(errorText(call), QStringLiteral("App Store Connect credentials missing. Add them in Settings."));
    EXPECT_EQ(asc.requests().size(), 0);

    // An update with nothing to change asks for nothing at all.
    credentialReads = 0;
    run(client->updateAppInfoLocalization("l", {}));
    run(client->updateAppStoreVersionLocalization("l", {}));
    EXPECT_EQ(credentialReads, 0);
    EXPECT_EQ(asc.requests().size(), 0);
}

TEST_F(ASCClientTest, AKeyThatIsNotAP256KeyFailsBeforeSending)
{
    credentials->privateKeyPEM = QStringLiteral("-----BEGIN PRIVATE KEY-----\nnot a key\n-----END PRIVATE KEY-----\n");
    EXPECT_EQ(errorText([&] { run(client->listApps()); }),
              QStringLiteral("JWT: Invalid .p8 PEM \u2014 check the key content."));
    EXPECT_EQ(asc.requests().size(), 0);
}

// The key read from the credentials is kept between requests, never past a change of them: each request is signed
// with the key the credentials hold when it is sent.
TEST_F(ASCClientTest, EveryRequestIsSignedWithTheKeyItsCredentialsHoldThen)
{
    asc.addApp(QStringLiteral("Alpha"), QStringLiteral("com.example.alpha"));
    const QString accepted = credentials->privateKeyPEM;
    const QString refused = QStringLiteral("HTTP 401: ");
    const struct {
        const char* step;
        std::optional<QString> pem;  // none: no credentials stored
        QString text;                // starts the failure's text; empty: the list came
    } steps[] = {
        {"the key the service knows", accepted, {}},
        {"the same key again", accepted, {}},
        {"another key saved", QString::fromLatin1(testkeys::otherP256().privatePem), refused},
        {"the first key saved back", accepted, {}},
        {"a text that is no key", QStringLiteral("not a key"), QStringLiteral("JWT: Invalid .p8 PEM")},
        {"the credentials removed", std::nullopt, QStringLiteral("App Store Connect credentials missing.")},
        {"the key stored again", accepted, {}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        credentials = FakeAppStoreConnect::credentials();
        if (s.pem)
            credentials->privateKeyPEM = *s.pem;
        else
            credentials.reset();
        const QString text = errorText([&] { EXPECT_EQ(run(client->listApps()).size(), 1); });
        if (s.text.isEmpty())
            EXPECT_EQ(text, QStringLiteral("(no error)"));
        else
            EXPECT_TRUE(text.startsWith(s.text)) << text.toStdString();
    }
}

TEST_F(ASCClientTest, FailuresReachTheCallerAsTheirTexts)
{
    const QByteArray longBody(2000, 'x');
    struct Case {
        Reply reply;
        QString text;
    };
    const Case cases[] = {
        {Reply::text(500, longBody), QStringLiteral("HTTP 500: ") + QString(499, u'x') + QChar(0x2026)},
        {Reply::json(404, QByteArray(R"({"errors":[]})")), QStringLiteral(R"(HTTP 404: {"errors":[]})")},
        {Reply::text(502, QByteArray("bad \xff\xfe gateway")), QStringLiteral("HTTP 502: ")},
        {Reply::json(200, QByteArray("<html>")),
         QStringLiteral("Decoding: the answer is not JSON (illegal value at offset 1)")},
        {Reply::json(200, QByteArray(R"({"data":{}})")), QStringLiteral("Decoding: data is missing or not a list")},
    };
    for (const Case& c : cases) {
        asc.answerNth(1, c.reply);
        EXPECT_EQ(errorText([&] { run(client->listApps()); }), c.text);
    }
    asc.answerNth(1, Reply::text(500, longBody));
    try {
        run(client->deleteAppInfoLocalization("l"));
        FAIL() << "a 500 must fail";
    } catch (const ASCError& e) {
        EXPECT_EQ(e.body().size(), 2000);
    }

    asc.answerNth(1, Reply::dropped());
    const QString network = errorText([&] { run(client->listApps()); });
    EXPECT_TRUE(network.startsWith(QStringLiteral("Network: ")) && network.size() > 9) << network.toStdString();
}

TEST_F(ASCClientTest, UpdatesAndDeletesAcceptAnEmpty204)
{
    asc.answerNth(1, Reply::noContent());
    asc.answerNth(2, Reply::noContent());
    EXPECT_NO_THROW(run(client->updateAppStoreVersionLocalization("l", {{"keywords", "a"}})));
    EXPECT_NO_THROW(run(client->deleteAppInfoLocalization("l")));
    EXPECT_EQ(asc.requests().size(), 2);
}

TEST_F(ASCClientTest, ThrottledRequestsWaitAndAreSentAgainWithFreshCredentials)
{
    http::RetryPolicy policy;
    policy.secondUnit = 10ms;
    client->setRetryPolicy(policy);
    asc.addApp(QStringLiteral("Alpha"), QStringLiteral("com.example.alpha"));
    struct Case {
        std::optional<QByteArray> retryAfter;
        std::chrono::milliseconds atLeast;
    };
    const Case cases[] = {{std::nullopt, 50ms}, {"2", 20ms}, {"1.5", 15ms}, {"Wed, 21 Oct 2015 07:28:00 GMT", 50ms}};
    for (const Case& c : cases) {
        asc.clearRequests();
        credentialReads = 0;
        asc.throttle(2, c.retryAfter);
        QElapsedTimer timer;
        timer.start();
        EXPECT_EQ(run(client->listApps()).size(), 1);
        EXPECT_GE(timer.elapsed(), 2 * c.atLeast.count()) << (c.retryAfter ? c.retryAfter->constData() : "none");
        EXPECT_EQ(asc.requests().size(), 3);
        EXPECT_EQ(credentialReads, 3);
    }
}

TEST_F(ASCClientTest, ThrottlingThatNeverEndsFailsAfterFiveResends)
{
    asc.throttle(100, "1");
    const QString text = errorText([&] { run(client->listApps()); });
    // The service's error document is quoted by its title and detail.
    EXPECT_TRUE(text.startsWith(QStringLiteral("HTTP 429: The request rate limit has been reached. We've received too "
                                               "many requests")))
        << text.toStdString();
    EXPECT_EQ(asc.requests().size(), 6);
}

// A run whose starter stopped it sends nothing more to App Store Connect, and no wait of its requests outlasts the
// stop: the wait before resending a change or a read answered 429, and the pages of a list still to read. A change
// answered 429 was not taken: the run never counts it as sent.
TEST_F(ASCClientTest, AStopEndsEveryWaitOfItsRequestsAndSendsNothingMore)
{
    // The program has one: a stop reaches the requests through what a quit would end.
    QuitWindDown windDown;
    // Whole seconds: a wait that the stop does not end outlasts every wait of this test.
    client->setRetryPolicy(http::RetryPolicy{});
    const QString app = asc.addApp(QStringLiteral("Alpha"), QStringLiteral("com.example.alpha"));
    asc.addApp(QStringLiteral("Beta"), QStringLiteral("com.example.beta"));
    asc.setPageSize(1);
    struct StopWait {
        const char* wait;
        std::function<void()> arrange;
        bool change;  // creates a version; otherwise lists the apps, a page at a time
    };
    const StopWait waits[] = {
        {"the resend of a change after a 429", [&] { asc.throttle(1, "60"); }, true},
        {"the resend of a read after a 429", [&] { asc.throttle(1, "60"); }, false},
        {"the pages of a list", [&] { asc.server().setLatency(300ms); }, false},
    };
    for (const StopWait& w : waits) {
        SCOPED_TRACE(w.wait);
        asc.clearRequests();
        w.arrange();
        const auto stop = std::make_shared<WorkStop>();
        const ASCClient stopped = client->withStop(stop);
        bool ended = false;
        std::optional<http::Cancelled> cancelled;
        auto driver = [&]() -> QCoro::Task<> {
            try {
                if (w.change)
                    co_await ASCClient(stopped).createAppStoreVersion(app, QStringLiteral("2.0"),
                                                                      QStringLiteral("IOS"));
                else
                    co_await ASCClient(stopped).listApps();
            } catch (const http::Cancelled& e) {
                cancelled = e;
            } catch (...) {
            }
            ended = true;
        };
        auto running = driver();
        ASSERT_TRUE(testsupport::waitFor(
            "the first request", [&] { return asc.requests().size() == 1 && stop->sendingNow().isEmpty(); },
            [&] { return requestLines().join(u','); }));
        EXPECT_FALSE(stop->hasSent());
        stop->stop();
        EXPECT_TRUE(testsupport::waitFor("the run to end", [&] { return ended; },
                                         [&] { return requestLines().join(u','); }));
        ASSERT_TRUE(cancelled.has_value());
        EXPECT_FALSE(cancelled->sent);
        EXPECT_EQ(asc.requests().size(), 1) << requestLines().join(u',').toStdString();
        asc.server().setLatency(0ms);
    }
}

TEST_F(ASCClientTest, DefaultCredentialsComeFromTheSecretStore)
{
    const ASCCredentials stored = FakeAppStoreConnect::credentials();
    KeychainStore::shared().set(stored.keyId, KeychainStore::Key::ascKeyId);
    KeychainStore::shared().set(stored.issuerId, KeychainStore::Key::ascIssuerId);
    ASCClient fromStore(&network);
    EXPECT_EQ(errorText([&] { run(fromStore.listApps()); }),
              QStringLiteral("App Store Connect credentials missing. Add them in Settings."));

    // Saved after the client was made: the next request sees it.
    KeychainStore::shared().set(stored.privateKeyPEM, KeychainStore::Key::ascPrivateKey);
    asc.addApp(QStringLiteral("Alpha"), QStringLiteral("com.example.alpha"));
    EXPECT_EQ(run(fromStore.listApps()).size(), 1);
}

} // namespace
