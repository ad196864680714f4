/*
 * Implements one scan record, whose keyword link is the base record's owner, and the ordering by
 * date that finds the latest scan.
 */
#include "model/records/KeywordRank.h"

#include "model/FieldVisitor.h"
#include "model/records/Keyword.h"

#include <algorithm>

KeywordRank::KeywordRank(const QDateTime& scannedAt, std::optional<qint64> position, const QString& topAppsJSON)
    : m_scannedAt(scannedAt)
    , m_position(position)
    , m_topAppsJSON(topAppsJSON)
{
}

void KeywordRank::visitFields(FieldVisitor& v)
{
    v.field("scannedAt", m_scannedAt);
    v.field("position", m_position);
    v.field("topAppsJSON", m_topAppsJSON);
}

Keyword* KeywordRank::keyword() const
{
    return static_cast<Keyword*>(owner());
}

void KeywordRank::setKeyword(Keyword* keyword)
{
    setOwner(keyword);
}

QList<KeywordRank*> KeywordRank::newestFirst(QList<KeywordRank*> ranks)
{
    // The sort has to be stable: with scans A at 10:00, B at 12:00 and C at 12:00 the result is B,
    // C, A.
    std::stable_sort(ranks.begin(), ranks.end(),
                     [](const KeywordRank* a, const KeywordRank* b) { return a->scannedAt() > b->scannedAt(); });
    return ranks;
}
