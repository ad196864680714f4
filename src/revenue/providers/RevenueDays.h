#pragma once

#include <QDate>
#include <QDateTime>

// Revenue days are calendar dates, as the stores' reports name them. A day is stored as 00:00 UTC of its date:
// one value in every time zone, so a day pulled again after the user travels replaces its rows instead of
// standing beside them.
namespace revenue {

inline QDateTime dayInstant(QDate day)
{
    return QDateTime(day, QTime(0, 0), Qt::UTC);
}

// The calendar date a stored day value names.
inline QDate dayOf(const QDateTime& instant)
{
    return instant.toUTC().date();
}

} // namespace revenue
