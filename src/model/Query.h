#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>
#include <variant>

class Record;

// A field's value as the store keeps it: null, integer (integers, flags, date-times in microseconds), real,
// text (texts, identifiers, lists as JSON) or bytes.
using FieldValue = std::variant<std::monostate, qint64, double, QString, QByteArray>;

// Orders values as SQLite does: null first, numbers by value, then texts by code point, then bytes.
int compareFieldValues(const FieldValue& a, const FieldValue& b);

qint64 toMicroseconds(const QDateTime& time);
QDateTime fromMicroseconds(qint64 microseconds);

// One comparison of a field with a value. Equality is null-safe (comparing with no value asks for null);
// the ordering comparisons are false for a null field. A link field compares with a record.
struct Condition {
    enum class Op { Equal, NotEqual, Less, LessOrEqual, Greater, GreaterOrEqual };
    QString field;
    Op op = Op::Equal;
    FieldValue value;
    const Record* record = nullptr;  // the value of a link comparison
    bool isLink = false;
};

// Conditions that must all hold. The store runs them as SQL where the rows live on disk and in memory on the
// records that are loaded or have unsaved changes, with the same results either way.
class Predicate {
public:
    Predicate() = default;
    Predicate(Condition condition) { m_conditions.append(std::move(condition)); }

    const QList<Condition>& conditions() const { return m_conditions; }
    friend Predicate operator&&(Predicate a, const Predicate& b)
    {
        a.m_conditions.append(b.m_conditions);
        return a;
    }

private:
    QList<Condition> m_conditions;
};

// A field named as the record declares it; comparing it with a value makes a predicate:
//   ctx.fetch<RevenueDay>(field("appKey") == key && field("date") >= from, {ascending("date")});
class FieldRef {
public:
    explicit FieldRef(QString name) : m_name(std::move(name)) {}

#define QUORVIX_FIELD_OPERATORS(Type)                                                                            \
    Predicate operator==(Type v) const { return make(Condition::Op::Equal, value(v)); }                        \
    Predicate operator!=(Type v) const { return make(Condition::Op::NotEqual, value(v)); }                     \
    Predicate operator<(Type v) const { return make(Condition::Op::Less, value(v)); }                          \
    Predicate operator<=(Type v) const { return make(Condition::Op::LessOrEqual, value(v)); }                  \
    Predicate operator>(Type v) const { return make(Condition::Op::Greater, value(v)); }                       \
    Predicate operator>=(Type v) const { return make(Condition::Op::GreaterOrEqual, value(v)); }
    QUORVIX_FIELD_OPERATORS(const QString&)
    QUORVIX_FIELD_OPERATORS(const char*)
    QUORVIX_FIELD_OPERATORS(qint64)
    QUORVIX_FIELD_OPERATORS(int)
    QUORVIX_FIELD_OPERATORS(double)
    QUORVIX_FIELD_OPERATORS(const QDateTime&)
#undef QUORVIX_FIELD_OPERATORS

    Predicate operator==(bool v) const { return make(Condition::Op::Equal, qint64(v ? 1 : 0)); }
    Predicate operator!=(bool v) const { return make(Condition::Op::NotEqual, qint64(v ? 1 : 0)); }
    Predicate operator==(const QUuid& v) const { return make(Condition::Op::Equal, value(v)); }
    Predicate operator==(std::nullopt_t) const { return make(Condition::Op::Equal, FieldValue()); }
    Predicate operator!=(std::nullopt_t) const { return make(Condition::Op::NotEqual, FieldValue()); }
    // Link fields ("app", "keyword"): the records linked to `owner`, or to none when it is null.
    Predicate operator==(const Record* owner) const;

private:
    Predicate make(Condition::Op op, FieldValue v) const { return Condition{m_name, op, std::move(v)}; }
    static FieldValue value(const QString& v) { return v; }
    static FieldValue value(const char* v) { return QString::fromUtf8(v); }
    static FieldValue value(qint64 v) { return v; }
    static FieldValue value(int v) { return qint64(v); }
    static FieldValue value(double v) { return v; }
    static FieldValue value(const QDateTime& v) { return toMicroseconds(v); }
    static FieldValue value(const QUuid& v) { return v.toString(QUuid::WithoutBraces); }

    QString m_name;
};

inline FieldRef field(const char* name) { return FieldRef(QString::fromUtf8(name)); }

struct SortKey {
    QString field;
    bool ascending = true;
};

inline SortKey ascending(const char* name) { return {QString::fromUtf8(name), true}; }
inline SortKey descending(const char* name) { return {QString::fromUtf8(name), false}; }
