/*
 * Holds the records loaded from or bound for the store, and answers fetches and counts by merging
 * stored rows with changes not yet saved. Types that isResident() names are answered from memory
 * alone, through the live list; the others are read through SQL and then corrected with the
 * changed, inserted and deleted lists. Each edit does two things: it files the record in those
 * lists for the next save, and it adds to a pending notice that goes out once per event loop turn.
 * The two are independent, so listeners hear of a change whether or not it has been saved.
 */
#include "model/ModelContext.h"

#include "model/StoreError.h"
#include "model/store/Database.h"
#include "model/store/FetchQuery.h"
#include "model/store/RecordLoader.h"
#include "model/store/RowCodec.h"
#include "model/store/SaveTransaction.h"
#include "model/store/Statement.h"
#include "model/store/TableSchema.h"
#include "platform/system/Log.h"

#include <QMetaObject>

#include <algorithm>
#include <limits>
#include <stdexcept>

ModelContext::ModelContext(Database& database, QObject* parent)
    : QObject(parent)
    , m_db(database)
{
    // Resident types must be in memory before the first query, since fetchRecords() and count()
    // never look at their rows in the database.
    RecordLoader(*this).loadResident(m_db);
}

ModelContext::~ModelContext() = default;

// Always throws, so a caller's catch block ends here. The error kind is kept for callers that
// branch on it, and only Unreadable is reported as damage; a busy database, for one, is not.
void ModelContext::readFailed(const StoreError& error)
{
    if (error.kind() == StoreError::Kind::Unreadable)
        m_db.reportDamage(error.description());
    throw StoreError(error.kind(), tr("Couldn't read the store: %1").arg(error.description()));
}

// The sequence number rises with each record taken in and is what isBefore() falls back on for
// records without a row id. The returned pointer stays good when the list grows, because the list
// moves the owning pointers and not the records.
Record* ModelContext::own(std::unique_ptr<Record> record)
{
    record->m_sequence = m_nextSequence++;
    m_owned.push_back(std::move(record));
    return m_owned.back().get();
}

// Every check comes before own(), so a refused record leaves the lists and the pending notice
// untouched. The record is then destroyed with the parameter, as ownership had already passed in.
void ModelContext::adopt(std::unique_ptr<Record> record)
{
    if (!record)
        throw std::invalid_argument("nothing to insert");
    if (record->m_context)
        throw std::logic_error("the record is already in a model context");
    record->refuseUnstorableValues();
    // An empty key, null or not, is checked like any other: two records without one would break the unique
    // index at the next save.
    if (uniqueFieldOf(record->type()))
        ensureUnique(record.get(), record->uniqueKey());
    Record* raw = own(std::move(record));
    raw->m_context = this;
    raw->m_state = Record::State::Inserted;
    TypeState& st = state(raw->type());
    st.inserted.append(raw);
    if (isResident(raw->type()))
        st.live.append(raw);
    noteInserted(raw);
}

// Marks the record and everything it owns as deleted, but frees nothing: the object stays in
// m_owned, so pointers held by callers and by the pending notice remain valid. Removing null or an
// already deleted record does nothing.
void ModelContext::remove(Record* record)
{
    if (!record || record->isDeleted())
        return;
    if (record->m_context != this)
        throw std::logic_error("the record belongs to another model context");
    const RecordType type = record->type();
    TypeState& st = state(type);
    const Record::State previous = record->m_state;
    // Set before the owned records and the owner are touched, so a call that comes back to this
    // record, through remove() or recordChanged(), returns at once.
    record->m_state = Record::State::Deleted;
    // A record that was never saved has no row to delete, so it just leaves the inserted list.
    // Saved and changed records go to the deleted list for the next save.
    if (previous == Record::State::Inserted)
        st.inserted.removeOne(record);
    else
        st.deleted.append(record);
    // A deleted record must not stay in the changed list too: fetchRecords() and count() judge
    // everything in that list by its values and would still return it.
    if (previous == Record::State::Changed) {
        st.changed.removeOne(record);
        st.changedFields.remove(record);
    }
    if (isResident(type))
        st.live.removeOne(record);
    for (Record* owned : record->ownedRecords())
        remove(owned);
    if (record->m_owner)
        record->m_owner->detachChild(record);
    noteDeleted(record);
}

