#pragma once

#include <QStringView>

#include <optional>

// Numbers in the stores' report cells, read in the C locale whatever the user's language.
namespace revenue {

// An optional "+" or "-" and decimal digits, nothing else, within the signed 64-bit range.
std::optional<qint64> parseWholeNumber(QStringView cell);

// A decimal number with a point ("0.70", "-1e3", "+5"); no blanks around it, no thousands separators. A value
// that is not finite ("nan", "inf", "1e999") is not a number: the store refuses such values, and one such cell
// would otherwise fail every later save of the app's revenue.
std::optional<double> parseDecimal(QStringView cell);

// Proceeds are decimals of a few places that a double holds only nearly: 0.30 − 0.10 − 0.20 adds up to 5.6e-17, not
// 0, and a residue like that reads "-CHF 0.00" or makes a 200 % change of nothing. Every sum of money is put back on
// the grid of a millionth of a unit, finer than any currency's minor unit, so that refunds which cancel a sale sum
// to exactly nothing (never a zero with a sign). Amounts too large for the grid, and what is not a number, are
// kept as they are.
double settledMoney(double amount);
inline void addMoney(double& sum, double amount)
{
    sum = settledMoney(sum + amount);
}

// What one report row may say: units within ±10^9 and proceeds finite within ±10^12. A row beyond is no sale
// any store reports, and its figures would overflow every sum they joined.
constexpr qint64 kMostRowUnits = 1'000'000'000;
constexpr double kMostRowProceeds = 1e12;
bool withinRowBounds(qint64 units, double proceeds);
// What one row may count of subscription events or subscribers, bounded as units are: within ±kMostRowUnits.
inline bool withinCountBound(qint64 count)
{
    return count >= -kMostRowUnits && count <= kMostRowUnits;
}

} // namespace revenue
