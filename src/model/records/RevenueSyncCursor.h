#pragma once

#include "model/Record.h"
#include "model/records/RevenueSource.h"

#include <QDateTime>

#include <optional>

// How far, and with what outcome, revenue was last pulled for one app from one store. At most one per
// compositeKey, the source's raw text, "::" and the app key, concatenated unchanged.
class RevenueSyncCursor final : public Record {
public:
    static constexpr RecordType kType = RecordType::RevenueSyncCursor;

    RevenueSyncCursor() = default;
    RevenueSyncCursor(const QString& appKey, RevenueSource source);

    static QString compositeKeyFor(RevenueSource source, const QString& appKey);

    RecordType type() const override { return kType; }
    void visitFields(FieldVisitor& visitor) override;

    const QString& compositeKey() const { return m_compositeKey; }
    // Throws StoreError: Invalid for an empty key, Duplicate when another cursor in the context has it.
    void setCompositeKey(const QString& v);
    const QString& appKey() const { return m_appKey; }
    void setAppKey(const QString& v) { assign(m_appKey, v); }
    const QString& sourceRaw() const { return m_sourceRaw; }
    void setSourceRaw(const QString& v) { assign(m_sourceRaw, v); }
    const std::optional<QDateTime>& lastSyncedThrough() const { return m_lastSyncedThrough; }
    void setLastSyncedThrough(const std::optional<QDateTime>& v) { assign(m_lastSyncedThrough, v); }
    const std::optional<QDateTime>& lastSyncAttemptAt() const { return m_lastSyncAttemptAt; }
    void setLastSyncAttemptAt(const std::optional<QDateTime>& v) { assign(m_lastSyncAttemptAt, v); }
    const std::optional<QString>& lastError() const { return m_lastError; }
    void setLastError(const std::optional<QString>& v) { assign(m_lastError, v); }

protected:
    QString uniqueKey() const override { return m_compositeKey; }

private:
    QString m_compositeKey;
    QString m_appKey;
    QString m_sourceRaw = QStringLiteral("appStore");
    std::optional<QDateTime> m_lastSyncedThrough;
    std::optional<QDateTime> m_lastSyncAttemptAt;
    std::optional<QString> m_lastError;
};