// Keeps two separate records of the edit: the fields changed since the last save, and the fields
// changed since the last notice. Changing field 2 and then field 5 in one turn gives a single
// pending entry holding both. An inserted record gets no field set and stays in the inserted list.
void ModelContext::recordChanged(Record* record, int field, Record* formerOwner)
{
    if (record->m_state == Record::State::Deleted)
        return;
    if (record->m_state == Record::State::Saved) {
        record->m_state = Record::State::Changed;
        state(record->type()).changed.append(record);
    }
    if (record->m_state == Record::State::Changed)
        state(record->type()).changedFields[record] |= FieldSet::at(field);
    // The index gives a record's position in m_pending, so a record has one live entry per turn.
    // An entry already marked inserted is left as it is, since listeners will meet the record as
    // new anyway.
    const auto found = m_pendingIndex.constFind(record);
    if (found == m_pendingIndex.constEnd()) {
        m_pendingIndex.insert(record, m_pending.size());
        m_pending.append(RecordChange{record, RecordChange::Kind::changed, FieldSet::at(field), formerOwner});
    } else if (RecordChange& pending = m_pending[*found]; pending.kind == RecordChange::Kind::changed) {
        // The first change of the link this turn knows the owner the record had before it.
        if (field == TableSchema::of(record->type()).linkIndex() && !pending.fields.contains(field))
            pending.formerOwner = formerOwner;
        pending.fields |= FieldSet::at(field);
    }
    queueNotice();
}

void ModelContext::noteInserted(Record* record)
{
    m_pendingIndex.insert(record, m_pending.size());
    m_pending.append(RecordChange{record, RecordChange::Kind::inserted, {}, nullptr});
    queueNotice();
}

void ModelContext::noteDeleted(Record* record)
{
    const auto found = m_pendingIndex.constFind(record);
    if (found == m_pendingIndex.constEnd()) {
        m_pendingIndex.insert(record, m_pending.size());
        m_pending.append(RecordChange{record, RecordChange::Kind::deleted, {}, nullptr});
    } else if (RecordChange& pending = m_pending[*found]; pending.kind == RecordChange::Kind::inserted) {
        // No listener has seen it yet, so none needs to hear it went.
        pending.record = nullptr;
        // The slot is emptied and not taken out of m_pending, because removing it would shift the
        // positions the index holds for later records. emitChanged() skips such slots.
        m_pendingIndex.erase(found);
    } else {
        // A record moved to another owner this turn keeps the one it left, which must hear it go too.
        pending = RecordChange{record, RecordChange::Kind::deleted, {}, pending.formerOwner};
    }
    queueNotice();
}

// The value is passed separately from the record, and the record itself is skipped, so a key can
// be checked before or after the record joins the live list.
void ModelContext::ensureUnique(const Record* record, const QString& value) const
{
    for (const Record* other : state(record->type()).live) {
        if (other == record || other->uniqueKey() != value)
            continue;
        if (value.isEmpty())
            throw StoreError(StoreError::Kind::Duplicate,
                             tr("Another %1 without a value in %2 is already in the store; a second one can't be "
                                "stored.")
                                 .arg(QString::fromUtf8(recordTypeName(record->type())),
                                      QString::fromUtf8(uniqueFieldOf(record->type()))));
        switch (record->type()) {
        case RecordType::AppRecord:
            throw StoreError(StoreError::Kind::Duplicate, tr("An app with the id %1 is already in the store.").arg(value));
        case RecordType::PreviewSlot:
            throw StoreError(StoreError::Kind::Duplicate,
                             tr("A screenshot panel with the id %1 is already in the store.").arg(value));
        default:
            throw StoreError(StoreError::Kind::Duplicate,
                             tr("Revenue sync state for %1 is already in the store.").arg(value));
        }
    }
}

