#pragma once

#include "clients/secrets/KeychainStore.h"
#include "support/FakeAppStoreConnect.h"
#include "support/FakeGoogle.h"
#include "sync/ServiceTest.h"
#include "sync/push/PushService.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

#include <memory>
#include <ostream>

namespace pushtest {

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
class PushServiceTest : public synctest::ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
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
        ServiceTest::TearDown();
    }

    std::shared_ptr<PushService> makeService()
    {
        return std::make_shared<PushService>(ctx(), ascClient(), playClient());
    }

    // An App Store app with an editable app info and version (in `versionState`).
    AppRecord* addAscApp(const QString& versionState = QStringLiteral("PREPARE_FOR_SUBMISSION"))
    {
        ascAppId = asc.addApp(QStringLiteral("Atlas"), QStringLiteral("com.example.atlas"));
        appInfoId = asc.addAppInfo(ascAppId);
        versionId = asc.addVersion(ascAppId, QStringLiteral("1.0"), versionState);
        AppRecord* app = insertApp(ascAppId, QStringLiteral("com.example.atlas"), QStringLiteral("Atlas"),
                                   Storefront::appStore);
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
        return insertLocale(app, code, title, keywords, versionLocId, infoId);
    }
    // Such locales, saved, each with its title then changed here to "<code> neu".
    QList<Localization*> addEditedAscLocales(AppRecord* app, const QStringList& codes)
    {
        QList<Localization*> locales;
        for (const QString& code : codes)
            locales << addAscLocale(app, code);
        ctx().save();
        for (Localization* loc : locales)
            loc->setTitle(loc->locale() + QStringLiteral(" neu"));
        return locales;
    }

    AppRecord* addPlayApp(const std::optional<QString>& packageName = kPackage)
    {
        AppRecord* app = insertApp(kPackage, kPackage, QStringLiteral("Atlas"), Storefront::playStore, packageName);
        google.addApp(kPackage, {FakeGoogle::listing(QStringLiteral("en-US"), QStringLiteral("Atlas"),
                                                     QStringLiteral("Maps"), QStringLiteral("Offline maps"))});
        Localization* loc = insertLocale(app, QStringLiteral("en-US"), QStringLiteral("Atlas"));
        loc->setShortDescription(QStringLiteral("Maps"));
        loc->setFullDescription(QStringLiteral("Offline maps"));
        loc->markSynced();
        return app;
    }

    QList<ActivityEvent*> events() { return ctx().fetch<ActivityEvent>(); }

    static inline const QString kPackage = QStringLiteral("com.example.atlas");

    FakeAppStoreConnect asc;
    FakeGoogle google;
    std::shared_ptr<PushService> service;
    QStringList phases;
    QString ascAppId;
    QString appInfoId;
    QString versionId;
};

} // namespace pushtest
