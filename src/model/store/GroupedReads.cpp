// ModelContext's reads that answer for many owners or groups in one statement, beside the other code that
// speaks SQL to the store; the context's header describes them.
#include "model/ModelContext.h"

#include "model/StoreError.h"
#include "model/store/Database.h"
#include "model/store/FetchQuery.h"
#include "model/store/RecordLoader.h"
#include "model/store/RowCodec.h"
#include "model/store/Statement.h"
#include "model/store/TableSchema.h"

#include <algorithm>
#include <numeric>
#include <map>
#include <stdexcept>
#include <vector>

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


// The columns of `fields` that a read per owner can give: stored in the row, not the link.
QList<int> valueColumns(const TableSchema& schema, const QStringList& fields)
{
    QList<int> columns;
    for (const QString& name : fields) {
        const int column = schema.columnIndex(name);
        if (!schema.hasLink() || column < 0 || column >= schema.fieldCount()
            || schema.columns()[column].kind == ColumnKind::External)
            throw std::invalid_argument("cannot read " + schema.table().toStdString() + "." + name.toStdString()
                                        + " per owner");
        columns.append(column);
    }
    return columns;
}

// The row ids of the saved ones among `owners`, once each, as a JSON array (empty when none), and which owner
// each names.
QString savedOwnerIds(const QList<const Record*>& owners, QHash<qint64, const Record*>& ownerByPk)
{
    QString ids;
    for (const Record* owner : owners) {
        const qint64 pk = owner ? owner->persistentId() : 0;
        if (pk && !ownerByPk.contains(pk)) {
            ownerByPk.insert(pk, owner);
            ids += (ids.isEmpty() ? QStringLiteral("[") : QStringLiteral(",")) + QString::number(pk);
        }
    }
    return ids.isEmpty() ? ids : ids + u']';
}

// The row ids of the saved records among `changed` and `deleted`, whose stored rows are judged in memory, as a
// JSON array; empty when there are none.
QString heldRowIds(const QList<Record*>& changed, const QList<Record*>& deleted)
{
    QString held;
    for (const QList<Record*>* pending : {&changed, &deleted}) {
        for (const Record* r : *pending) {
            if (const qint64 pk = r->persistentId())
                held += (held.isEmpty() ? QStringLiteral("[") : QStringLiteral(",")) + QString::number(pk);
        }
    }
    return held.isEmpty() ? held : held + u']';
}

} // namespace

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

QHash<const Record*, QList<FieldValue>> ModelContext::fieldsPerOwner(RecordType type, const QList<const Record*>& owners,
                                                                    const QStringList& fields)
{
    const TableSchema& schema = TableSchema::of(type);
    const QList<int> columns = valueColumns(schema, fields);
    QHash<const Record*, QList<FieldValue>> found;
    found.reserve(owners.size());
    for (const Record* owner : owners)
        found.insert(owner, {});
    if (owners.isEmpty())
        return found;
    const auto append = [&found, &columns](Record* r) {
        const auto slot = found.find(r->m_owner);
        if (slot == found.end())
            return;
        for (const int column : columns)
            slot->append(rowcodec::fieldValue(*r, column));
    };

    const TypeState& st = state(type);
    if (isResident(type)) {
        for (Record* r : st.live)
            append(r);
        return found;
    }

    // The stored rows and the saved records with unsaved changes, each owner's by row id; then the inserts.
    struct Held {
        QList<qint64> pks;
        QList<FieldValue> values;
    };
    QHash<const Record*, Held> saved;
    QHash<qint64, const Record*> ownerByPk;
    const QString ids = savedOwnerIds(owners, ownerByPk);
    if (!ids.isEmpty()) {
        // Rows whose records hold unsaved changes or are deleted are judged in memory below.
        const QString held = heldRowIds(st.changed, st.deleted);
        const QString link = QStringLiteral("r.\"%1\"").arg(schema.columns()[schema.linkIndex()].name);
        QStringList selected{QStringLiteral("r.pk"), link};
        for (const QString& name : fields)
            selected.append(QStringLiteral("r.\"%1\"").arg(name));
        QString sql = QStringLiteral("SELECT %1 FROM json_each(?1) AS o CROSS JOIN %2 AS r ON %3 = o.value")
                          .arg(selected.join(QStringLiteral(", ")), schema.table(), link);
        if (!held.isEmpty())
            sql += QStringLiteral(" WHERE r.pk NOT IN (SELECT value FROM json_each(?2))");
        try {
            Statement& s = m_db.statement(sql);
            s.bind(1, ids);
            if (!held.isEmpty())
                s.bind(2, held);
            const Record* owner = nullptr;
            qint64 ownerPk = 0;
            Held* slot = nullptr;
            while (s.step()) {
                const qint64 linked = s.integer(1);
                if (!slot || linked != ownerPk) {
                    ownerPk = linked;
                    owner = ownerByPk.value(linked);
                    slot = &saved[owner];
                }
                slot->pks.append(s.integer(0));
                for (qsizetype i = 0; i < columns.size(); ++i)
                    slot->values.append(columnValue(s, int(2 + i), schema.columns()[columns[i]].kind));
            }
        } catch (const StoreError& e) {
            readFailed(e);
        }
    }
    for (Record* r : st.changed) {
        if (!found.contains(r->m_owner))
            continue;
        Held& slot = saved[r->m_owner];
        slot.pks.append(r->m_pk);
        for (const int column : columns)
            slot.values.append(rowcodec::fieldValue(*r, column));
    }
    const qsizetype width = columns.size();
    for (auto it = saved.begin(); it != saved.end(); ++it) {
        QList<FieldValue>& out = found[it.key()];
        const Held& slot = *it;
        if (std::is_sorted(slot.pks.cbegin(), slot.pks.cend())) {
            out = slot.values;
            continue;
        }
        QList<qsizetype> order(slot.pks.size());
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(), [&slot](qsizetype a, qsizetype b) { return slot.pks[a] < slot.pks[b]; });
        out.reserve(slot.values.size());
        for (const qsizetype row : std::as_const(order)) {
            for (qsizetype i = 0; i < width; ++i)
                out.append(slot.values[row * width + i]);
        }
    }
    for (Record* r : st.inserted)
        append(r);
    return found;
}

