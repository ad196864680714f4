#pragma once

#include "model/Query.h"

#include <functional>

class Record;
class Statement;
class TableSchema;

// A fetch request checked against one table: the SQL that finds the stored rows through the indexes, and the
// same test and order applied in memory to records that are loaded or carry unsaved changes.
class FetchQuery {
public:
    // Throws std::invalid_argument for a field the table does not have, or a link test on a plain field.
    FetchQuery(const TableSchema& schema, const Predicate& where, const QList<SortKey>& sortBy);

    // False when no stored row can match (a link to a record that was never saved).
    bool canMatchStoredRows() const { return m_canMatchStored; }
    QString sql(qsizetype limit) const;
    // The row ids alone of sql(limit), in its order. A limited read in a mixed order (a date newest first, then
    // row ids) sorts what it selects outside the index; asked for whole rows it sorts their texts as well, and a
    // few rows of megabytes then take a temporary file and seconds.
    QString keysSql(qsizetype limit) const;
    // The tests as a WHERE clause ("" when there are none), with a "?" for each value bind() gives.
    QString whereSql() const;
    // Counts the matching stored rows, leaving out those whose row ids are listed (rows whose records hold
    // unsaved changes or deletes, which the caller judges in memory).
    QString countSql(const QList<qint64>& excludedRows) const;
    // Binds the values from parameter 1 on; gives the next free parameter.
    int bind(Statement& statement) const;

    bool matches(Record& record) const;
    // Stable sort by the keys, then by `identityLess`.
    void sort(QList<Record*>& records, const std::function<bool(const Record*, const Record*)>& identityLess) const;

private:
    // The WHERE, ORDER BY and LIMIT clauses both forms share.
    QString orderedSql(qsizetype limit) const;

    struct Test {
        int column = 0;
        Condition condition;
    };
    struct Order {
        int column = 0;
        bool ascending = true;
    };

    FieldValue valueOf(Record& record, int column) const;
    bool passes(Record& record, const Test& test) const;

    const TableSchema& m_schema;
    QList<Test> m_tests;
    QList<Order> m_orders;
    bool m_canMatchStored = true;
};
