#pragma once

#include "model/Query.h"
#include "revenue/RevenueFigures.h"
#include "revenue/RevenueQuery.h"

#include <QHash>
#include <QObject>

class ModelContext;

namespace revenue {

// The revenue rows of every currency that the figures of `query` read: the app's rows of its store dated in the
// range, and within the row bounds (withinRowBounds). What decides whether a range has revenue at all.
Predicate revenueRowsOf(const RevenueQuery& query);
// The subscription rows the figures read: the same app, store and days, every counter within ±kMostRowUnits.
Predicate subscriptionRowsOf(const RevenueQuery& query);

// The figures of the Revenue workspace, read as grouped sums over the revenue tables' (appKey, sourceRaw, date)
// index instead of loading every row of a range, and kept per query until the app's revenue or subscription
// records change. Main thread only; the context must outlive it.
class RevenueAggregates : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(RevenueAggregates)
public:
    explicit RevenueAggregates(ModelContext& context, QObject* parent = nullptr);

    // The figures of `query`, read on first use and kept; the reference holds until the next call. Throws
    // StoreError when the store cannot be read.
    const RevenueSnapshot& snapshot(const RevenueQuery& query);
    // How many grouped reads this object has made (tests see a kept snapshot read nothing).
    qint64 readCount() const { return m_reads; }

signals:
    // The records of the app named by `appKey` changed; its kept figures were dropped.
    void changed(const QString& appKey);

private:
    RevenueSnapshot read(const RevenueQuery& query);
    void dropApp(const QString& appKey);
    void dropAll();

    ModelContext& m_context;
    QHash<QString, RevenueSnapshot> m_kept;  // by cacheKey(query)
    QHash<QString, QString> m_appOfKey;      // cache key → app key
    qint64 m_reads = 0;
};

} // namespace revenue