QHash<const Record*, qsizetype> ModelContext::countPerOwner(RecordType type, const QList<const Record*>& owners)
{
    const TableSchema& schema = TableSchema::of(type);
    if (!schema.hasLink())
        throw std::invalid_argument("cannot count " + schema.table().toStdString() + " per owner");
    QHash<const Record*, qsizetype> counts;
    counts.reserve(owners.size());
    for (const Record* owner : owners)
        counts.insert(owner, 0);
    const auto add = [&counts](const Record* r) {
        const auto slot = counts.find(r->m_owner);
        if (slot != counts.end())
            ++*slot;
    };
    const TypeState& st = state(type);
    if (isResident(type)) {
        for (const Record* r : st.live)
            add(r);
        return counts;
    }
    QHash<qint64, const Record*> ownerByPk;
    const QString ids = savedOwnerIds(owners, ownerByPk);
    if (!ids.isEmpty()) {
        const QString held = heldRowIds(st.changed, st.deleted);
        const QString link = QStringLiteral("r.\"%1\"").arg(schema.columns()[schema.linkIndex()].name);
        QString sql = QStringLiteral("SELECT %1, COUNT(*) FROM json_each(?1) AS o CROSS JOIN %2 AS r ON %1 = o.value")
                          .arg(link, schema.table());
        if (!held.isEmpty())
            sql += QStringLiteral(" WHERE r.pk NOT IN (SELECT value FROM json_each(?2))");
        sql += QStringLiteral(" GROUP BY ") + link;
        try {
            Statement& s = m_db.statement(sql);
            s.bind(1, ids);
            if (!held.isEmpty())
                s.bind(2, held);
            while (s.step())
                counts[ownerByPk.value(s.integer(0))] += s.integer(1);
        } catch (const StoreError& e) {
            readFailed(e);
        }
    }
    for (const QList<Record*>* pending : {&st.changed, &st.inserted}) {
        for (const Record* r : *pending)
            add(r);
    }
    return counts;
}

