/*
 * Turns a record type's own field list into the SQL for its table. The constructor walks a
 * throwaway prototype record with a visitor that notes a column and a byte offset for each field,
 * appends the owner link if the type has one, then builds the fixed statements from the result.
 * Column index, field index and statement parameter order all follow that one visiting order, so
 * they agree only while it stays the same. Schemas are made on demand by `of` and shared from then
 * on.
 */
#include "model/store/TableSchema.h"

#include "model/FieldVisitor.h"
#include "model/Record.h"
#include "model/records/RecordFactory.h"

#include <QStringList>

#include <array>
#include <memory>
#include <stdexcept>

namespace {

// Collects the columns and where each field sits inside the record, so that a setter, which knows only its
// member, can name the field it changed.
class ColumnCollector final : public FieldVisitor {
public:
    // The base is the address of the `Record` part, so callers of `fieldAtOffset` must measure
    // from the same base pointer, not from the derived object's address.
    explicit ColumnCollector(const Record& prototype) : m_base(reinterpret_cast<const char*>(&prototype)) {}
    QList<Column> columns;
    QList<std::ptrdiff_t> offsets;

    // The overload picked by the member's C++ type decides both the column kind and whether it may
    // be null: a `QString` gives a NOT NULL text column, an `std::optional<QString>` a nullable
    // one.
    void field(const char* n, QString& v) override { add(n, &v, ColumnKind::Text, false); }
    void field(const char* n, std::optional<QString>& v) override { add(n, &v, ColumnKind::Text, true); }
    void field(const char* n, qint64& v) override { add(n, &v, ColumnKind::Integer, false); }
    void field(const char* n, std::optional<qint64>& v) override { add(n, &v, ColumnKind::Integer, true); }
    void field(const char* n, double& v) override { add(n, &v, ColumnKind::Real, false); }
    void field(const char* n, std::optional<double>& v) override { add(n, &v, ColumnKind::Real, true); }
    void field(const char* n, bool& v) override { add(n, &v, ColumnKind::Boolean, false); }
    void field(const char* n, QDateTime& v) override { add(n, &v, ColumnKind::DateTime, false); }
    void field(const char* n, std::optional<QDateTime>& v) override { add(n, &v, ColumnKind::DateTime, true); }
    void field(const char* n, QStringList& v) override { add(n, &v, ColumnKind::TextList, false); }
    void field(const char* n, QUuid& v) override { add(n, &v, ColumnKind::Uuid, false); }
    // External bytes are marked optional although the member is no `std::optional`, so their
    // column accepts null.
    void external(const char* n, ExternalBytes& v) override { add(n, &v, ColumnKind::External, true); }

private:
    // Both lists grow together, so entry i of `offsets` belongs to entry i of `columns`. A member
    // 48 bytes into the record visited third gives offset 48 at index 2.
    void add(const char* name, const void* member, ColumnKind kind, bool optional)
    {
        columns.append(Column{QString::fromUtf8(name), kind, optional});
        offsets.append(reinterpret_cast<const char*>(member) - m_base);
    }

    const char* m_base;
};

// Quoting lets a field or table name that is also an SQL keyword work as an identifier. A double
// quote inside the name is not escaped, so names must not contain one.
QString quoted(const QString& name)
{
    return u'"' + name + u'"';
}

QString declaration(const Column& c, RecordType type)
{
    QString sqlType;
    switch (c.kind) {
    case ColumnKind::Text:
    case ColumnKind::TextList:
    case ColumnKind::Uuid:
        sqlType = QStringLiteral("TEXT");
        break;
    case ColumnKind::Real:
        sqlType = QStringLiteral("REAL");
        break;
    case ColumnKind::Link: {
        // Deleting an owner takes what it owns; the context does the same in memory, this keeps the file
        // consistent even for rows the context never loaded.
        const QString owner = QString::fromUtf8(recordTypeName(*ownerTypeOf(type)));
        // Returns before the NOT NULL step below, so a record without an owner can be stored with
        // a null link. The deferred constraint is checked at commit, which lets one transaction
        // write a child row before its owner's row.
        return quoted(c.name) + QStringLiteral(" INTEGER REFERENCES ") + quoted(owner)
            + QStringLiteral("(pk) ON DELETE CASCADE DEFERRABLE INITIALLY DEFERRED");
    }
    // Integer, Boolean, DateTime and External all land here and share INTEGER storage.
    default:
        sqlType = QStringLiteral("INTEGER");
        break;
    }
    return quoted(c.name) + u' ' + sqlType + (c.optional ? QString() : QStringLiteral(" NOT NULL"));
}

} // namespace

