#pragma once

#include "model/RecordType.h"

#include <QList>
#include <QString>

#include <optional>
#include <type_traits>

class FieldVisitor;
class ModelContext;

// Base of every stored record. A record is an identity, not a value: two records are equal only when they are
// the same object, and a context holds one object per stored row.
//
// Ownership: a record made with std::make_unique belongs to its maker until ModelContext::insert takes it; from
// then on the context owns it and hands out raw pointers that stay valid for the context's whole life, even
// after the record is deleted (isDeleted() then says so), so code that held one across a wait can check.
//
// Setters change only their field and mark the record changed only when the value really differs; the context
// then announces the change with the field's name. Links (a localization's app, a rank's keyword) can be set
// only between records of the same context. A number that is not finite is refused (StoreError, Invalid,
// naming the field), as the store could not give it back.
class Record {
public:
    virtual ~Record() = default;
    Record(const Record&) = delete;
    Record& operator=(const Record&) = delete;

    virtual RecordType type() const = 0;
    // The stored fields in schema order, the owner link excluded (the store writes that one itself).
    virtual void visitFields(FieldVisitor& visitor) = 0;

    ModelContext* context() const { return m_context; }
    // The row id once saved; 0 for a record that has never been saved.
    qint64 persistentId() const { return m_pk; }
    bool isDeleted() const { return m_state == State::Deleted; }
    // Inserted or changed and not yet saved.
    bool hasChanges() const { return m_state == State::Inserted || m_state == State::Changed; }
    // The record this one belongs to through its link (an app, a keyword), if any; typed as app()/keyword().
    Record* owner() const { return m_owner; }

protected:
    Record() = default;

    template <typename V>
    void assign(V& member, const V& value)
    {
        if (member == value)
            return;
        if constexpr (std::is_same_v<V, double>)
            refuseNonFinite(&member, value);
        else if constexpr (std::is_same_v<V, std::optional<double>>)
            refuseNonFinite(&member, value.value_or(0.0));
        member = value;
        markChanged(&member);
    }
    // Marks the record changed in the stored field at `member` (one of the members its visitFields lists).
    void markChanged(const void* member);

    // Moves the record to a new owner (or none), updating both sides. Throws std::logic_error when the two
    // records do not belong to the same context or the new owner is deleted.
    void setOwner(Record* newOwner);
    // Refuses an empty value (null or not) for the unique field, and a value that another live record of the
    // same type already holds in it.
    void checkUnique(const QString& value) const;

    // Owner side of the links: keep the collections in step, and list what a delete takes along.
    virtual void attachChild(Record* child);
    virtual void detachChild(Record* child);
    virtual QList<Record*> ownedRecords() const { return {}; }
    // The value of the record's unique field; a null text for types without one.
    virtual QString uniqueKey() const { return {}; }

private:
    void refuseNonFinite(const void* member, double value) const;
    // Refuses, as insert() does, what the setters would have refused: a number that is not finite.
    void refuseUnstorableValues();

    friend class ModelContext;
    friend class RecordLoader;
    friend class SaveTransaction;

    enum class State : quint8 { Detached, Inserted, Saved, Changed, Deleted };

    ModelContext* m_context = nullptr;
    Record* m_owner = nullptr;
    qint64 m_pk = 0;
    quint64 m_sequence = 0;  // order of arrival in the context; orders records that have no row id yet
    State m_state = State::Detached;
};
