#pragma once

#include "model/records/RevenueSource.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTimeZone>

#include <algorithm>
#include <optional>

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

// What the Revenue workspace shows below its header: one app's records of one store from `firstDay` through
// `today`, in one currency. Days are calendar dates (see RevenueDays.h); a record dated after `today` is left
// out whatever the store holds, and so is one beyond what a report may say (withinRowBounds).
struct RevenueQuery {
    QString appKey;    // the key the revenue records name the app by (a package name, or the ascId)
    QString appAscId;  // the key activity events name the app by, for the chart's annotations
    RevenueSource source = RevenueSource::appStore;
    TimeRange range = TimeRange::days30;
    QDate today;     // the user's calendar day when the query was made
    QDate firstDay;  // today minus the range's days
    SplitDimension split = SplitDimension::product;
    // Amounts of different currencies are never added: the figures count the rows in this one, and name the
    // others with their own totals.
    QString currency = QStringLiteral("USD");
    // The last day the app's reports cover (its cursor); none when unknown, which counts through `today`.
    std::optional<QDate> coveredThrough;
    // The user's zone, whose calendar days `today`, `firstDay` and the chart's annotations are.
    QTimeZone zone = QTimeZone::utc();

    // The query for `range` ending on `today`.
    static RevenueQuery forRange(const QString& appKey, const QString& appAscId, RevenueSource source,
                                 TimeRange range, QDate today, SplitDimension split = SplitDimension::product)
    {
        RevenueQuery query;
        query.appKey = appKey;
        query.appAscId = appAscId;
        query.source = source;
        query.range = range;
        query.today = today;
        query.firstDay = today.addDays(-rangeDays(range));
        query.split = split;
        return query;
    }
    // The last day the halves of the key-figure deltas reach: today, or the last covered day before it, since a
    // day no report covers yet would read as a fall.
    QDate figuresThrough() const
    {
        return coveredThrough ? std::min(*coveredThrough, today) : today;
    }
    // The first day of the recent half: the covered days split in two, the recent half the larger by one when
    // their count is odd (4/4, 16/15 and 46/45 days when every day is covered).
    QDate halfDay() const
    {
        const qint64 days = firstDay.daysTo(figuresThrough()) + 1;
        if (days < 2)
            return firstDay;
        return figuresThrough().addDays(-((days + 1) / 2 - 1));
    }

    friend bool operator==(const RevenueQuery&, const RevenueQuery&) = default;
};

} // namespace revenue