QHash<const Record*, QList<FieldValue>> ModelContext::newestFieldsPerOwner(RecordType type,
                                                                          const QList<const Record*>& owners,
                                                                          const QString& dateField, qsizetype count,
                                                                          const QStringList& fields)
{
    const TableSchema& schema = TableSchema::of(type);
    const int dateColumn = schema.columnIndex(dateField);
    if (!schema.hasLink() || dateColumn < 0 || dateColumn >= schema.fieldCount())
        throw std::invalid_argument("cannot read the newest " + schema.table().toStdString() + " by " + dateField.toStdString());
    const QList<int> columns = valueColumns(schema, fields);
    QHash<const Record*, QList<FieldValue>> found;
    found.reserve(owners.size());
    for (const Record* owner : owners)
        found.insert(owner, {});
    if (count <= 0 || owners.isEmpty())
        return found;

    // One candidate a record or stored row: its date, its place in identity order (saved ones by row id before
    // unsaved ones in order of insertion) and where its values start.
    struct Candidate {
        FieldValue date;
        bool unsaved = false;
        qint64 identity = 0;
        qsizetype values = 0;
    };
    struct Pool {
        std::vector<Candidate> candidates;
        QList<FieldValue> values;
    };
    QHash<const Record*, Pool> pools;
    const auto addRecord = [&](Record* r, bool unsaved, qint64 identity) {
        const auto slot = found.constFind(r->m_owner);
        if (slot == found.cend())
            return;
        Pool& pool = pools[r->m_owner];
        pool.candidates.push_back({rowcodec::fieldValue(*r, dateColumn), unsaved, identity, pool.values.size()});
        for (const int column : columns)
            pool.values.append(rowcodec::fieldValue(*r, column));
    };

    const TypeState& st = state(type);
    if (isResident(type)) {
        qint64 order = 0;
        for (Record* r : st.live)
            addRecord(r, false, order++);  // live records are kept in identity order
    } else {
        QHash<qint64, const Record*> ownerByPk;
        const QString ids = savedOwnerIds(owners, ownerByPk);
        if (!ids.isEmpty()) {
            const QString held = heldRowIds(st.changed, st.deleted);
            // Per owner, the date of its (count + k)-th newest stored row bounds a range of the index, where k
            // makes up for the rows left out for being judged in memory; ties at the bound come along whole.
            const QString link = QStringLiteral("\"%1\"").arg(schema.columns()[schema.linkIndex()].name);
            const QString date = QStringLiteral("\"%1\"").arg(dateField);
            QStringList selected{QStringLiteral("r.pk"), QStringLiteral("r.") + link, QStringLiteral("r.") + date};
            for (const QString& name : fields)
                selected.append(QStringLiteral("r.\"%1\"").arg(name));
            QString sql =
                QStringLiteral("WITH bound(owner, since) AS (SELECT o.value, IFNULL((SELECT %1 FROM %2 WHERE %3 = o.value "
                               "ORDER BY %1 DESC LIMIT 1 OFFSET ?2), -9223372036854775808) FROM json_each(?1) AS o) "
                               "SELECT %4 FROM bound CROSS JOIN %2 AS r ON r.%3 = bound.owner AND r.%1 >= bound.since")
                    .arg(date, schema.table(), link, selected.join(QStringLiteral(", ")));
            if (!held.isEmpty())
                sql += QStringLiteral(" WHERE r.pk NOT IN (SELECT value FROM json_each(?3))");
            const ColumnKind dateKind = schema.columns()[dateColumn].kind;
            try {
                Statement& s = m_db.statement(sql);
                s.bind(1, ids);
                s.bind(2, qint64(count - 1 + st.changed.size() + st.deleted.size()));
                if (!held.isEmpty())
                    s.bind(3, held);
                qint64 ownerPk = 0;
                Pool* pool = nullptr;
                while (s.step()) {
                    const qint64 linked = s.integer(1);
                    if (!pool || linked != ownerPk) {
                        ownerPk = linked;
                        pool = &pools[ownerByPk.value(linked)];
                    }
                    pool->candidates.push_back({columnValue(s, 2, dateKind), false, s.integer(0), pool->values.size()});
                    for (qsizetype i = 0; i < columns.size(); ++i)
                        pool->values.append(columnValue(s, int(3 + i), schema.columns()[columns[i]].kind));
                }
            } catch (const StoreError& e) {
                readFailed(e);
            }
        }
        for (Record* r : st.changed)
            addRecord(r, false, r->m_pk);
        qint64 order = 0;
        for (Record* r : st.inserted)
            addRecord(r, true, order++);
    }

    const qsizetype width = columns.size();
    for (auto it = pools.begin(); it != pools.end(); ++it) {
        std::vector<Candidate>& candidates = it->candidates;
        const auto newer = [](const Candidate& a, const Candidate& b) {
            const int c = compareFieldValues(a.date, b.date);
            if (c != 0)
                return c > 0;
            return a.unsaved != b.unsaved ? !a.unsaved : a.identity < b.identity;
        };
        const size_t kept = std::min(candidates.size(), size_t(count));
        std::partial_sort(candidates.begin(), candidates.begin() + qsizetype(kept), candidates.end(), newer);
        QList<FieldValue>& out = found[it.key()];
        out.reserve(qsizetype(kept) * width);
        for (size_t i = 0; i < kept; ++i) {
            for (qsizetype v = 0; v < width; ++v)
                out.append(it->values[candidates[i].values + v]);
        }
    }
    return found;
}
