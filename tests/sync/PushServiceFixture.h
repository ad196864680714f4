#pragma once

#include "clients/asc/ASCClient.h"
#include "clients/play/PlayClient.h"
#include "clients/play/PlayTokenService.h"
#include "clients/secrets/KeychainStore.h"
#include "model/records/ActivityEvent.h"
#include "model/records/AppRecord.h"
#include "model/records/Localization.h"
#include "support/FakeAppStoreConnect.h"
#include "support/FakeGoogle.h"
#include "support/StoreFixture.h"
#include "support/Wait.h"
#include "sync/PushService.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QNetworkAccessManager>

#include <memory>
#include <ostream>

namespace pushtest {

using namespace std::chrono_literals;
using fake::FakeAppStoreConnect;
using fake::FakeGoogle;
using fake::RecordedRequest;
using fake::Reply;
using testsupport::run;

inline QString describe(const PushPhase& phase)
{
    if (const auto* r = std::get_if<PushPhase::Running>(&phase))
        return QStringLiteral("running(%1, %2, \"%3\")").arg(r->done).arg(r->total).arg(r->current);
    if (const auto* d = std::get_if<PushPhase::Done>(&phase))
        return QStringLiteral("done(%1)").arg(d->count);
    if (const auto* e = std::get_if<PushPhase::Error>(&phase))
        return QStringLiteral("error(\"%1\", needsNewVersion %2)").arg(e->message).arg(e->needsNewVersion);
    return QStringLiteral("idle");
}

// One line per request: "METHOD path".
inline QStringList trail(const QList<RecordedRequest>& requests)
{
    QStringList lines;
    for (const RecordedRequest& r : requests)
        lines << QString::fromLatin1(r.method) + u' ' + r.path;
    return lines;
}

// The "attributes" member of a request's JSON:API body.
inline QJsonObject sentAttributes(const RecordedRequest& request)
{
    const QJsonObject data = request.json().object().value(QLatin1String("data")).toObject();
    return data.value(QLatin1String("attributes")).toObject();
}

// A store of our own, App Store Connect and Google on loopback, and a push service on both, as a holder builds
// it. Apps and locales are seeded in the fake and in the store alike, so they start in step (clean).
class PushServiceTest : public testsupport::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        asc.installAsOrigin();
        google.installAsOrigin();
        KeychainStore::shared().set(google.serviceAccountJson(), KeychainStore::Key::playServiceAccountJSON);
        service = makeService();
        QObject::connect(service.get(), &PushService::phaseChanged, service.get(),
                         [this] { phases << describe(service->phase()); });
    }
    void TearDown() override
    {
        service.reset();
        StoreTest::TearDown();
    }

    std::shared_ptr<PushService> makeService()
    {
        http::RetryPolicy policy;
        policy.secondUnit = 1ms;
        ASCClient client(&network, [] { return FakeAppStoreConnect::credentials(); });
        client.setRetryPolicy(policy);
        const http::Client http(&network);
        return std::make_shared<PushService>(ctx(), client,
                                             PlayClient(http, std::make_shared<PlayTokenService>(http), policy));
    }

    // An App Store app with an editable app info and version (in `versionState`).
    AppRecord* addAscApp(const QString& versionState = QStringLiteral("PREPARE_FOR_SUBMISSION"))
    {
        ascAppId = asc.addApp(QStringLiteral("Atlas"), QStringLiteral("com.example.atlas"));
        appInfoId = asc.addAppInfo(ascAppId);
        versionId = asc.addVersion(ascAppId, QStringLiteral("1.0"), versionState);
        AppRecord* app = ctx().insert(std::make_unique<AppRecord>(
            ascAppId, QStringLiteral("com.example.atlas"), QStringLiteral("Atlas"), QStringLiteral("en-US"),
            std::nullopt, std::nullopt, Storefront::appStore, std::nullopt, QDateTime::currentDateTimeUtc()));
        app->setEditableAppInfoId(appInfoId);
        app->setEditableVersionId(versionId);
        app->setEditableVersionState(versionState);
        return app;
    }

    // A locale that App Store Connect already has, with the same texts on both sides.
    Localization* addAscLocale(AppRecord* app, const QString& code)
    {
        const QString title = QStringLiteral("Atlas ") + code;
        const QString keywords = QStringLiteral("maps,") + code;
        const QString infoId = asc.addAppInfoLocalization(appInfoId, code, {{"name", title}});
        const QString versionLocId = asc.addVersionLocalization(versionId, code, {{"keywords", keywords}});
        return addLocale(app, code, title, keywords, versionLocId, infoId);
    }

    Localization* addLocale(AppRecord* app, const QString& code, const QString& title, const QString& keywords = {},
                            const std::optional<QString>& versionLocId = std::nullopt,
                            const std::optional<QString>& infoLocId = std::nullopt)
    {
        Localization* loc = ctx().insert(std::make_unique<Localization>(
            code, title, QString(), keywords, QString(), QString(), QString(), versionLocId, infoLocId,
            QDateTime::currentDateTimeUtc()));
        loc->setApp(app);
        return loc;
    }

    AppRecord* addPlayApp(const std::optional<QString>& packageName = kPackage)
    {
        AppRecord* app = ctx().insert(std::make_unique<AppRecord>(
            kPackage, kPackage, QStringLiteral("Atlas"), QStringLiteral("en-US"), std::nullopt, std::nullopt,
            Storefront::playStore, packageName, QDateTime::currentDateTimeUtc()));
        google.addApp(kPackage, {FakeGoogle::listing(QStringLiteral("en-US"), QStringLiteral("Atlas"),
                                                     QStringLiteral("Maps"), QStringLiteral("Offline maps"))});
        Localization* loc = addLocale(app, QStringLiteral("en-US"), QStringLiteral("Atlas"));
        loc->setShortDescription(QStringLiteral("Maps"));
        loc->setFullDescription(QStringLiteral("Offline maps"));
        loc->markSynced();
        return app;
    }

    QList<ActivityEvent*> events() { return ctx().fetch<ActivityEvent>(); }

    static inline const QString kPackage = QStringLiteral("com.example.atlas");

    FakeAppStoreConnect asc;
    FakeGoogle google;
    QNetworkAccessManager network;
    std::shared_ptr<PushService> service;
    QStringList phases;
    QString ascAppId;
    QString appInfoId;
    QString versionId;
};

} // namespace pushtest