// The queued call runs when control returns to the event loop, so any number of edits made before
// then share one notice.
void ModelContext::queueNotice()
{
    if (m_noticeQueued)
        return;
    m_noticeQueued = true;
    QMetaObject::invokeMethod(this, &ModelContext::emitChanged, Qt::QueuedConnection);
}

void ModelContext::emitChanged()
{
    // Lowered before the signals go out; otherwise an edit made by a listener would find the flag
    // still set and queue no notice of its own.
    m_noticeQueued = false;
    QList<RecordChange> changes;
    changes.reserve(m_pending.size());
    for (const RecordChange& c : std::as_const(m_pending)) {
        if (c.record)
            changes.append(c);
    }
    RecordTypes types = m_pendingTypes;
    // Cleared before anyone hears of them: a listener that writes records starts the next turn's notice.
    m_pending.clear();
    m_pendingIndex.clear();
    m_pendingTypes = {};
    // With no record to name there may still be types to announce, which saveReplacingDays() adds
    // for rows written without records. When both are empty, as after an insert and a delete in
    // the same turn, nothing is emitted.
    if (changes.isEmpty()) {
        if (!types.isEmpty())
            emit changed(types);
        return;
    }
    const ModelChanges notice(std::move(changes));
    emit recordsChanged(notice);
    for (int i = 0; i < kRecordTypeCount; ++i) {
        if (notice.types().contains(recordTypeAt(i)))
            types.insert(recordTypeAt(i));
    }
    emit changed(types);
}

// A negative limit means no limit. For types that are not resident, stored rows supply only
// records in the Saved state; changed and inserted ones are added from memory by their present
// values, so no record appears twice and edits count before they are saved.
QList<Record*> ModelContext::fetchRecords(RecordType type, const Predicate& where, const QList<SortKey>& sortBy,
                                          qsizetype limit)
{
    const FetchQuery query(TableSchema::of(type), where, sortBy);
    const TypeState& st = state(type);
    QList<Record*> found;
    if (isResident(type)) {
        for (Record* r : st.live) {
            if (query.matches(*r))
                found.append(r);
        }
    } else {
        if (query.canMatchStoredRows()) {
            // Rows whose records hold unsaved changes are judged in memory below, so ask for enough extra rows
            // to make up for those that drop out.
            const qsizetype rows = limit < 0 ? -1 : limit + st.changed.size() + st.deleted.size();
            try {
                RecordLoader loader(*this);
                if (rows < 0) {
                    Statement& s = m_db.statement(query.sql(rows));
                    query.bind(s);
                    while (s.step()) {
                        Record* r = loader.materialize(type, s);
                        if (r->m_state == Record::State::Saved)
                            found.append(r);
                    }
                } else {
                    // The few rows a limit asks for are picked by their ids through the indexes, then read one
                    // by one unless they are loaded already: the sort never carries their texts.
                    QList<qint64> keys;
                    Statement& k = m_db.statement(query.keysSql(rows));
                    query.bind(k);
                    while (k.step())
                        keys.append(k.integer(0));
                    Statement& one =
                        m_db.statement(TableSchema::of(type).selectSql() + QStringLiteral(" WHERE pk = ?"));
                    for (const qint64 pk : std::as_const(keys)) {
                        // Deleting a record does not take it out of byPk, so this can find one
                        // that is changed or deleted; the state test below drops it.
                        Record* r = st.byPk.value(pk);
                        if (!r) {
                            one.bind(1, pk);
                            const bool stored = one.step();
                            r = stored ? loader.materialize(type, one) : nullptr;
                            one.reset();  // a statement left on a row would hold its read open
                            if (!r)
                                continue;
                        }
                        if (r->m_state == Record::State::Saved)
                            found.append(r);
                    }
                }
            } catch (const StoreError& e) {
                readFailed(e);
            }
        }
        for (const QList<Record*>* pending : {&st.changed, &st.inserted}) {
            for (Record* r : *pending) {
                if (query.matches(*r))
                    found.append(r);
            }
        }
    }
    // Identity is the last key: saved records by row id, then unsaved ones in order of insertion.
    query.sort(found, [](const Record* a, const Record* b) { return isBefore(*a, *b); });
    // Cut only after the sort, because the unsaved matches were appended at the end and may belong
    // before the stored ones.
    if (limit >= 0 && found.size() > limit)
        found.resize(limit);
    return found;
}

