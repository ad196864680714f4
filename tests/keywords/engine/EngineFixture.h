/*
 * Builds the records that the engine tests start from: an app first, then its listings and
 * keywords, then a keyword's metrics and scans. Each helper inserts a new record through the given
 * context, which takes the unique_ptr and hands back a plain pointer for further set-up, and links
 * a child record to its parent after the insert. Nothing here saves, so a test that needs stored
 * data calls save() itself.
 */
#pragma once

#include "support/StoreFixture.h"

#include "model/ModelContext.h"
#include "model/records/AppRecord.h"
#include "model/records/Keyword.h"
#include "model/records/KeywordMetrics.h"
#include "model/records/KeywordRank.h"
#include "model/records/Localization.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <memory>
#include <optional>

// Apps, listings, tracked keywords and their scans for the tests of the keyword engine, on a real store.
namespace enginetest {

inline AppRecord* addApp(ModelContext& ctx, const QString& name, std::optional<qint64> trackId = std::nullopt,
                         Storefront store = Storefront::appStore, const QString& bundleId = QStringLiteral("com.example.notes"))
{
    // The first argument derives from the name, "Notes" giving "asc-Notes", so apps with different
    // names get different ones. The locale is en-US until a test sets another.
    return ctx.insert(std::make_unique<AppRecord>(QStringLiteral("asc-") + name, bundleId, name,
                                                  QStringLiteral("en-US"), std::nullopt, trackId, store, std::nullopt,
                                                  QDateTime::currentDateTimeUtc()));
}

inline Localization* addLocale(ModelContext& ctx, AppRecord* app, const QString& code, const QString& title = {},
                               const QString& subtitle = {}, const QString& keywords = {})
{
    auto* loc = ctx.insert(std::make_unique<Localization>(code, title, subtitle, keywords, QString(), QString(),
                                                          QString(), std::nullopt, std::nullopt,
                                                          QDateTime::currentDateTimeUtc()));
    loc->setApp(app);
    return loc;
}

// A keyword with metrics when both estimates are given (or either, for the odd cases).
inline Keyword* addKeyword(ModelContext& ctx, AppRecord* app, const QString& term, const QString& country = QStringLiteral("us"),
                           bool favorite = false, std::optional<double> popularity = std::nullopt,
                           std::optional<double> difficulty = std::nullopt)
{
    auto* keyword = ctx.insert(std::make_unique<Keyword>(term, country));
    keyword->setApp(app);
    keyword->setIsFavorite(favorite);
    // With neither estimate no metrics record exists at all, which is how a keyword that was not
    // scanned looks. With one estimate the record exists and the other value stays empty.
    if (popularity || difficulty) {
        auto* metrics = ctx.insert(std::make_unique<KeywordMetrics>(popularity, difficulty, QStringLiteral("test"),
                                                                    QDateTime::currentDateTimeUtc()));
        metrics->setKeyword(keyword);
    }
    return keyword;
}

inline KeywordRank* addRank(ModelContext& ctx, Keyword* keyword, const QDateTime& at, std::optional<qint64> position,
                            const QString& topApps = QStringLiteral("[]"))
{
    // The scan time comes from the caller, not the clock, so tests can order scans or give two the
    // same moment. An empty position stands for a scan that did not find the app.
    auto* rank = ctx.insert(std::make_unique<KeywordRank>(at, position, topApps));
    rank->setKeyword(keyword);
    return rank;
}

inline QDateTime utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    // Fixed to UTC so that expected texts do not shift with the time zone of the machine.
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), QTimeZone::utc());
}

} // namespace enginetest
