/*
 * Walks the resident record types in type order and turns each stored row into one object,
 * registered by pk in the context's state for its type. A row with an owner looks it up in that
 * same state, so the owner's type has to come earlier in the order.
 */
#include "model/store/RecordLoader.h"

#include "model/ModelContext.h"
#include "model/records/RecordFactory.h"
#include "model/store/Database.h"
#include "model/store/RowCodec.h"
#include "model/store/TableSchema.h"

void RecordLoader::loadResident(Database& db)
{
    for (int i = 0; i < kRecordTypeCount; ++i) {
        const RecordType type = recordTypeAt(i);
        if (!isResident(type))
            continue;
        Statement& rows = db.statement(TableSchema::of(type).selectSql() + QStringLiteral(" ORDER BY pk"));
        while (rows.step())
            materialize(type, rows);
    }
}

Record* RecordLoader::materialize(RecordType type, const Statement& row)
{
    auto& state = m_context.state(type);
    const qint64 pk = row.integer(0);
    if (Record* known = state.byPk.value(pk))
        return known;

    std::unique_ptr<Record> made = makeRecord(type);
    rowcodec::readFields(*made, row, 1);
    Record* record = m_context.own(std::move(made));
    record->m_context = &m_context;
    record->m_pk = pk;
    record->m_state = Record::State::Saved;
    state.byPk.insert(pk, record);
    if (isResident(type))
        state.live.append(record);

    const TableSchema& schema = TableSchema::of(type);
    // Column 0 holds pk and the fields start at 1, so with 5 fields they fill columns 1 to 5 and
    // the owner's pk is in column 6.
    if (schema.hasLink() && !row.isNull(1 + schema.fieldCount())) {
        // Owners are always resident and loaded first. A resident record joins its owner's collection here;
        // a keyword collects its scan history itself when first asked.
        Record* owner = m_context.state(*ownerTypeOf(type)).byPk.value(row.integer(1 + schema.fieldCount()));
        // Null when no loaded record has that pk; the record then stays without an owner.
        record->m_owner = owner;
        if (owner && isResident(type))
            owner->attachChild(record);
    }
    return record;
}
