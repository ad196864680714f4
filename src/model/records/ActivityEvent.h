#pragma once

#include "model/Record.h"

#include <QDateTime>

#include <optional>

// The kinds of operation the activity log records, and how each went.
enum class ActivityType { sync, push, localeCreate, localeDelete, versionCreate, aiBatch };
enum class ActivitySeverity { info, warning, error };

namespace activitytype {
QList<ActivityType> allCases();
QString rawValue(ActivityType type);
std::optional<ActivityType> fromRaw(const QString& raw);  // exact, case-sensitive
} // namespace activitytype

namespace activityseverity {
QString rawValue(ActivitySeverity severity);
} // namespace activityseverity

// Which run wrote an event, for the events the program itself looks up (the last pull the sidebar shows), or what
// an event tells that its type does not: a change whose answer never came and is not known yet, one a pull found
// the store had not made, or one the store made only in part (a removal that left half the locale, a push or a
// creation that landed for one half only). A stable name, never translated, so that it holds whatever language the
// summary was written in. The other events name none.
enum class ActivityKind { none, ascFullPull, ascAppRefresh, unconfirmed, notTaken, tookPart };

namespace activitykind {
QString rawValue(ActivityKind kind);  // "" for none
} // namespace activitykind

// One entry of the user-visible activity log, written when an operation finishes (a push run's names each locale
// as it goes live, until the run ends) and never changed after; names its app by ascId only, so it stays when the
// app is deleted.
class ActivityEvent final : public Record {
public:
    static constexpr RecordType kType = RecordType::ActivityEvent;

    ActivityEvent() = default;
    ActivityEvent(ActivityType type, const QString& appAscId, const QString& summary, const QString& detail,
                  ActivitySeverity severity, const QDateTime& timestamp);

    RecordType type() const override { return kType; }
    void visitFields(FieldVisitor& visitor) override;

    const QString& typeRaw() const { return m_typeRaw; }
    void setTypeRaw(const QString& v) { assign(m_typeRaw, v); }
    const QString& appAscId() const { return m_appAscId; }
    void setAppAscId(const QString& v) { assign(m_appAscId, v); }
    const QString& summary() const { return m_summary; }
    void setSummary(const QString& v) { assign(m_summary, v); }
    const QString& detail() const { return m_detail; }
    void setDetail(const QString& v) { assign(m_detail, v); }
    const QDateTime& timestamp() const { return m_timestamp; }
    void setTimestamp(const QDateTime& v) { assign(m_timestamp, v); }
    const QString& severityRaw() const { return m_severityRaw; }
    void setSeverityRaw(const QString& v) { assign(m_severityRaw, v); }
    const QString& kindRaw() const { return m_kindRaw; }
    void setKindRaw(const QString& v) { assign(m_kindRaw, v); }

    // An unknown raw text reads as sync.
    ActivityType activityType() const;
    // An unknown raw text reads as info.
    ActivitySeverity severity() const;

private:
    QString m_typeRaw = QStringLiteral("sync");
    QString m_appAscId;
    QString m_summary;
    QString m_detail;
    QDateTime m_timestamp = QDateTime::currentDateTimeUtc();
    QString m_severityRaw = QStringLiteral("info");
    QString m_kindRaw;
};
