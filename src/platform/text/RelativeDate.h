#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

// Relative dates in the abbreviated style ("5 min. ago", "in 2 hr.", "3 days ago"), worded by ICU in the
// user's locale. The unit is the largest whole one that fits the span: seconds, minutes, hours, days, weeks,
// months (30 days) or years (365 days), counted towards zero.
namespace reldate {

QString abbreviated(const QDateTime& date, const QDateTime& now, const QLocale& locale = QLocale());
QString abbreviated(const QDateTime& date);  // against the current time, in the default locale

} // namespace reldate
