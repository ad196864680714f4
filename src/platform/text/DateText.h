#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

// Dates and times worded by ICU in the user's locale, read on the wall clock of `zone` (the system zone unless
// given), so that every list, log and chart of the program writes a day the same way.
namespace datetext {

// The medium date style: "Jan 5, 2024" in English (United States).
QString mediumDate(const QDateTime& at, const QLocale& locale = QLocale(),
                   const QTimeZone& zone = QTimeZone::systemTimeZone());
// The short time style: "3:07 PM" in English (United States).
QString shortTime(const QDateTime& at, const QLocale& locale = QLocale(),
                  const QTimeZone& zone = QTimeZone::systemTimeZone());
// "Today" or "Yesterday" when `at` falls on the calendar day of `now` or the one before, else the medium date.
QString dayLabel(const QDateTime& at, const QDateTime& now, const QLocale& locale = QLocale(),
                 const QTimeZone& zone = QTimeZone::systemTimeZone());
// A calendar date as month and day without the year: "Jan 5" in English (United States).
QString monthDay(QDate date, const QLocale& locale = QLocale());
// A calendar date in the medium style, with no zone involved.
QString mediumDate(QDate date, const QLocale& locale = QLocale());

} // namespace datetext
