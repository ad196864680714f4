/*
 * Turns the activity log's enums into raw texts and reads types and severities back. An event
 * keeps only the texts, so activityType() and severity() parse on each call and fall back to a
 * default when nothing matches. Kinds go one way here, from enum to text.
 */
#include "model/records/ActivityEvent.h"

#include "model/FieldVisitor.h"

#include <iterator>

namespace {

// Each array follows its enum's declaration order, since rawValue() indexes by the enum's value.
// Changing a type or severity text makes events that hold the old one read as the fallback.
constexpr const char* kTypes[] = {"sync", "push", "localeCreate", "localeDelete", "versionCreate", "aiBatch"};
constexpr const char* kSeverities[] = {"info", "warning", "error"};
constexpr const char* kKinds[] = {"", "ascFullPull", "ascAppRefresh", "unconfirmed", "notTaken", "tookPart"};

} // namespace

namespace activitytype {

QList<ActivityType> allCases()
{
    return {ActivityType::sync,         ActivityType::push,          ActivityType::localeCreate,
            ActivityType::localeDelete, ActivityType::versionCreate, ActivityType::aiBatch};
}

QString rawValue(ActivityType type)
{
    return QString::fromLatin1(kTypes[int(type)]);
}

std::optional<ActivityType> fromRaw(const QString& raw)
{
    // Compared in place: every event's type is read this way when a log of tens of thousands is listed.
    for (std::size_t i = 0; i < std::size(kTypes); ++i) {
        // The matching index is the enum's value: "push" sits at 1 and gives ActivityType::push.
        if (raw == QLatin1StringView(kTypes[i]))
            return ActivityType(i);
    }
    return std::nullopt;
}

} // namespace activitytype

namespace activityseverity {

QString rawValue(ActivitySeverity severity)
{
    return QString::fromLatin1(kSeverities[int(severity)]);
}

} // namespace activityseverity

namespace activitykind {

QString rawValue(ActivityKind kind)
{
    return QString::fromLatin1(kKinds[int(kind)]);
}

} // namespace activitykind

// Takes no kind; an event that needs one gets it afterwards through setKindRaw().
ActivityEvent::ActivityEvent(ActivityType type, const QString& appAscId, const QString& summary,
                             const QString& detail, ActivitySeverity severity, const QDateTime& timestamp)
    : m_typeRaw(activitytype::rawValue(type))
    , m_appAscId(appAscId)
    , m_summary(summary)
    , m_detail(detail)
    , m_timestamp(timestamp)
    , m_severityRaw(activityseverity::rawValue(severity))
{
}

void ActivityEvent::visitFields(FieldVisitor& v)
{
    // The raw texts are passed, not the parsed enums, so a text this code does not know reaches
    // the visitor unchanged.
    v.field("typeRaw", m_typeRaw);
    v.field("appAscId", m_appAscId);
    v.field("summary", m_summary);
    v.field("detail", m_detail);
    v.field("timestamp", m_timestamp);
    v.field("severityRaw", m_severityRaw);
    v.field("kindRaw", m_kindRaw);
}

ActivityType ActivityEvent::activityType() const
{
    // The match is exact, so "Push" also reads as sync, while m_typeRaw keeps the text it had.
    return activitytype::fromRaw(m_typeRaw).value_or(ActivityType::sync);
}

ActivitySeverity ActivityEvent::severity() const
{
    // The severities are written out here; one added to the enum but not to this list would read
    // as info.
    for (ActivitySeverity s : {ActivitySeverity::info, ActivitySeverity::warning, ActivitySeverity::error}) {
        if (activityseverity::rawValue(s) == m_severityRaw)
            return s;
    }
    return ActivitySeverity::info;
}
