#pragma once

#include "model/ModelContext.h"
#include "model/records/AppRecord.h"
#include "model/records/Localization.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>

// Apps and locales for the tests of the root view and the sidebar.
namespace apptest {

// A Google Play app keeps its package name as bundle id and id, as the add-app sheet stores it.
inline AppRecord* addApp(ModelContext& ctx, const QString& name, const QString& bundleId,
                         Storefront store = Storefront::appStore, std::optional<qint64> trackId = std::nullopt,
                         std::optional<QString> iconURL = std::nullopt)
{
    const bool play = store == Storefront::playStore;
    const std::optional<QString> package = play ? std::optional<QString>(bundleId) : std::nullopt;
    const QString ascId = play ? bundleId : QStringLiteral("asc-") + bundleId;
    return ctx.insert(std::make_unique<AppRecord>(ascId, bundleId, name, QStringLiteral("en-US"), iconURL, trackId,
                                                  store, package, QDateTime::currentDateTimeUtc()));
}

// A clean locale; `edited` leaves an unpushed edit in its title.
inline Localization* addLocale(ModelContext& ctx, AppRecord* app, const QString& code, bool edited = false)
{
    auto* loc = ctx.insert(std::make_unique<Localization>(code, QStringLiteral("Title ") + code, QString(), QString(),
                                                          QString(), QString(), QString(), std::nullopt, std::nullopt,
                                                          QDateTime::currentDateTimeUtc()));
    loc->setApp(app);
    if (edited)
        loc->setTitle(QStringLiteral("Edited ") + code);
    return loc;
}

} // namespace apptest