const TableSchema& TableSchema::of(RecordType type)
{
    // Built on first use on the main thread, like everything else in the store.
    static std::array<std::unique_ptr<TableSchema>, kRecordTypeCount> schemas;
    // A reference, so the new schema is stored in the array itself. If the constructor throws, the
    // slot stays empty and the next call tries again.
    auto& slot = schemas[size_t(indexOf(type))];
    if (!slot)
        slot.reset(new TableSchema(type));
    return *slot;
}

TableSchema::TableSchema(RecordType type)
    : m_type(type)
    , m_table(QString::fromUtf8(recordTypeName(type)))
{
    // Only the prototype's layout is used; the record is destroyed when the constructor ends, and
    // the offsets remain valid for other records of this type.
    const std::unique_ptr<Record> prototype = makeRecord(type);
    ColumnCollector collector(*prototype);
    prototype->visitFields(collector);
    m_columns = collector.columns;
    m_offsets = collector.offsets;
    // Counted before the link is appended, so with 5 fields and a link the count is 5 and the
    // link's index is also 5.
    m_fieldCount = int(m_columns.size());
    if (const char* link = ownerFieldOf(type))
        m_columns.append(Column{QString::fromUtf8(link), ColumnKind::Link, true});
    // Change announcements name fields by bit in one 64-bit word.
    if (m_columns.size() > 64)
        throw std::logic_error("a record type has more than 64 fields");
    // Must come last, because the statements are built from the finished column list.
    prepareStatements();
}

int TableSchema::fieldAtOffset(std::ptrdiff_t offset) const
{
    // The position in `m_offsets` is the field's column index. The link has no offset, so it can
    // never be found this way.
    const qsizetype index = m_offsets.indexOf(offset);
    if (index < 0)
        throw std::logic_error("a setter changed a member that is not one of its record's fields");
    return int(index);
}

int TableSchema::columnIndex(const QString& name) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].name == name)
            return i;
    }
    return -1;
}

QString TableSchema::columnList() const
{
    QStringList names;
    for (const Column& c : m_columns)
        names.append(quoted(c.name));
    return names.join(QStringLiteral(", "));
}

QString TableSchema::createSql() const
{
    // In SQLite an INTEGER PRIMARY KEY column is the row id itself, so it needs no separate index.
    QStringList parts{QStringLiteral("pk INTEGER PRIMARY KEY")};
    for (const Column& c : m_columns)
        parts.append(declaration(c, m_type));
    return QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(m_table), parts.join(QStringLiteral(", ")));
}

// Walks the columns in schema order whatever order the fields were added in. Fields 0 and 2 of a,
// b, c give SET "a" = ?, "c" = ? WHERE pk = ?, so pk binds at 3. The set must hold at least one
// column, or the SET clause is empty.
QString TableSchema::updateSql(FieldSet fields) const
{
    QString sql = QStringLiteral("UPDATE ") + quoted(m_table) + QStringLiteral(" SET ");
    bool first = true;
    for (qsizetype c = 0; c < m_columns.size(); ++c) {
        if (!fields.contains(int(c)))
            continue;
        if (!first)
            sql += QStringLiteral(", ");
        sql += quoted(m_columns[c].name) + QStringLiteral(" = ?");
        first = false;
    }
    return sql + QStringLiteral(" WHERE pk = ?");
}

void TableSchema::prepareStatements()
{
    const QString table = quoted(m_table);
    const QString columns = columnList();
    m_selectSql = QStringLiteral("SELECT pk, %1 FROM %2").arg(columns, table);
    // One mark per column, the link included; pk is not in the list, so SQLite assigns it on
    // insert.
    const QStringList marks(m_columns.size(), QStringLiteral("?"));
    m_insertSql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(table, columns, marks.join(QStringLiteral(", ")));
    m_deleteSql = QStringLiteral("DELETE FROM %1 WHERE pk = ?").arg(table);
}
