#include "revenue/RevenueAnnotations.h"

#include "model/ModelContext.h"
#include "overview/ActivityStyle.h"
#include "platform/text/Text.h"

#include <QCoreApplication>
#include <QMap>

#include <algorithm>

namespace revenue {

Annotations annotationsOf(const QList<ActivityEvent*>& events, const QString& appAscId, QDate firstDay,
                          const QTimeZone& zone)
{
    const QDateTime rangeStart(firstDay, QTime(0, 0), zone);
    QMap<std::pair<QDate, int>, AnnotationMark> byDayAndType;
    Annotations result;
    for (const ActivityEvent* event : events) {
        if (event->appAscId() != appAscId || event->timestamp() < rangeStart)
            continue;
        const std::optional<ActivityType> type = activitytype::fromRaw(event->typeRaw());
        if (!type || *type == ActivityType::sync)
            continue;
        const QDate day = event->timestamp().toTimeZone(zone).date();
        AnnotationMark& mark = byDayAndType[{day, int(*type)}];
        if (mark.count == 0) {
            mark.day = day;
            mark.type = *type;
            mark.sampleSummary = event->summary();
        }
        ++mark.count;
        ++result.counts[*type];
    }
    result.marks = byDayAndType.values();
    return result;
}

Annotations readAnnotations(ModelContext& context, const QString& appAscId, QDate firstDay, const QTimeZone& zone)
{
    const QList<ActivityEvent*> events = context.fetch<ActivityEvent>(
        field("appAscId") == appAscId && field("timestamp") >= QDateTime(firstDay, QTime(0, 0), zone),
        {descending("timestamp")});
    return annotationsOf(events, appAscId, firstDay, zone);
}

QString annotationTooltip(const AnnotationMark& mark)
{
    const QString count = text::countedNoun(mark.count, QCoreApplication::translate("RevenueAnnotations", "event"));
    return QCoreApplication::translate("RevenueAnnotations", "%1 — %2\n%3")
        .arg(activitystyle::label(mark.type), count, mark.sampleSummary);
}

} // namespace revenue
