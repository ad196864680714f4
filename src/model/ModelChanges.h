#pragma once

#include "model/FieldSet.h"
#include "model/RecordType.h"

#include <QHash>
#include <QList>

#include <array>

class Record;

// What happened to one record in one event-loop turn, as the model context announces it. Within a turn the
// changes of a record fold into one: inserted and then changed is `inserted`; changed and then deleted is
// `deleted`; inserted and then deleted is not announced at all.
struct RecordChange {
    enum class Kind : quint8 { inserted, changed, deleted };

    Record* record = nullptr;  // stays valid for the context's life, deleted or not
    Kind kind = Kind::changed;
    FieldSet fields;           // `changed` only: every field that was really set to another value
    // `changed` with a new owner: the owner it had before this turn's first change of the link (none when it
    // had none), so a list of what an owner holds can let the record go.
    Record* formerOwner = nullptr;

    bool isInserted() const { return kind == Kind::inserted; }
    bool isDeleted() const { return kind == Kind::deleted; }
    // Inserted, deleted, or changed in one of `wanted`.
    bool touches(FieldSet wanted) const { return kind != Kind::changed || fields.intersects(wanted); }
};

// One turn's announcement: every record inserted, deleted or changed since the last one, in order of first
// change, found by type, by record, or by owner in constant time. Handed to listeners by reference during the
// announcement; a listener that keeps part of it copies it.
class ModelChanges {
public:
    ModelChanges() = default;
    explicit ModelChanges(QList<RecordChange> changes);

    bool isEmpty() const { return m_changes.isEmpty(); }
    RecordTypes types() const { return m_types; }
    const QList<RecordChange>& all() const { return m_changes; }
    // The changes of one type, in order of first change.
    const QList<RecordChange>& ofType(RecordType type) const { return m_byType[size_t(indexOf(type))]; }
    // The change of one record this turn; null when it did not change.
    const RecordChange* find(const Record* record) const;
    // The changes of the records of `type` that belong to `owner` now, or did before their link changed.
    QList<RecordChange> ownedBy(const Record* owner, RecordType type) const;

private:
    QList<RecordChange> m_changes;
    std::array<QList<RecordChange>, kRecordTypeCount> m_byType;
    QHash<const Record*, qsizetype> m_byRecord;
    QMultiHash<const Record*, qsizetype> m_byOwner;
    RecordTypes m_types;
};
