#include "model/records/RevenueSyncCursor.h"

#include "model/FieldVisitor.h"

RevenueSyncCursor::RevenueSyncCursor(const QString& appKey, RevenueSource source)
    : m_compositeKey(compositeKeyFor(source, appKey))
    , m_appKey(appKey)
    , m_sourceRaw(revenuesource::rawValue(source))
{
}

QString RevenueSyncCursor::compositeKeyFor(RevenueSource source, const QString& appKey)
{
    return revenuesource::rawValue(source) + QStringLiteral("::") + appKey;
}

void RevenueSyncCursor::visitFields(FieldVisitor& v)
{
    v.field("compositeKey", m_compositeKey);
    v.field("appKey", m_appKey);
    v.field("sourceRaw", m_sourceRaw);
    v.field("lastSyncedThrough", m_lastSyncedThrough);
    v.field("lastSyncAttemptAt", m_lastSyncAttemptAt);
    v.field("lastError", m_lastError);
}

void RevenueSyncCursor::setCompositeKey(const QString& v)
{
    if (v == m_compositeKey)
        return;
    checkUnique(v);
    assign(m_compositeKey, v);
}
