/*
 * Compares stored values in memory the way SQLite sorts them, and converts times to and from the
 * integers the store keeps. A comparison first ranks both values by type and looks inside them
 * only when the ranks agree. The link comparison builds a condition that carries a record instead
 * of a value.
 */
#include "model/Query.h"

#include "platform/text/Text.h"

#include <QTimeZone>

namespace {

// SQLite's type order: null < numbers < text < bytes.
int typeRank(const FieldValue& v)
{
    switch (v.index()) {
    case 0: return 0;
    case 1:
    case 2: return 1;
    case 3: return 2;
    default: return 3;
    }
}

template <typename T>
int threeWay(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

int compareNumbers(const FieldValue& a, const FieldValue& b)
{
    // Two integers are compared as integers, because doubles merge neighbours above 2^53:
    // 9007199254740993 would equal 9007199254740992.
    if (a.index() == 1 && b.index() == 1)
        return threeWay(std::get<qint64>(a), std::get<qint64>(b));
    const double x = a.index() == 1 ? double(std::get<qint64>(a)) : std::get<double>(a);
    const double y = b.index() == 1 ? double(std::get<qint64>(b)) : std::get<double>(b);
    return threeWay(x, y);
}

// Code-point order is the byte order of UTF-8, which is how SQLite's binary collation compares texts.
int compareTexts(const QString& a, const QString& b)
{
    const int c = text::compareCodePoints(a, b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

} // namespace

int compareFieldValues(const FieldValue& a, const FieldValue& b)
{
    const int ra = typeRank(a);
    const int rb = typeRank(b);
    if (ra != rb)
        return ra < rb ? -1 : 1;
    switch (ra) {
    case 0: return 0;
    case 1: return compareNumbers(a, b);
    case 2: return compareTexts(std::get<QString>(a), std::get<QString>(b));
    default: return threeWay(std::get<QByteArray>(a), std::get<QByteArray>(b));
    }
}

qint64 toMicroseconds(const QDateTime& time)
{
    // An invalid time becomes 0, which reads back as the start of 1970.
    return time.isValid() ? time.toMSecsSinceEpoch() * 1000 : 0;
}

QDateTime fromMicroseconds(qint64 microseconds)
{
    // Floor division, so instants before 1970 keep their millisecond.
    qint64 ms = microseconds / 1000;
    // For -1500 the division truncates to -1 and leaves -500, so the step down gives -2.
    if (microseconds % 1000 < 0)
        --ms;
    return QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc());
}

Predicate FieldRef::operator==(const Record* owner) const
{
    // The value stays null and isLink is set, so a null owner asks for records without a link.
    Condition c{m_name, Condition::Op::Equal, FieldValue()};
    c.record = owner;
    c.isLink = true;
    return c;
}
