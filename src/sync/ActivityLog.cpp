/*
 * Adds activity events to a model context and saves them as a separate step, so that a run can add
 * several and save once. Both forms of add() end in the same insert, and save() writes whatever
 * the context has pending, not just the events.
 */
#include "sync/ActivityLog.h"

#include "model/ModelContext.h"
#include "model/StoreError.h"
#include "model/records/ActivityEvent.h"
#include "platform/system/Log.h"

#include <QDateTime>

#include <memory>

namespace activitylog {

ActivityEvent* add(ModelContext& context, ActivityType type, const QString& appAscId, const QString& summary,
                   const QString& detail, ActivitySeverity severity)
{
    // The context takes ownership of the event; callers get a borrowed pointer.
    return context.insert(std::make_unique<ActivityEvent>(type, appAscId, summary, detail, severity,
                                                          QDateTime::currentDateTimeUtc()));
}

ActivityEvent* add(ModelContext& context, ActivityType type, ActivityKind kind, const QString& appAscId,
                   const QString& summary, const QString& detail, ActivitySeverity severity)
{
    ActivityEvent* event = add(context, type, appAscId, summary, detail, severity);
    // Set before any save, so the event and its kind are stored together.
    event->setKindRaw(activitykind::rawValue(kind));
    return event;
}

void save(ModelContext& context, const QString& component)
{
    try {
        context.save();
    } catch (const StoreError& e) {
        diag::log(component, QStringLiteral("saving the activity events failed: %1").arg(e.cause()));
    }
}

} // namespace activitylog
