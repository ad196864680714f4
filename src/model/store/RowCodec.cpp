/*
 * Converts a record's fields to and from their stored form with three visitors: one binds
 * parameters, one reads columns, one picks out a single value. Field names are ignored, so
 * position alone pairs a field with its parameter or column, and each overload must advance its
 * visitor's counter exactly once. The visitors also have to agree on the stored forms: booleans as
 * 0 or 1, dates as microseconds, lists as JSON text, large bytes as a reference. Changing a form
 * in one means changing it in the others and in rows already stored.
 */
#include "model/store/RowCodec.h"

#include "model/FieldVisitor.h"
#include "model/Record.h"
#include "model/store/Statement.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <utility>
#include <vector>

namespace {

QString encodeList(const QStringList& list)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(list)).toJson(QJsonDocument::Compact));
}

// Text that does not parse as a JSON array gives an empty list, and an element that is not a
// string becomes an empty string, so bad input raises no error here.
QStringList decodeList(const QString& text)
{
    QStringList list;
    const QJsonArray array = QJsonDocument::fromJson(text.toUtf8()).array();
    for (const QJsonValue& v : array)
        list.append(v.toString());
    return list;
}

QString uuidText(const QUuid& id)
{
    return id.toString(QUuid::WithoutBraces);
}

// Keeps two counters: m_field moves for every field visited, index just for those bound. With
// first = 1 and a set holding fields 0 and 2, field 0 goes to parameter 1, field 1 is skipped,
// field 2 goes to parameter 2, and index ends at 3.
class Binder final : public FieldVisitor {
public:
    Binder(Statement& s, int first, FieldSet only) : index(first), m_s(s), m_only(only) {}
    int index;

    void field(const char*, QString& v) override { put(v); }
    void field(const char*, std::optional<QString>& v) override { put(v); }
    void field(const char*, qint64& v) override { put(v); }
    void field(const char*, std::optional<qint64>& v) override { put(v); }
    void field(const char*, double& v) override { put(v); }
    void field(const char*, std::optional<double>& v) override { put(v); }
    void field(const char*, bool& v) override { put(qint64(v ? 1 : 0)); }
    void field(const char*, QDateTime& v) override { put(toMicroseconds(v)); }
    void field(const char*, std::optional<QDateTime>& v) override
    {
        put(v ? std::optional<qint64>(toMicroseconds(*v)) : std::nullopt);
    }
    void field(const char*, QStringList& v) override { put(encodeList(v)); }
    void field(const char*, QUuid& v) override { put(uuidText(v)); }
    // Binds the reference to the side-table row, not the bytes, so the bytes must have been
    // written and ref updated before the record is bound. A ref of 0 means no bytes and becomes
    // SQL null.
    void external(const char*, ExternalBytes& v) override
    {
        put(v.ref ? std::optional<qint64>(v.ref) : std::nullopt);
    }

private:
    // Binds the value of the field now visited when it is one to bind; a missing optional binds SQL null.
    template <typename V>
    void put(const V& value)
    {
        if (!m_only.contains(m_field++))
            return;
        // Optionals are recognised at compile time by their has_value member; other types go
        // straight to the bind overload for their type. Either way index moves by one, so a null
        // still takes up its parameter.
        if constexpr (requires { value.has_value(); })
            value ? m_s.bind(index++, *value) : m_s.bindNull(index++);
        else
            m_s.bind(index++, value);
    }

    Statement& m_s;
    FieldSet m_only;
    int m_field = 0;
};

class Reader final : public FieldVisitor {
public:
    Reader(const Statement& s, int first) : m_s(s), m_column(first) {}

