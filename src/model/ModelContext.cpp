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
#include <map>
#include <stdexcept>

ModelContext::ModelContext(Database& database, QObject* parent)
    : QObject(parent)
    , m_db(database)
{
    RecordLoader(*this).loadResident(m_db);
}

ModelContext::~ModelContext() = default;

void ModelContext::readFailed(const StoreError& error)
{
    if (error.kind() == StoreError::Kind::Unreadable)
        m_db.reportDamage(error.description());
    throw StoreError(error.kind(), tr("Couldn't read the store: %1").arg(error.description()));
}

Record* ModelContext::own(std::unique_ptr<Record> record)
{
    record->m_sequence = m_nextSequence++;
    m_owned.push_back(std::move(record));
    return m_owned.back().get();
}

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

void ModelContext::remove(Record* record)
{
    if (!record || record->isDeleted())
        return;
    if (record->m_context != this)
        throw std::logic_error("the record belongs to another model context");
    const RecordType type = record->type();
    TypeState& st = state(type);
    const Record::State previous = record->m_state;
    record->m_state = Record::State::Deleted;
    if (previous == Record::State::Inserted)
        st.inserted.removeOne(record);
    else
        st.deleted.append(record);
    if (previous == Record::State::Changed)
        st.changed.removeOne(record);
    if (isResident(type))
        st.live.removeOne(record);
    for (Record* owned : record->ownedRecords())
        remove(owned);
    if (record->m_owner)
        record->m_owner->detachChild(record);
    noteDeleted(record);
}

void ModelContext::recordChanged(Record* record, int field, Record* formerOwner)
{
    if (record->m_state == Record::State::Deleted)
        return;
    if (record->m_state == Record::State::Saved) {
        record->m_state = Record::State::Changed;
        state(record->type()).changed.append(record);
    }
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
        m_pendingIndex.erase(found);
    } else {
        // A record moved to another owner this turn keeps the one it left, which must hear it go too.
        pending = RecordChange{record, RecordChange::Kind::deleted, {}, pending.formerOwner};
    }
    queueNotice();
}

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

void ModelContext::queueNotice()
{
    if (m_noticeQueued)
        return;
    m_noticeQueued = true;
    QMetaObject::invokeMethod(this, &ModelContext::emitChanged, Qt::QueuedConnection);
}

