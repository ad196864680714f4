#pragma once

#include <QString>

class ActivityEvent;
class ModelContext;
enum class ActivityKind;
enum class ActivitySeverity;
enum class ActivityType;

// How the sync and push runs write their reports into the activity log.
namespace activitylog {

// Inserts one event stamped with the current time and returns it; saves nothing.
ActivityEvent* add(ModelContext& context, ActivityType type, const QString& appAscId, const QString& summary,
                   const QString& detail, ActivitySeverity severity);
// The same, naming what the event tells beyond its type.
ActivityEvent* add(ModelContext& context, ActivityType type, ActivityKind kind, const QString& appAscId,
                   const QString& summary, const QString& detail, ActivitySeverity severity);

// Saves the context without throwing. The events report a run that is over and whose phase has already told
// the user how it went; a store that refuses them now keeps them pending for the next save, and a log line
// under `component` says so.
void save(ModelContext& context, const QString& component);

} // namespace activitylog
