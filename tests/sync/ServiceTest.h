#pragma once

#include "clients/asc/ASCClient.h"
#include "clients/google/PlayTokenService.h"
#include "clients/play/PlayClient.h"
#include "model/records/ActivityEvent.h"
#include "model/records/AppRecord.h"
#include "model/records/Localization.h"
#include "support/FakeAppStoreConnect.h"
#include "support/StoreFixture.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QNetworkAccessManager>

#include <memory>
#include <optional>

namespace synctest {

using namespace std::chrono_literals;
using testsupport::run;

// What the pull and push service tests stand on: a store of their own, one network manager that outlives every
// service built on it, clients whose 429 waits take a millisecond, and the records and log lines the stories
// share.
class ServiceTest : public testsupport::StoreTest {
protected:
    static http::RetryPolicy quickRetries()
    {
        http::RetryPolicy policy;
        policy.secondUnit = 1ms;
        return policy;
    }

    // Signs its requests with the loopback App Store Connect's test key.
    ASCClient ascClient()
    {
        ASCClient client(&network, [] { return fake::FakeAppStoreConnect::credentials(); });
        client.setRetryPolicy(quickRetries());
        return client;
    }

    // With a token service of its own, so nothing is cached from an earlier client.
    PlayClient playClient()
    {
        const http::Client http(&network);
        return PlayClient(http, std::make_shared<PlayTokenService>(http), quickRetries());
    }

    AppRecord* insertApp(const QString& ascId, const QString& bundleId, const QString& name, Storefront store,
                         const std::optional<QString>& packageName = std::nullopt)
    {
        return ctx().insert(std::make_unique<AppRecord>(ascId, bundleId, name, QStringLiteral("en-US"), std::nullopt,
                                                        std::nullopt, store, packageName,
                                                        QDateTime::currentDateTimeUtc()));
    }

    Localization* insertLocale(AppRecord* app, const QString& code, const QString& title,
                               const QString& keywords = {}, const std::optional<QString>& versionLocId = std::nullopt,
                               const std::optional<QString>& infoLocId = std::nullopt)
    {
        Localization* loc = ctx().insert(std::make_unique<Localization>(code, title, QString(), keywords, QString(),
                                                                        QString(), QString(), versionLocId, infoLocId,
                                                                        QDateTime::currentDateTimeUtc()));
        loc->setApp(app);
        return loc;
    }

    static Localization* locale(const AppRecord* app, const QString& code)
    {
        for (Localization* loc : app->localizations())
            if (loc->locale() == code)
                return loc;
        return nullptr;
    }

    // "summary | detail | severity | appAscId" of every activity event, oldest first; each must be of `type`.
    QStringList eventLines(const QString& type)
    {
        QStringList lines;
        for (const ActivityEvent* e : ctx().fetch<ActivityEvent>({}, {ascending("timestamp")})) {
            EXPECT_EQ(e->typeRaw(), type);
            lines.append(QStringList{e->summary(), e->detail(), e->severityRaw(), e->appAscId()}.join(" | "));
        }
        return lines;
    }

    QNetworkAccessManager network;
};

} // namespace synctest
