#pragma once

#include "clients/asc/ASCClient.h"
#include "model/records/ActivityEvent.h"
#include "model/records/AppRecord.h"
#include "model/records/Localization.h"
#include "support/FakeAppStoreConnect.h"
#include "support/FakeItunes.h"
#include "support/StoreFixture.h"
#include "support/Wait.h"
#include "sync/PullGate.h"
#include "sync/QStringPrinter.h"
#include "sync/SyncService.h"

#include <gtest/gtest.h>

#include <QJsonObject>
#include <QNetworkAccessManager>

#include <memory>

namespace synctest {

using namespace std::chrono_literals;
using fake::FakeAppStoreConnect;
using testsupport::run;

inline QString phaseText(const SyncService::Phase& phase)
{
    if (std::holds_alternative<SyncService::Idle>(phase))
        return QStringLiteral("idle");
    if (std::holds_alternative<SyncService::ListingApps>(phase))
        return QStringLiteral("apps");
    if (const auto* r = std::get_if<SyncService::Running>(&phase))
        return QStringLiteral("%1/%2 %3").arg(r->done).arg(r->total).arg(r->current).trimmed();
    if (std::holds_alternative<SyncService::Done>(phase))
        return QStringLiteral("done");
    return QStringLiteral("error: ") + std::get<SyncService::Error>(phase).text;
}

// What the fake holds for one seeded app.
struct SeededApp {
    QString id;
    QString info;
    QString version;
    QHash<QString, QString> infoTexts;     // locale → app-info localization id
    QHash<QString, QString> versionTexts;  // locale → version localization id
};

// An empty store, a loopback App Store Connect and iTunes look-up, and a sync service between them whose every
// phase is written down in `phases`.
class SyncServiceTest : public testsupport::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        asc.installAsOrigin();
        qputenv("QUORVIX_ITUNES_ORIGIN", itunes.origin().toUtf8());
        service = makeService();
        QObject::connect(service.get(), &SyncService::phaseChanged, service.get(),
                         [this] { phases.append(phaseText(service->phase())); });
    }

    void TearDown() override
    {
        service.reset();
        qunsetenv("QUORVIX_ITUNES_ORIGIN");
        StoreTest::TearDown();
    }

    std::shared_ptr<SyncService> makeService()
    {
        auto client = std::make_unique<ASCClient>(&network, [] { return FakeAppStoreConnect::credentials(); });
        http::RetryPolicy policy;
        policy.secondUnit = 1ms;
        client->setRetryPolicy(policy);
        return std::make_shared<SyncService>(ctx(), std::move(client), &network);
    }

    // An app with an app info and a version being prepared, each with texts in every locale.
    SeededApp seed(const QString& name, const QString& bundleId, const QStringList& locales,
                   const QString& primaryLocale = QStringLiteral("en-US"))
    {
        SeededApp s;
        s.id = asc.addApp(name, bundleId, primaryLocale);
        s.info = asc.addAppInfo(s.id);
        s.version = asc.addVersion(s.id, QStringLiteral("1.0"));
        for (const QString& locale : locales) {
            s.infoTexts.insert(locale, asc.addAppInfoLocalization(s.info, locale, infoTexts(name, locale)));
            s.versionTexts.insert(locale, asc.addVersionLocalization(s.version, locale, versionTexts(name, locale)));
        }
        return s;
    }

    static QJsonObject infoTexts(const QString& name, const QString& locale)
    {
        return {{"name", name + u' ' + locale},
                {"subtitle", "Subtitle " + locale},
                {"privacyPolicyUrl", "https://example.com/privacy/" + locale}};
    }

    static QJsonObject versionTexts(const QString& name, const QString& locale)
    {
        return {{"description", "About " + name + u' ' + locale}, {"keywords", "notes,lists," + locale},
                {"promotionalText", "Promo " + locale},           {"whatsNew", "Fixes " + locale},
                {"marketingUrl", "https://example.com/" + locale}, {"supportUrl", "https://example.com/help"}};
    }

    AppRecord* app(const QString& ascId) { return ctx().fetchFirst<AppRecord>(field("ascId") == ascId); }

    static Localization* locale(const AppRecord* app, const QString& code)
    {
        for (Localization* loc : app->localizations())
            if (loc->locale() == code)
                return loc;
        return nullptr;
    }

    AppRecord* addPlayApp(const QString& packageName)
    {
        auto* play = ctx().insert(std::make_unique<AppRecord>(packageName, packageName, QStringLiteral("Play app"),
                                                              QStringLiteral("en-US"), std::nullopt, std::nullopt,
                                                              Storefront::playStore, packageName,
                                                              QDateTime::currentDateTimeUtc()));
        auto* loc = ctx().insert(std::make_unique<Localization>(QStringLiteral("en-US"), QStringLiteral("Play title"),
                                                                QString(), QString(), QString(), QString(), QString(),
                                                                std::nullopt, std::nullopt,
                                                                QDateTime::currentDateTimeUtc()));
        loc->setApp(play);
        ctx().save();
        return play;
    }

    // "summary | detail | severity | appAscId" of every activity event, oldest first.
    QStringList events()
    {
        QStringList lines;
        for (const ActivityEvent* e : ctx().fetch<ActivityEvent>({}, {ascending("timestamp")})) {
            EXPECT_EQ(e->typeRaw(), "sync");
            lines.append(QStringList{e->summary(), e->detail(), e->severityRaw(), e->appAscId()}.join(" | "));
        }
        return lines;
    }

    FakeAppStoreConnect asc;
    fake::FakeItunes itunes;
    QNetworkAccessManager network;
    std::shared_ptr<SyncService> service;
    QStringList phases;
};

} // namespace synctest
