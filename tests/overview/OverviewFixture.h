#pragma once

#include "editor/EditorFixture.h"
#include "model/records/ActivityEvent.h"
#include "model/records/Keyword.h"
#include "model/records/KeywordMetrics.h"
#include "model/records/KeywordRank.h"
#include "support/StoreFixture.h"

#include <QTimeZone>

#include <optional>

// Apps, keywords with scan histories and events for the overview's tests, against one fixed clock.
namespace overviewtest {

inline QDateTime now()
{
    return QDateTime(QDate(2026, 3, 20), QTime(12, 0), QTimeZone::utc());
}

inline QDateTime daysAgo(double days)
{
    return now().addSecs(qint64(-days * 24 * 60 * 60));
}

struct Scan {
    double daysAgo;
    std::optional<qint64> position;
};

inline Keyword* addKeyword(ModelContext& ctx, AppRecord* app, const QString& term, const QList<Scan>& scans = {},
                           bool withMetrics = false)
{
    auto* keyword = ctx.insert(std::make_unique<Keyword>(term));
    keyword->setApp(app);
    for (const Scan& scan : scans)
        ctx.insert(std::make_unique<KeywordRank>(daysAgo(scan.daysAgo), scan.position, QStringLiteral("[]")))
            ->setKeyword(keyword);
    if (withMetrics)
        ctx.insert(std::make_unique<KeywordMetrics>(40, 30, QStringLiteral("test"), now()))->setKeyword(keyword);
    return keyword;
}

inline ActivityEvent* addEvent(ModelContext& ctx, const QString& appAscId, const QString& summary, double minutesAgo,
                               ActivityType type = ActivityType::sync,
                               ActivitySeverity severity = ActivitySeverity::info)
{
    return ctx.insert(std::make_unique<ActivityEvent>(type, appAscId, summary, QString(), severity,
                                                      now().addSecs(qint64(-minutesAgo * 60))));
}

} // namespace overviewtest
