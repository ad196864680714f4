#include "model/store/FetchQuery.h"

#include "model/Record.h"
#include "model/store/RowCodec.h"
#include "model/store/Statement.h"
#include "model/store/TableSchema.h"

#include <QStringList>

#include <algorithm>
#include <stdexcept>

namespace {

QString quotedName(const QString& name)
{
    return u'"' + name + u'"';
}

bool isNull(const FieldValue& v)
{
    return std::holds_alternative<std::monostate>(v);
}

const char* sqlOperator(Condition::Op op)
{
    switch (op) {
    case Condition::Op::Less: return " < ?";
    case Condition::Op::LessOrEqual: return " <= ?";
    case Condition::Op::Greater: return " > ?";
    case Condition::Op::GreaterOrEqual: return " >= ?";
    default: return " = ?";
    }
}

} // namespace

FetchQuery::FetchQuery(const TableSchema& schema, const Predicate& where, const QList<SortKey>& sortBy)
    : m_schema(schema)
{
    for (const Condition& c : where.conditions()) {
        const int column = schema.columnIndex(c.field);
        if (column < 0)
            throw std::invalid_argument("no field " + c.field.toStdString() + " in " + schema.table().toStdString());
        const bool linkColumn = schema.columns()[column].kind == ColumnKind::Link;
        if (c.isLink && !linkColumn)
            throw std::invalid_argument(c.field.toStdString() + " is not a link");
        if (linkColumn && !c.isLink && !isNull(c.value))
            throw std::invalid_argument(c.field.toStdString() + " compares with a record");
        if (c.isLink && c.record && c.record->persistentId() == 0)
            m_canMatchStored = false;
        m_tests.append(Test{column, c});
    }
    for (const SortKey& key : sortBy) {
        const int column = schema.columnIndex(key.field);
        if (column < 0 || schema.columns()[column].kind == ColumnKind::Link)
            throw std::invalid_argument("cannot sort " + schema.table().toStdString() + " by " + key.field.toStdString());
        m_orders.append(Order{column, key.ascending});
    }
}

QString FetchQuery::sql(qsizetype limit) const
{
    return m_schema.selectSql() + orderedSql(limit);
}

QString FetchQuery::keysSql(qsizetype limit) const
{
    return QStringLiteral("SELECT pk FROM ") + quotedName(m_schema.table()) + orderedSql(limit);
}

QString FetchQuery::orderedSql(qsizetype limit) const
{
    QString sql = whereSql();
    QStringList orders;
    for (const Order& o : m_orders)
        orders.append(quotedName(m_schema.columns()[o.column].name) + (o.ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC")));
    orders.append(QStringLiteral("pk ASC"));
    sql += QStringLiteral(" ORDER BY ") + orders.join(QStringLiteral(", "));
    if (limit >= 0)
        sql += QStringLiteral(" LIMIT %1").arg(limit);
    return sql;
}

QString FetchQuery::whereSql() const
{
    QStringList clauses;
    for (const Test& t : m_tests) {
        const QString name = quotedName(t.condition.field);
        const bool nullValue = t.condition.isLink ? t.condition.record == nullptr : isNull(t.condition.value);
        if (t.condition.op == Condition::Op::Equal)
            clauses.append(name + (nullValue ? QStringLiteral(" IS NULL") : QStringLiteral(" = ?")));
        else if (t.condition.op == Condition::Op::NotEqual)
            clauses.append(name + (nullValue ? QStringLiteral(" IS NOT NULL") : QStringLiteral(" IS NOT ?")));
        else
            clauses.append(name + QString::fromLatin1(sqlOperator(t.condition.op)));
    }
    return clauses.isEmpty() ? QString() : QStringLiteral(" WHERE ") + clauses.join(QStringLiteral(" AND "));
}

QString FetchQuery::countSql(const QList<qint64>& excludedRows) const
{
    QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + quotedName(m_schema.table()) + whereSql();
    if (!excludedRows.isEmpty()) {
        QStringList ids;
        for (qint64 pk : excludedRows)
            ids.append(QString::number(pk));
        sql += (m_tests.isEmpty() ? QStringLiteral(" WHERE ") : QStringLiteral(" AND ")) + QStringLiteral("pk NOT IN (")
            + ids.join(u',') + u')';
    }
    return sql;
}

int FetchQuery::bind(Statement& statement) const
{
    int index = 1;
    for (const Test& t : m_tests) {
        const Condition& c = t.condition;
        if (c.isLink) {
            if (c.record)
                statement.bind(index++, c.record->persistentId());
            continue;
        }
        const bool equality = c.op == Condition::Op::Equal || c.op == Condition::Op::NotEqual;
        if (equality && isNull(c.value))
            continue;
        std::visit([&](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>)
                statement.bindNull(index++);
            else
                statement.bind(index++, v);
        }, c.value);
    }
    return index;
}

FieldValue FetchQuery::valueOf(Record& record, int column) const
{
    return rowcodec::fieldValue(record, column);
}

bool FetchQuery::passes(Record& record, const Test& t) const
{
    const Condition& c = t.condition;
    if (m_schema.columns()[t.column].kind == ColumnKind::Link) {
        // Link tests compare the owner object itself, so they hold for unsaved owners too.
        const bool same = record.owner() == (c.isLink ? c.record : nullptr);
        return c.op == Condition::Op::NotEqual ? !same : same;
    }
    const FieldValue v = valueOf(record, t.column);
    const bool nullField = isNull(v);
    switch (c.op) {
    case Condition::Op::Equal: return compareFieldValues(v, c.value) == 0 && nullField == isNull(c.value);
    case Condition::Op::NotEqual: return !(compareFieldValues(v, c.value) == 0 && nullField == isNull(c.value));
    default: break;
    }
    if (nullField || isNull(c.value))
        return false;
    const int order = compareFieldValues(v, c.value);
    switch (c.op) {
    case Condition::Op::Less: return order < 0;
    case Condition::Op::LessOrEqual: return order <= 0;
    case Condition::Op::Greater: return order > 0;
    default: return order >= 0;
    }
}

bool FetchQuery::matches(Record& record) const
{
    return std::all_of(m_tests.begin(), m_tests.end(), [&](const Test& t) { return passes(record, t); });
}

void FetchQuery::sort(QList<Record*>& records,
                      const std::function<bool(const Record*, const Record*)>& identityLess) const
{
    struct Keyed {
        Record* record;
        QList<FieldValue> keys;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(size_t(records.size()));
    for (Record* r : records) {
        Keyed k{r, {}};
        for (const Order& o : m_orders)
            k.keys.append(valueOf(*r, o.column));
        keyed.push_back(std::move(k));
    }
    std::stable_sort(keyed.begin(), keyed.end(), [&](const Keyed& a, const Keyed& b) {
        for (int i = 0; i < m_orders.size(); ++i) {
            const int c = compareFieldValues(a.keys[i], b.keys[i]);
            if (c != 0)
                return m_orders[i].ascending ? c < 0 : c > 0;
        }
        return identityLess(a.record, b.record);
    });
    for (size_t i = 0; i < keyed.size(); ++i)
        records[qsizetype(i)] = keyed[i].record;
}
