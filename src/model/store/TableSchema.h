#pragma once

#include "model/FieldSet.h"
#include "model/RecordType.h"

#include <QList>
#include <QString>

#include <cstddef>

// How a field is kept in its column.
enum class ColumnKind { Text, Integer, Real, Boolean, DateTime, TextList, Uuid, External, Link };

struct Column {
    QString name;
    ColumnKind kind = ColumnKind::Text;
    bool optional = false;
};

// The table of one record type: its columns in schema order (named as the fields, the owner link last) behind
// the row id column "pk", and the SQL that reads and writes one row. Built once from the record's own field
// list, so a record declares its fields in one place.
class TableSchema {
public:
    static const TableSchema& of(RecordType type);

    RecordType type() const { return m_type; }
    QString table() const { return m_table; }
    const QList<Column>& columns() const { return m_columns; }
    // Columns written through the record's field list; the owner link, when there is one, follows them.
    int fieldCount() const { return m_fieldCount; }
    bool hasLink() const { return m_columns.size() > m_fieldCount; }
    // -1 for a name that is not a column.
    int columnIndex(const QString& name) const;
    // The field whose member lies `offset` bytes from the start of the record (as a Record); a setter uses it to
    // name what it changed. Throws std::logic_error for a member that is not a stored field.
    int fieldAtOffset(std::ptrdiff_t offset) const;
    // The owner link's column, or -1 for a type without one.
    int linkIndex() const { return hasLink() ? m_fieldCount : -1; }

    QString createSql() const;
    // Made once: a save looks up its prepared statement by this text for every row it writes.
    const QString& selectSql() const { return m_selectSql; }  // "SELECT pk, <columns> FROM <table>"
    const QString& insertSql() const { return m_insertSql; }  // columns bound from 1 in order
    // Only the columns of `fields` (field indices, the link last), bound from 1 in order, then pk: a save
    // rewrites what changed, not a whole row with its long texts.
    QString updateSql(FieldSet fields) const;
    const QString& deleteSql() const { return m_deleteSql; }  // pk bound at 1

private:
    explicit TableSchema(RecordType type);
    QString columnList() const;
    void prepareStatements();

    RecordType m_type;
    QString m_table;
    QList<Column> m_columns;
    QList<std::ptrdiff_t> m_offsets;  // of the fields written through the record's field list
    int m_fieldCount = 0;
    QString m_selectSql;
    QString m_insertSql;
    QString m_deleteSql;
};

inline constexpr const char* kPrimaryKey = "pk";