// Suppose 20 stored rows match and two of them belong to changed records: the database counts the
// other 18, and if one of the two still matches in memory the result is 19.
qsizetype ModelContext::count(RecordType type, const Predicate& where)
{
    const FetchQuery query(TableSchema::of(type), where, {});
    const TypeState& st = state(type);
    qsizetype found = 0;
    if (isResident(type)) {
        for (Record* r : st.live)
            found += query.matches(*r) ? 1 : 0;
        return found;
    }
    if (query.canMatchStoredRows()) {
        // A stored row whose record was changed or deleted since the last save no longer says what the record
        // holds; those records are judged in memory below, like the unsaved inserts.
        QList<qint64> pendingRows;
        for (const QList<Record*>* pending : {&st.changed, &st.deleted}) {
            for (const Record* r : *pending)
                pendingRows.append(r->persistentId());
        }
        try {
            Statement& s = m_db.statement(query.countSql(pendingRows));
            query.bind(s);
            if (s.step()) {
                found = s.integer(0);
                // Only one row is read, so the statement has not run to its end and must be reset
                // to release its read.
                s.reset();
            }
        } catch (const StoreError& e) {
            readFailed(e);
        }
    }
    for (const QList<Record*>* pending : {&st.changed, &st.inserted}) {
        for (Record* r : *pending)
            found += query.matches(*r) ? 1 : 0;
    }
    return found;
}

void ModelContext::save()
{
    if (!hasChanges())
        return;
    try {
        SaveTransaction(*this, m_db).run();
    } catch (const StoreError& e) {
        diag::log(QStringLiteral("Store"), QStringLiteral("save failed: %1").arg(e.description()));
        throw StoreError(e.kind(), tr("Couldn't save your changes: %1").arg(e.description()));
    }
}

