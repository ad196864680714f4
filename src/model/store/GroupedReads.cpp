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
