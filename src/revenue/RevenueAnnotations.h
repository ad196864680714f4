#pragma once

#include "model/records/ActivityEvent.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QTimeZone>

class ModelContext;

// The user's own actions on an app (pushes, locale and version changes, AI batches) marked on the revenue chart,
// so that a change in revenue can be set against what was done that day.
namespace revenue {

// The events of one type on one calendar day.
struct AnnotationMark {
    QDate day;
    ActivityType type = ActivityType::push;
    qint64 count = 0;
    QString sampleSummary;  // the newest event's summary
};

struct Annotations {
    QList<AnnotationMark> marks;          // oldest day first; marks of one day in type order
    QHash<ActivityType, qint64> counts;   // events per type
};

// The marks of `events` (newest first) that concern the app `appAscId` (exact text) from the local day
// `firstDay` on, with no upper bound; sync events and unknown types are left out. Days are calendar days in
// `zone`, the user's.
Annotations annotationsOf(const QList<ActivityEvent*>& events, const QString& appAscId, QDate firstDay,
                          const QTimeZone& zone);
// Reads the app's events from `firstDay` on through the activity log's (appAscId, timestamp) index.
Annotations readAnnotations(ModelContext& context, const QString& appAscId, QDate firstDay, const QTimeZone& zone);
// "Push — 3 events", a line break, and the newest event's summary.
QString annotationTooltip(const AnnotationMark& mark);

} // namespace revenue
