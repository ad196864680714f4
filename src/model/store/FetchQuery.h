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
    // " WHERE …" of the tests, bound by `bind` like `sql`; empty when there is no test.
    QString whereSql() const;
    // Binds from parameter 1; returns the next free parameter index.
    int bind(Statement& statement) const;

    bool matches(Record& record) const;
    // Stable sort by the keys, then by `identityLess`.
    void sort(QList<Record*>& records, const std::function<bool(const Record*, const Record*)>& identityLess) const;

private:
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