    void field(const char*, QString& v) override { v = text(m_column++); }
    void field(const char*, std::optional<QString>& v) override
    {
        const int c = m_column++;
        v = m_s.isNull(c) ? std::nullopt : std::optional<QString>(text(c));
    }
    void field(const char*, qint64& v) override { v = m_s.integer(m_column++); }
    void field(const char*, std::optional<qint64>& v) override { v = nullable(&Statement::integer); }
    void field(const char*, double& v) override { v = m_s.real(m_column++); }
    void field(const char*, std::optional<double>& v) override { v = nullable(&Statement::real); }
    void field(const char*, bool& v) override { v = m_s.integer(m_column++) != 0; }
    void field(const char*, QDateTime& v) override { v = fromMicroseconds(m_s.integer(m_column++)); }
    void field(const char*, std::optional<QDateTime>& v) override
    {
        const auto us = nullable(&Statement::integer);
        v = us ? std::optional<QDateTime>(fromMicroseconds(*us)) : std::nullopt;
    }
    void field(const char*, QStringList& v) override { v = decodeList(m_s.text(m_column++)); }
    void field(const char*, QUuid& v) override { v = QUuid::fromString(m_s.text(m_column++)); }
    // Reads the reference and leaves the bytes unread. With no reference there is nothing to
    // fetch, so the field counts as loaded at once; otherwise loaded stays false. Whatever the
    // field held before is discarded.
    void external(const char*, ExternalBytes& v) override
    {
        v = ExternalBytes{};
        v.ref = m_s.isNull(m_column) ? 0 : m_s.integer(m_column);
        v.loaded = v.ref == 0;
        ++m_column;
    }

private:
    // Taking the getter as a member pointer lets integers and reals share one null test. The
    // column is consumed before the test, so a null does not shift the fields after it.
    template <typename R>
    std::optional<R> nullable(R (Statement::*get)(int) const)
    {
        const int c = m_column++;
        if (m_s.isNull(c))
            return std::nullopt;
        return (m_s.*get)(c);
    }

    // A listing keeps a baseline beside each text, and the two are the same until the user edits: a text whose
    // bytes an earlier column of the row already had shares that column's decoded string, so a clean listing is
    // decoded and held once. Comparing sizes first keeps the look-back cheap.
    QString text(int column)
    {
        const QByteArrayView bytes = m_s.utf8(column);
        // Empty text, which is also what a null column gives a plain string field, has nothing
        // worth sharing and stays out of the look-back list.
        if (bytes.isEmpty())
            return QString::fromUtf8(bytes);
        for (const auto& [earlier, decoded] : m_texts) {
            if (earlier == bytes)
                return decoded;
        }
        m_texts.emplace_back(bytes, QString::fromUtf8(bytes));
        return m_texts.back().second;
    }

    const Statement& m_s;
    int m_column;
    // The views point into SQLite's memory for the current row and die with the next step, so a
    // Reader must not outlive its row; readFields makes a new one on every call.
    std::vector<std::pair<QByteArrayView, QString>> m_texts;  // this row's non-empty texts so far
};

// Walks the field list up to one index and keeps that field's stored value.
class ValueAt final : public FieldVisitor {
public:
    explicit ValueAt(int wanted) : m_wanted(wanted) {}
    // Keeps its default when the wanted index is negative or past the last field. The walk does
    // not stop at a match: later fields are still visited, but their index no longer fits.
    FieldValue value;

    void field(const char*, QString& v) override { take(v); }
    void field(const char*, std::optional<QString>& v) override { takeOptional(v); }
    void field(const char*, qint64& v) override { take(v); }
    void field(const char*, std::optional<qint64>& v) override { takeOptional(v); }
    void field(const char*, double& v) override { take(v); }
    void field(const char*, std::optional<double>& v) override { takeOptional(v); }
    void field(const char*, bool& v) override { take(qint64(v ? 1 : 0)); }
    void field(const char*, QDateTime& v) override { take(toMicroseconds(v)); }
    void field(const char*, std::optional<QDateTime>& v) override
    {
        if (v)
            take(toMicroseconds(*v));
        else
            take(FieldValue());
    }
    void field(const char*, QStringList& v) override
    {
        // Tested here rather than through take, so that JSON is built for the wanted list alone
        // and not for every list passed on the way.
        if (m_index == m_wanted)
            value = encodeList(v);
        ++m_index;
    }
    void field(const char*, QUuid& v) override { take(uuidText(v)); }
    void external(const char*, ExternalBytes& v) override { take(v.ref ? FieldValue(v.ref) : FieldValue()); }

private:
    template <typename V>
    void take(const V& v)
    {
        if (m_index == m_wanted)
            value = FieldValue(v);
        ++m_index;
    }
    // Both branches end in one call of take, which advances the index once whether or not the
    // optional holds a value.
    template <typename V>
    void takeOptional(const std::optional<V>& v)
    {
        if (v)
            take(*v);
        else
            take(FieldValue());
    }

    int m_wanted;
    int m_index = 0;
};

} // namespace

namespace rowcodec {

int bindFields(Record& record, Statement& statement, int firstIndex, FieldSet only)
{
    Binder binder(statement, firstIndex, only);
    record.visitFields(binder);
    return binder.index;
}

void readFields(Record& record, const Statement& statement, int firstColumn)
{
    Reader reader(statement, firstColumn);
    record.visitFields(reader);
}

FieldValue fieldValue(Record& record, int fieldIndex)
{
    ValueAt visitor(fieldIndex);
    record.visitFields(visitor);
    return visitor.value;
}

} // namespace rowcodec
