#pragma once

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

// How the revenue cards write money, counts, shares and countries, through ICU for the user's locale. Every money
// figure the program shows (tiles, top lists, the chart's axis and tooltips, the line naming other currencies)
// goes through formatCurrency(), formatAmount() or formatAxis(), which round alike: to amountDigits().
//
// A currency is always named: by its sign where the locale has one, else by its code ("XXX 5.50", never a bare
// "¤"). The writers keep what they build per currency and locale, one set per thread, so they may be called from
// any thread.
namespace revenueformat {

// The fraction digits an amount in the currency `code` is written with: the currency's own minor units (yen 0,
// dollars 2, dinars 3, CLF 4, or 2 for a code that is not three letters), and none for an amount that reads 1,000
// or more once rounded to them, so JOD 999.9996 reads as JOD 1,000 does. A value that is not a number takes the
// minor units.
int amountDigits(double amount, const QString& code);
// One minor unit of the currency `code` (0.01 dollars, 1 yen, 0.001 dinars): the finest step an amount in it reads
// in, so the least step between the marks of a money axis.
double minorUnit(const QString& code);
// Whether `amount` reads as zero in its currency: written with amountDigits(), every digit is 0. An amount that
// shows as a figure is never taken for nothing, however small (OMR 0.004). A value that is not a finite number
// has no digit to show and reads as zero.
bool readsAsZero(double amount, const QString& code);

// `amount` in the currency `code`, named by its sign or its code, rounded to amountDigits(); "12.50 USD"-like
// when ICU cannot format it (a code that is not three letters, say).
QString formatCurrency(double amount, const QString& code, const QLocale& locale = QLocale());
// A plain amount in the currency `code` with the locale's grouping and no currency sign, rounded as
// formatCurrency() rounds ("149.40", "1.500" dinars, "12,400"; yen "400").
QString formatAmount(double amount, const QString& code, const QLocale& locale = QLocale());
// The marks of one money axis, in one form: the same fraction digits and grouping for every mark, so a scale that
// crosses 1,000 reads "0", "500", "1,000" rather than "0.00", "500.00", "1,000". The form is the one the largest
// mark takes, or the currency's minor units when a mark falls between two whole units.
QStringList formatAxis(const QList<double>& marks, const QString& code, const QLocale& locale = QLocale());
// With the locale's grouping ("1,204").
QString formatInteger(qint64 value, const QLocale& locale = QLocale());
// A fraction as a percentage with at most one fraction digit: 0.4286 gives "42.9%" in English.
QString formatPercent(double fraction, const QLocale& locale = QLocale());
// The flag of a two-character country code in either case ("us" gives the United States' flag); the globe
// U+1F30D for any other length ("USA", "", "—").
QString countryFlag(const QString& code);

} // namespace revenueformat
