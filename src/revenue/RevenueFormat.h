#pragma once

#include <QLocale>
#include <QString>

// How the revenue cards write money, counts, shares and countries, through ICU for the user's locale. Every money
// figure the program shows (tiles, top lists, the chart's axis and tooltips, the line naming other currencies)
// goes through formatCurrency() or formatAmount(), which round alike: to amountDigits().
namespace revenueformat {

// The fraction digits an amount in the currency `code` is written with: none from an absolute 1000 up; below (and
// for a value that is not a number) the currency's own minor units, yen 0, dollars 2, dinars 3, CLF 4, or 2 for a
// code that is not three letters.
int amountDigits(double amount, const QString& code);
// One minor unit of the currency `code` (0.01 dollars, 1 yen, 0.001 dinars): the finest step an amount in it reads
// in, so the least step between the marks of a money axis.
double minorUnit(const QString& code);
// Whether `amount` reads as zero in its currency: written with amountDigits(), every digit is 0. An amount that
// shows as a figure is never taken for nothing, however small (OMR 0.004).
bool readsAsZero(double amount, const QString& code);

// `amount` in the currency `code`, with its symbol where the locale has one, rounded to amountDigits(); "12.50 USD"
// when ICU cannot format it (a code that is not three letters, say).
QString formatCurrency(double amount, const QString& code, const QLocale& locale = QLocale());
// A plain amount in the currency `code` with the locale's grouping and no currency sign, rounded as
// formatCurrency() rounds ("149.40", "1.500" dinars, "12,400"; yen "400").
QString formatAmount(double amount, const QString& code, const QLocale& locale = QLocale());
// With the locale's grouping ("1,204").
QString formatInteger(qint64 value, const QLocale& locale = QLocale());
// A fraction as a percentage with at most one fraction digit: 0.4286 gives "42.9%" in English.
QString formatPercent(double fraction, const QLocale& locale = QLocale());
// The flag of a two-character country code in either case ("us" gives the United States' flag); the globe
// U+1F30D for any other length ("USA", "", "—").
QString countryFlag(const QString& code);

} // namespace revenueformat
