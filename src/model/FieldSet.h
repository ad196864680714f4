#pragma once

#include "model/RecordType.h"

#include <QStringList>
#include <QtGlobal>

#include <initializer_list>

// Some fields of one record type, as change announcements and their listeners name them: the stored fields in
// schema order, then the owner link ("app", "keyword"). The set does not know its type; whoever holds one does.
class FieldSet {
public:
    // No field.
    constexpr FieldSet() = default;
    // Every field of any type.
    static constexpr FieldSet all() { return FieldSet(~quint64(0)); }
    static constexpr FieldSet at(int index) { return FieldSet(quint64(1) << index); }
    // The named fields of `type`. Throws std::invalid_argument for a name the type does not have, so a typo in a
    // listener fails where the listener is made.
    static FieldSet of(RecordType type, std::initializer_list<const char*> names);
    static FieldSet of(RecordType type, const QStringList& names);

    constexpr bool isEmpty() const { return m_bits == 0; }
    constexpr bool contains(int index) const { return (m_bits >> index) & 1u; }
    constexpr bool intersects(FieldSet other) const { return (m_bits & other.m_bits) != 0; }
    // The names of the fields of `type` in the set, in schema order.
    QStringList names(RecordType type) const;

    constexpr FieldSet operator|(FieldSet other) const { return FieldSet(m_bits | other.m_bits); }
    constexpr FieldSet operator&(FieldSet other) const { return FieldSet(m_bits & other.m_bits); }
    constexpr FieldSet& operator|=(FieldSet other)
    {
        m_bits |= other.m_bits;
        return *this;
    }
    constexpr bool operator==(const FieldSet&) const = default;

private:
    explicit constexpr FieldSet(quint64 bits) : m_bits(bits) {}

    quint64 m_bits = 0;
};

// The named fields of a record class: fieldsOf<AppRecord>({"name", "iconURL"}).
template <typename T>
FieldSet fieldsOf(std::initializer_list<const char*> names)
{
    return FieldSet::of(T::kType, names);
}
