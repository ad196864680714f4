/*
 * Runs App Store Connect pulls against loopback servers and turns what the service does into
 * strings a test can compare. A test fills the fake through seed(), runs the service, then looks
 * at its phases, the records and the event lines. seed() writes to the fake alone, so records in
 * the store come from a pull, from addPlayApp() or from the inherited insert helpers. The service
 * works on the base fixture's store and network manager, so the fixture lets go of it before the
 * base is torn down.
 */
#pragma once

#include "support/FakeAppStoreConnect.h"
#include "support/FakeItunes.h"
#include "sync/RunGate.h"
#include "sync/ServiceTest.h"
#include "sync/pull/SyncService.h"

#include <gtest/gtest.h>

#include <QJsonObject>

#include <memory>

namespace synctest {

using fake::FakeAppStoreConnect;

inline QString phaseText(const SyncService::Phase& phase)
{
    if (std::holds_alternative<SyncService::Idle>(phase))
        return QStringLiteral("idle");
    if (std::holds_alternative<SyncService::ListingApps>(phase))
        return QStringLiteral("apps");
    // An empty current name would leave a trailing space, which trimming drops: 0 of 3 without a
    // name reads "0/3", with one "0/3 Notes".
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
class SyncServiceTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        asc.installAsOrigin();
        qputenv("QUORVIX_ITUNES_ORIGIN", itunes.origin().toUtf8());
        service = makeService();
        // The service is also the context object, so the connection ends with it. A test that puts
        // another service in its place has to connect again to go on filling phases.
        QObject::connect(service.get(), &SyncService::phaseChanged, service.get(),
                         [this] { phases.append(phaseText(service->phase())); });
    }

    void TearDown() override
    {
        service.reset();
        // The variable belongs to the whole process; left set, it would point later tests at a
        // server that went away with this fixture.
        qunsetenv("QUORVIX_ITUNES_ORIGIN");
        ServiceTest::TearDown();
    }

    std::shared_ptr<SyncService> makeService()
    {
        return std::make_shared<SyncService>(ctx(), std::make_unique<ASCClient>(ascClient()), &network);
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
            // Texts hang on the ids made above, so app, info and version come first. The primary
            // locale gets texts only if the list names it.
            s.infoTexts.insert(locale, asc.addAppInfoLocalization(s.info, locale, infoTexts(name, locale)));
            s.versionTexts.insert(locale, asc.addVersionLocalization(s.version, locale, versionTexts(name, locale)));
        }
        return s;
    }

    static QJsonObject infoTexts(const QString& name, const QString& locale)
    {
        // The locale code is part of each text, so one merged into the wrong locale shows: "Notes
        // de-DE" is not "Notes en-US".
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

    AppRecord* addPlayApp(const QString& packageName)
    {
        // The package name doubles as store id and bundle id, so app(packageName) finds this
        // record too.
        AppRecord* play = insertApp(packageName, packageName, QStringLiteral("Play app"), Storefront::playStore,
                                    packageName);
        insertLocale(play, QStringLiteral("en-US"), QStringLiteral("Play title"));
        ctx().save();
        return play;
    }

    QStringList events() { return eventLines(QStringLiteral("sync")); }

    FakeAppStoreConnect asc;
    fake::FakeItunes itunes;
    std::shared_ptr<SyncService> service;
    QStringList phases;
};

} // namespace synctest
