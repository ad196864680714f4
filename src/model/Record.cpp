/*
 * Carries out what happens when a record's field or owner is set: refusing values the store cannot
 * keep, updating both ends of a link and telling the context. A setter hands over the address of
 * its member, and the table schema turns the distance from the record's start into a column.
 * Records outside a context get the same check for finite numbers but report no change.
 */
#include "model/Record.h"

#include "model/FieldVisitor.h"
#include "model/ModelContext.h"
#include "model/StoreError.h"
#include "model/store/TableSchema.h"

#include <QCoreApplication>

#include <cmath>
#include <stdexcept>

namespace {

QString fieldName(RecordType type, int index)
{
    return TableSchema::of(type).columns().at(index).name;
}

[[noreturn]] void throwNonFinite(RecordType type, const QString& field, double value)
{
    throw StoreError(StoreError::Kind::Invalid,
                     QCoreApplication::translate("Record", "%1 of %2 can't be %3: only finite numbers can be stored.")
                         .arg(field, QString::fromUtf8(recordTypeName(type)), QString::number(value)));
}

// Finds the numbers a record was built with, as a constructor does not pass through the setters.
class NonFiniteFinder final : public FieldVisitor {
public:
    explicit NonFiniteFinder(RecordType type) : m_type(type) {}

    void field(const char*, QString&) override {}
    void field(const char*, std::optional<QString>&) override {}
    void field(const char*, qint64&) override {}
    void field(const char*, std::optional<qint64>&) override {}
    void field(const char* n, double& v) override { check(n, v); }
    // An empty optional is checked as 0.0 and so passes.
    void field(const char* n, std::optional<double>& v) override { check(n, v.value_or(0.0)); }
    void field(const char*, bool&) override {}
    void field(const char*, QDateTime&) override {}
    void field(const char*, std::optional<QDateTime>&) override {}
    void field(const char*, QStringList&) override {}
    void field(const char*, QUuid&) override {}
    void external(const char*, ExternalBytes&) override {}

private:
    void check(const char* name, double value) const
    {
        if (!std::isfinite(value))
            throwNonFinite(m_type, QString::fromUtf8(name), value);
    }

    RecordType m_type;
};

} // namespace

void Record::markChanged(const void* member)
{
    if (!m_context)
        return;
    // The distance is measured from the Record base, so the member must lie inside this very
    // object.
    const std::ptrdiff_t offset = reinterpret_cast<const char*>(member) - reinterpret_cast<const char*>(this);
    m_context->recordChanged(this, TableSchema::of(type()).fieldAtOffset(offset));
}

// assign() calls this before it writes, so a refused value leaves the member as it was; the
// address serves only to name the field.
void Record::refuseNonFinite(const void* member, double value) const
{
    if (std::isfinite(value))
        return;
    const std::ptrdiff_t offset = reinterpret_cast<const char*>(member) - reinterpret_cast<const char*>(this);
    throwNonFinite(type(), fieldName(type(), TableSchema::of(type()).fieldAtOffset(offset)), value);
}

void Record::refuseUnstorableValues()
{
    // The finder throws out of visitFields(), so the first bad number in schema order is the one
    // named.
    NonFiniteFinder finder(type());
    visitFields(finder);
}

void Record::setOwner(Record* newOwner)
{
    if (m_owner == newOwner)
        return;
    // These checks come before the first write, so a throw leaves the link and both owners'
    // collections untouched.
    if (newOwner && (!m_context || newOwner->m_context != m_context))
        throw std::logic_error("records can be linked only inside one model context");
    if (newOwner && newOwner->isDeleted())
        throw std::logic_error("a deleted record cannot own another");
    if (isDeleted())
        throw std::logic_error("a deleted record cannot be linked");
    Record* previous = m_owner;
    // Set before the two calls below, so an override of detachChild() or attachChild() already
    // sees the new owner.
    m_owner = newOwner;
    if (previous)
        previous->detachChild(this);
    if (newOwner)
        newOwner->attachChild(this);
    // The former owner goes along as an argument, because m_owner no longer names it.
    if (m_context)
        m_context->recordChanged(this, TableSchema::of(type()).linkIndex(), previous);
}

void Record::checkUnique(const QString& value) const
{
    if (value.isEmpty())
        throw StoreError(StoreError::Kind::Invalid,
                         QCoreApplication::translate("Record", "%1 of %2 can't be empty: it is what tells records apart.")
                             .arg(QString::fromUtf8(uniqueFieldOf(type())), QString::fromUtf8(recordTypeName(type()))));
    // Without a context there are no other records to compare with, so only the empty check
    // applies.
    if (m_context)
        m_context->ensureUnique(this, value);
}

// Does nothing, so a type that keeps no collection of children needs no override.
void Record::attachChild(Record*) {}

void Record::detachChild(Record*) {}
