#pragma once

#include "model/records/RevenueSource.h"

#include <QDate>
#include <QList>
#include <QString>

namespace revenue {

// The trailing ranges the Revenue workspace offers, in the order its picker lists them.
enum class TimeRange { days7, days30, days90 };
// What the daily chart stacks its bars by, in the order its picker lists them.
enum class SplitDimension { product, country, kind };

inline QList<TimeRange> allRanges() { return {TimeRange::days7, TimeRange::days30, TimeRange::days90}; }
inline QList<SplitDimension> allSplits()
{
    return {SplitDimension::product, SplitDimension::country, SplitDimension::kind};
}

// Days from today back to the first day of the range.
inline int rangeDays(TimeRange range)
{
    return range == TimeRange::days7 ? 7 : range == TimeRange::days90 ? 90 : 30;
}
// Days from today back to the first day of the recent half: the halves of 7, 30 and 90 days are 4/4, 16/15 and
// 46/45 days, today counted in the recent one.
inline int halfRangeDays(TimeRange range)
{
    return range == TimeRange::days7 ? 3 : range == TimeRange::days90 ? 45 : 15;
}
// Days between two labelled marks of the chart's day axis.
inline int axisStride(TimeRange range)
{
    return range == TimeRange::days7 ? 1 : range == TimeRange::days90 ? 11 : 3;
}

// What the Revenue workspace shows below its header: one app's records of one store from `firstDay` on. Days
// are calendar dates (see RevenueDays.h); records dated after `today` still count, as a store may report ahead.
struct RevenueQuery {
    QString appKey;    // the key the revenue records name the app by (a package name, or the ascId)
    QString appAscId;  // the key activity events name the app by, for the chart's annotations
    RevenueSource source = RevenueSource::appStore;
    TimeRange range = TimeRange::days30;
    QDate today;     // the user's calendar day when the query was made
    QDate firstDay;  // today minus the range's days
    SplitDimension split = SplitDimension::product;

    // The query for `range` ending on `today`.
    static RevenueQuery forRange(const QString& appKey, const QString& appAscId, RevenueSource source,
                                 TimeRange range, QDate today, SplitDimension split = SplitDimension::product)
    {
        return {appKey, appAscId, source, range, today, today.addDays(-rangeDays(range)), split};
    }
    // The first day of the recent half.
    QDate halfDay() const { return today.addDays(-halfRangeDays(range)); }

    friend bool operator==(const RevenueQuery&, const RevenueQuery&) = default;
};

} // namespace revenue