void ModelContext::emitChanged()
{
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
                Statement& s = m_db.statement(query.sql(rows));
                query.bind(s);
                RecordLoader loader(*this);
                while (s.step()) {
                    Record* r = loader.materialize(type, s);
                    if (r->m_state == Record::State::Saved)
                        found.append(r);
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
    if (limit >= 0 && found.size() > limit)
        found.resize(limit);
    return found;
}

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

QHash<const Record*, QList<Record*>> ModelContext::fetchNewestPerOwner(RecordType type,
                                                                      const QList<const Record*>& owners,
                                                                      const QString& dateField, qsizetype count)
{
    const TableSchema& schema = TableSchema::of(type);
    const int dateColumn = schema.columnIndex(dateField);
    if (!schema.hasLink() || dateColumn < 0 || dateColumn >= schema.fieldCount())
        throw std::invalid_argument("cannot read the newest " + schema.table().toStdString() + " by " + dateField.toStdString());
    // Each record's date is read once; equal dates fall back on identity, as fetch() orders.
    struct Dated {
        FieldValue date;
        Record* record;
    };
    std::vector<Dated> dated;
    const auto byNewest = [&dated, dateColumn](QList<Record*>& records) {
        dated.clear();
        for (Record* r : records)
            dated.push_back({rowcodec::fieldValue(*r, dateColumn), r});
        std::stable_sort(dated.begin(), dated.end(), [](const Dated& a, const Dated& b) {
            const int c = compareFieldValues(a.date, b.date);
            return c != 0 ? c > 0 : isBefore(*a.record, *b.record);
        });
        for (size_t i = 0; i < dated.size(); ++i)
            records[qsizetype(i)] = dated[i].record;
    };

    QHash<const Record*, QList<Record*>> found;
    found.reserve(owners.size());
    for (const Record* owner : owners)
        found.insert(owner, {});
    if (count <= 0 || owners.isEmpty())
        return found;

    const TypeState& st = state(type);
    if (isResident(type)) {
        for (Record* r : st.live) {
            const auto slot = found.find(r->m_owner);
            if (slot != found.end())
                slot->append(r);
        }
    } else {
        QString ids;
        for (const Record* owner : owners) {
            if (owner && owner->m_pk)
                ids += (ids.isEmpty() ? QStringLiteral("[") : QStringLiteral(",")) + QString::number(owner->m_pk);
        }
        if (!ids.isEmpty()) {
            // Per owner, the date of its (count + k)-th newest stored row bounds a range of the index, where k
            // makes up for rows whose records are judged in memory below; ties at the bound come along whole.
            QStringList columns{QStringLiteral("r.pk")};
            for (const Column& c : schema.columns())
                columns.append(QStringLiteral("r.\"%1\"").arg(c.name));
            const QString link = QStringLiteral("\"%1\"").arg(schema.columns()[schema.linkIndex()].name);
            const QString date = QStringLiteral("\"%1\"").arg(dateField);
            const QString sql =
                QStringLiteral("WITH bound(owner, since) AS (SELECT o.value, IFNULL((SELECT %1 FROM %2 WHERE %3 = o.value "
                               "ORDER BY %1 DESC LIMIT 1 OFFSET ?2), -9223372036854775808) FROM json_each(?1) AS o) "
                               "SELECT %4 FROM bound CROSS JOIN %2 AS r ON r.%3 = bound.owner AND r.%1 >= bound.since")
                    .arg(date, schema.table(), link, columns.join(QStringLiteral(", ")));
            try {
                Statement& s = m_db.statement(sql);
                s.bind(1, ids + u']');
                s.bind(2, qint64(count - 1 + st.changed.size() + st.deleted.size()));
                RecordLoader loader(*this);
                while (s.step()) {
                    Record* r = loader.materialize(type, s);
                    if (r->m_state != Record::State::Saved)
                        continue;
                    const auto slot = found.find(r->m_owner);
                    if (slot != found.end())
                        slot->append(r);
                }
            } catch (const StoreError& e) {
                readFailed(e);
            }
        }
        for (const QList<Record*>* pending : {&st.changed, &st.inserted}) {
            for (Record* r : *pending) {
                const auto slot = found.find(r->m_owner);
                if (slot != found.end())
                    slot->append(r);
            }
        }
    }
    for (QList<Record*>& records : found) {
        byNewest(records);
        if (records.size() > count)
            records.resize(count);
    }
    return found;
}

namespace {

struct KeyLess {
    bool operator()(const QList<FieldValue>& a, const QList<FieldValue>& b) const
    {
        for (qsizetype i = 0; i < a.size(); ++i) {
            const int c = compareFieldValues(a[i], b[i]);
            if (c != 0)
                return c < 0;
        }
        return false;
    }
};

FieldValue addedValue(const FieldValue& sum, const FieldValue& value)
{
    if (const auto* n = std::get_if<qint64>(&value)) {
        if (const auto* total = std::get_if<qint64>(&sum))
            return *total + *n;
        if (const auto* total = std::get_if<double>(&sum))
            return *total + double(*n);
        return *n;
    }
    if (const auto* x = std::get_if<double>(&value)) {
        if (const auto* total = std::get_if<qint64>(&sum))
            return double(*total) + *x;
        if (const auto* total = std::get_if<double>(&sum))
            return *total + *x;
        return *x;
    }
    return sum;  // a null adds nothing, as in SQL
}

// A grouping column as fetch() would hold its value.
FieldValue columnValue(const Statement& s, int column, ColumnKind kind)
{
    if (s.isNull(column))
        return {};
    switch (kind) {
    case ColumnKind::Real: return s.real(column);
    case ColumnKind::Text:
    case ColumnKind::TextList:
    case ColumnKind::Uuid: return s.text(column);
    default: return s.integer(column);
    }
}

} // namespace

QList<GroupSums> ModelContext::sumGroups(RecordType type, const Predicate& where, const QStringList& groupBy,
                                         const QStringList& sumFields)
{
    const TableSchema& schema = TableSchema::of(type);
    const FetchQuery query(schema, where, {});
    const auto columnsOf = [&schema](const QStringList& names) {
        QList<int> columns;
        for (const QString& name : names) {
            const int column = schema.columnIndex(name);
            if (column < 0 || column >= schema.fieldCount())
                throw std::invalid_argument("cannot group " + schema.table().toStdString() + " by " + name.toStdString());
            columns.append(column);
        }
        return columns;
    };
    const QList<int> groupColumns = columnsOf(groupBy);
    const QList<int> sumColumns = columnsOf(sumFields);

    std::map<QList<FieldValue>, GroupSums, KeyLess> groups;
    const auto add = [&](Record& r) {
        QList<FieldValue> key;
        for (const int column : groupColumns)
            key.append(rowcodec::fieldValue(r, column));
        GroupSums& group = groups[key];
        if (group.sums.isEmpty()) {
            group.key = key;
            group.sums.resize(sumColumns.size());
        }
        for (qsizetype i = 0; i < sumColumns.size(); ++i)
            group.sums[i] = addedValue(group.sums[i], rowcodec::fieldValue(r, sumColumns[i]));
        ++group.count;
    };

    const TypeState& st = state(type);
    QList<GroupSums> stored;  // ordered by key, as SQLite orders texts by code point like compareFieldValues
    QList<Record*> inMemory;
    if (isResident(type)) {
        for (Record* r : st.live) {
            if (query.matches(*r))
                inMemory.append(r);
        }
    } else {
        if (query.canMatchStoredRows()) {
            QStringList selected;
            QStringList grouped;
            for (const QString& name : groupBy)
                grouped.append(QStringLiteral("\"%1\"").arg(name));
            selected = grouped;
            for (const QString& name : sumFields)
                selected.append(QStringLiteral("SUM(\"%1\")").arg(name));
            selected.append(QStringLiteral("COUNT(*)"));
            // Rows whose records hold unsaved changes or are deleted are judged in memory below.
            QString held;
            for (const QList<Record*>* pending : {&st.changed, &st.deleted}) {
                for (const Record* r : *pending) {
                    if (r->m_pk)
                        held += (held.isEmpty() ? QStringLiteral("[") : QStringLiteral(",")) + QString::number(r->m_pk);
                }
            }
            const QString where = query.whereSql();
            QString sql = QStringLiteral("SELECT %1 FROM %2").arg(selected.join(QStringLiteral(", ")), schema.table())
                          + where;
            if (!held.isEmpty())
                sql += (where.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND "))
                       + QStringLiteral("pk NOT IN (SELECT value FROM json_each(?))");
            if (!grouped.isEmpty()) {
                const QString keys = grouped.join(QStringLiteral(", "));
                sql += QStringLiteral(" GROUP BY ") + keys + QStringLiteral(" ORDER BY ") + keys;
            }
            try {
                Statement& s = m_db.statement(sql);
                const int next = query.bind(s);
                if (!held.isEmpty())
                    s.bind(next, held + u']');
                while (s.step()) {
                    const qint64 count = s.integer(int(groupBy.size() + sumFields.size()));
                    if (count == 0)
                        continue;  // an ungrouped read over no rows still gives one row
                    GroupSums group;
                    int column = 0;
                    for (const int c : groupColumns)
                        group.key.append(columnValue(s, column++, schema.columns()[c].kind));
                    for (qsizetype i = 0; i < sumColumns.size(); ++i, ++column) {
                        if (s.isNull(column))
                            group.sums.append(FieldValue());
                        else if (schema.columns()[sumColumns[i]].kind == ColumnKind::Real)
                            group.sums.append(s.real(column));
                        else
                            group.sums.append(s.integer(column));
                    }
                    group.count = count;
                    stored.append(std::move(group));
                }
            } catch (const StoreError& e) {
                readFailed(e);
            }
        }
        for (const QList<Record*>* pending : {&st.changed, &st.inserted}) {
            for (Record* r : *pending) {
                if (query.matches(*r))
                    inMemory.append(r);
            }
        }
    }
    // Usually nothing is pending, and the stored groups are the answer as they come.
    if (inMemory.isEmpty())
        return stored;
    for (GroupSums& group : stored)
        groups[group.key] = std::move(group);
    for (Record* r : std::as_const(inMemory))
        add(*r);
    QList<GroupSums> result;
    result.reserve(qsizetype(groups.size()));
    for (auto& [key, group] : groups)
        result.append(std::move(group));
    return result;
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
        if (isResident(type) || dayColumn < 0 || dayColumn >= schema.fieldCount())
            throw std::invalid_argument("cannot replace days of " + schema.table().toStdString());
        scoped.push_back({type, FetchQuery(schema, replacement.scope, {}), dayColumn});
    }
    QList<FieldValue> days;
    for (const QDateTime& day : std::as_const(replacement.days))
        days.append(toMicroseconds(day));
    for (const auto& row : replacement.rows) {
        if (!row || !replacement.types.contains(row->type()) || row->m_context)
            throw std::invalid_argument("a replacing row must be a new record of a replaced type");
        row->refuseUnstorableValues();
    }

    // The held records of those days, judged before the write so that records saved with it stay.
    QList<Record*> replaced;
    for (const Scoped& s : scoped) {
        for (Record* r : std::as_const(state(s.type).byPk)) {
            if (r->m_state == Record::State::Deleted || !s.query.matches(*r))
                continue;
            const FieldValue day = rowcodec::fieldValue(*r, s.dayColumn);
            if (std::any_of(days.begin(), days.end(), [&](const FieldValue& d) { return compareFieldValues(d, day) == 0; }))
                replaced.append(r);
        }
    }

    const auto writeDays = [&](Database& db) {
        for (const Scoped& s : scoped) {
            const TableSchema& schema = TableSchema::of(s.type);
            Statement& remove = db.statement(QStringLiteral("DELETE FROM %1%2 AND \"%3\" = ?")
                                                 .arg(schema.table(),
                                                      s.query.whereSql().isEmpty() ? QStringLiteral(" WHERE 1")
                                                                                   : s.query.whereSql(),
                                                      replacement.dayField));
            for (const FieldValue& day : std::as_const(days)) {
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

    for (Record* r : std::as_const(replaced)) {
        TypeState& st = state(r->type());
        st.byPk.remove(r->m_pk);
        r->m_state = Record::State::Deleted;
        noteDeleted(r);
    }
    for (RecordType type : std::as_const(replacement.types))
        m_pendingTypes.insert(type);
    queueNotice();
}

void ModelContext::saveLeavingFailure()
{
    try {
        save();
    } catch (const StoreError&) {
    }
}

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

qsizetype ModelContext::residentCount(RecordType type) const
{
    qsizetype count = 0;
    for (const auto& r : m_owned)
        count += r->type() == type ? 1 : 0;
    return count;
}

QByteArray ModelContext::readExternal(qint64 ref)
{
    Statement& s = m_db.statement(QStringLiteral("SELECT bytes FROM ExternalData WHERE pk = ?"));
    s.bind(1, ref);
    const QByteArray bytes = s.step() ? s.bytes(0) : QByteArray();
    s.reset();
    return bytes;
}