// Replaces the rows of the given types that fall in the scope and on the given days, in the same
// SaveTransaction run as the pending changes. The new rows are written straight to their tables
// and never become records of this context; a later fetch loads them like other stored rows.
void ModelContext::saveReplacingDays(DayReplacement replacement)
{
    struct Scoped {
        RecordType type;
        FetchQuery query;
        int dayColumn;
    };
    std::vector<Scoped> scoped;
    for (RecordType type : replacement.types) {
        const TableSchema& schema = TableSchema::of(type);
        const int dayColumn = schema.columnIndex(replacement.dayField);
        // Resident types are refused because their fetches read the live list, which this write
        // bypasses.
        if (isResident(type) || dayColumn < 0 || dayColumn >= schema.fieldCount())
            throw std::invalid_argument("cannot replace days of " + schema.table().toStdString());
        scoped.push_back({type, FetchQuery(schema, replacement.scope, {}), dayColumn});
    }
    // Days are compared as exact microsecond values, here and in the SQL, so a time one second
    // past the stored one matches nothing.
    QList<FieldValue> days;
    for (const QDateTime& day : std::as_const(replacement.days))
        days.append(toMicroseconds(day));
    // All rows are checked before anything is written. A row that already belongs to a context is
    // refused, since it would be saved a second time under its own record.
    for (const auto& row : replacement.rows) {
        if (!row || !replacement.types.contains(row->type()) || row->m_context)
            throw std::invalid_argument("a replacing row must be a new record of a replaced type");
        row->refuseUnstorableValues();
    }

    // The held records of those days, judged before the write so that records saved with it stay.
    QList<Record*> replaced;
    for (const Scoped& s : scoped) {
        for (Record* r : std::as_const(state(s.type).byPk)) {
            // Records already deleted were announced by remove() and need no second notice.
            if (r->m_state == Record::State::Deleted || !s.query.matches(*r))
                continue;
            const FieldValue day = rowcodec::fieldValue(*r, s.dayColumn);
            if (std::any_of(days.begin(), days.end(), [&](const FieldValue& d) { return compareFieldValues(d, day) == 0; }))
                replaced.append(r);
        }
    }

    const auto writeDays = [&](Database& db) {
        // All deletions come before the first insert, because the new rows may fall on the very
        // days being cleared and would be deleted with them.
        for (const Scoped& s : scoped) {
            const TableSchema& schema = TableSchema::of(s.type);
            // Without a scope there is no WHERE clause to extend, so a condition that is always
            // true stands in and the day test can follow with AND in both cases.
            Statement& remove = db.statement(QStringLiteral("DELETE FROM %1%2 AND \"%3\" = ?")
                                                 .arg(schema.table(),
                                                      s.query.whereSql().isEmpty() ? QStringLiteral(" WHERE 1")
                                                                                   : s.query.whereSql(),
                                                      replacement.dayField));
            for (const FieldValue& day : std::as_const(days)) {
                // Binding the scope returns the position of the next free parameter, which is the
                // day's: after a scope with two parameters the day goes to the third.
                remove.bind(s.query.bind(remove), std::get<qint64>(day));
                remove.step();
            }
        }
        for (const auto& row : replacement.rows) {
            Statement& insert = db.statement(TableSchema::of(row->type()).insertSql());
            rowcodec::bindFields(*row, insert, 1);
            insert.step();
        }
    };
    try {
        SaveTransaction(*this, m_db).run(writeDays);
    } catch (const StoreError& e) {
        diag::log(QStringLiteral("Store"), QStringLiteral("save failed: %1").arg(e.description()));
        throw StoreError(e.kind(), tr("Couldn't save your changes: %1").arg(e.description()));
    }

    // Reached only when the write succeeded, so a failed one leaves the held records as they were.
    // They are not passed to remove(), which would queue their rows for deletion again at the next
    // save.
    for (Record* r : std::as_const(replaced)) {
        TypeState& st = state(r->type());
        st.byPk.remove(r->m_pk);
        r->m_state = Record::State::Deleted;
        noteDeleted(r);
    }
    // The types are announced even when no held record was replaced, since listeners could not
    // otherwise learn of the new rows.
    for (RecordType type : std::as_const(replacement.types))
        m_pendingTypes.insert(type);
    queueNotice();
}

// For callers that cannot act on a failed save, which save() has already logged. Exceptions other
// than StoreError still pass through.
void ModelContext::saveLeavingFailure()
{
    try {
        save();
    } catch (const StoreError&) {
    }
}

// A row id of 0 means not yet saved and sorts as the largest value. Ids 7 and 9 come first in that
// order, then unsaved records with sequences 3 and 12.
bool ModelContext::isBefore(const Record& a, const Record& b)
{
    constexpr qint64 unsaved = std::numeric_limits<qint64>::max();
    const qint64 ka = a.m_pk ? a.m_pk : unsaved;
    const qint64 kb = b.m_pk ? b.m_pk : unsaved;
    return ka != kb ? ka < kb : a.m_sequence < b.m_sequence;
}

bool ModelContext::hasChanges() const
{
    for (const TypeState& st : m_types) {
        if (!st.inserted.isEmpty() || !st.changed.isEmpty() || !st.deleted.isEmpty())
            return true;
    }
    return false;
}

// Counts the objects held in m_owned, whatever their state, so deleted records still held are
// included and the result can differ from count().
qsizetype ModelContext::residentCount(RecordType type) const
{
    qsizetype count = 0;
    for (const auto& r : m_owned)
        count += r->type() == type ? 1 : 0;
    return count;
}

// A missing row and a stored empty value both give an empty array. The bytes are taken before the
// reset, which ends the read.
QByteArray ModelContext::readExternal(qint64 ref)
{
    Statement& s = m_db.statement(QStringLiteral("SELECT bytes FROM ExternalData WHERE pk = ?"));
    s.bind(1, ref);
    const QByteArray bytes = s.step() ? s.bytes(0) : QByteArray();
    s.reset();
    return bytes;
}
