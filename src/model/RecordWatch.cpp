/*
 * Narrows a context's recordsChanged announcements to what one watch covers. Each constructor
 * fixes the scope (a type, one record, or what one owner has) and ends in listen(), which connects
 * filter(). filter() then picks changes by scope and by field, and emits at most once per
 * announcement.
 */
#include "model/RecordWatch.h"

#include "model/ModelContext.h"
#include "model/Record.h"
#include "model/store/TableSchema.h"

#include <stdexcept>

namespace {

ModelContext& contextOf(const Record& record)
{
    if (!record.context())
        throw std::logic_error("only a record in a model context can be watched");
    return *record.context();
}

} // namespace

RecordWatch::RecordWatch(ModelContext& context, RecordType type, FieldSet fields, QObject* parent)
    : QObject(parent)
    , m_type(type)
    , m_fields(fields)
{
    listen(context);
}

RecordWatch::RecordWatch(Record& record, FieldSet fields, QObject* parent)
    : QObject(parent)
    , m_type(record.type())
    , m_record(&record)
    , m_fields(fields)
{
    listen(contextOf(record));
}

RecordWatch::RecordWatch(Record& owner, RecordType ownedType, FieldSet fields, QObject* parent)
    : QObject(parent)
    , m_type(ownedType)
    , m_record(&owner)
    , m_owned(true)
    , m_fields(fields)
{
    // Both checks come before at(link), which needs a real index. Keyword under an AppRecord
    // passes; KeywordRank under an AppRecord throws, since its owner type is Keyword.
    const int link = TableSchema::of(ownedType).linkIndex();
    if (link < 0 || ownerTypeOf(ownedType) != owner.type())
        throw std::logic_error("the watched type is not owned by records of the owner's type");
    // Joining and leaving the owner is always news to a view of what it owns.
    m_fields |= FieldSet::at(link);
    listen(contextOf(owner));
}

void RecordWatch::listen(ModelContext& context)
{
    connect(&context, &ModelContext::recordsChanged, this, &RecordWatch::filter);
}

void RecordWatch::filter(const ModelChanges& changes)
{
    // Skips the lookups when no record of the watched type changed. For an owner watch m_type is
    // the owned type, so a change of the owner alone ends here.
    if (!changes.types().contains(m_type))
        return;
    QList<RecordChange> covered;
    if (m_owned) {
        for (const RecordChange& c : changes.ownedBy(m_record, m_type)) {
            if (c.touches(m_fields))
                covered.append(c);
        }
    } else if (m_record) {
        if (const RecordChange* c = changes.find(m_record); c && c->touches(m_fields))
            covered.append(*c);
    } else if (m_fields == FieldSet::all()) {
        // With every field watched there is nothing to test per change, so the list is taken
        // whole.
        covered = changes.ofType(m_type);
    } else {
        for (const RecordChange& c : changes.ofType(m_type)) {
            if (c.touches(m_fields))
                covered.append(c);
        }
    }
    if (!covered.isEmpty())
        emit changed(covered);
}
