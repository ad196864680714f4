#pragma once

#include <QLocale>
#include <QString>

// How the revenue cards write money, counts, shares and countries, through ICU for the user's locale.
namespace revenueformat {

// `amount` in the currency `code`: no fraction digits from an absolute 1000 up, at most two below (and for a
// value that is not a number); "12.50 USD" when ICU cannot format it (an unknown code, say).
QString formatCurrency(double amount, const QString& code, const QLocale& locale = QLocale());
// A plain amount in the currency `code` with the locale's grouping and no currency sign: the currency's decimals
// below an absolute 1000 and none from there up, as formatCurrency() rounds ("149.40", "12,400"; yen "400").
QString formatAmount(double amount, const QString& code, const QLocale& locale = QLocale());
// With the locale's grouping ("1,204").
QString formatInteger(qint64 value, const QLocale& locale = QLocale());
// A fraction as a percentage with at most one fraction digit: 0.4286 gives "42.9%" in English.
QString formatPercent(double fraction, const QLocale& locale = QLocale());
// The flag of a two-character country code in either case ("us" gives the United States' flag); the globe
// U+1F30D for any other length ("USA", "", "—").
QString countryFlag(const QString& code);

} // namespace revenueformat
