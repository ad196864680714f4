/*
 * Indexes one turn's changes when it is built, so later lookups don't scan the list. The record
 * and owner indexes hold positions in m_changes, not pointers, and so stay right when the object
 * is copied.
 */
#include "model/ModelChanges.h"

#include "model/Record.h"

#include <algorithm>

ModelChanges::ModelChanges(QList<RecordChange> changes)
    : m_changes(std::move(changes))
{
    m_byRecord.reserve(m_changes.size());
    for (qsizetype i = 0; i < m_changes.size(); ++i) {
        const RecordChange& c = m_changes[i];
        const RecordType type = c.record->type();
        m_types.insert(type);
        m_byType[size_t(indexOf(type))].append(c);
        m_byRecord.insert(c.record, i);
        if (const Record* owner = c.record->owner())
            m_byOwner.insert(owner, i);
        // A record moved from one owner to another is filed under both. The test against the
        // present owner keeps it from being filed twice under one.
        if (c.formerOwner && c.formerOwner != c.record->owner())
            m_byOwner.insert(c.formerOwner, i);
    }
}

// The pointer leads into m_changes and lasts no longer than this object.
const RecordChange* ModelChanges::find(const Record* record) const
{
    const auto it = m_byRecord.constFind(record);
    return it == m_byRecord.constEnd() ? nullptr : &m_changes[*it];
}

QList<RecordChange> ModelChanges::ownedBy(const Record* owner, RecordType type) const
{
    QList<qsizetype> indexes;
    // Equal keys sit together in a multi-hash, so the first other key ends the walk.
    for (auto it = m_byOwner.constFind(owner); it != m_byOwner.constEnd() && it.key() == owner; ++it) {
        if (m_changes[*it].record->type() == type)
            indexes.append(*it);
    }
    std::sort(indexes.begin(), indexes.end());  // a multi-hash gives its values newest first
    QList<RecordChange> found;
    found.reserve(indexes.size());
    for (qsizetype i : indexes)
        found.append(m_changes[i]);
    return found;
}
