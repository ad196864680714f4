/*
 * Translates between field names and bits, where a field's bit is its column index in the type's
 * table schema.
 */
#include "model/FieldSet.h"

#include "model/store/TableSchema.h"

#include <stdexcept>

namespace {

int indexOfField(RecordType type, const QString& name)
{
    // A negative index must not get past here, as FieldSet::at would shift by it, which is
    // undefined.
    const int index = TableSchema::of(type).columnIndex(name);
    if (index < 0)
        throw std::invalid_argument(QStringLiteral("%1 has no field %2")
                                        .arg(QString::fromUtf8(recordTypeName(type)), name)
                                        .toStdString());
    return index;
}

} // namespace

// Names at columns 0 and 3 give 1 | 8 = 9. A repeated name changes nothing, and an empty list
// gives the empty set.
FieldSet FieldSet::of(RecordType type, std::initializer_list<const char*> names)
{
    FieldSet set;
    for (const char* name : names)
        set |= at(indexOfField(type, QString::fromUtf8(name)));
    return set;
}

FieldSet FieldSet::of(RecordType type, const QStringList& names)
{
    FieldSet set;
    for (const QString& name : names)
        set |= at(indexOfField(type, name));
    return set;
}

QStringList FieldSet::names(RecordType type) const
{
    QStringList list;
    const QList<Column>& columns = TableSchema::of(type).columns();
    // Walks the schema, not the bits, so all() yields just this type's columns.
    for (int i = 0; i < columns.size(); ++i) {
        if (contains(i))
            list.append(columns[i].name);
    }
    return list;
}
