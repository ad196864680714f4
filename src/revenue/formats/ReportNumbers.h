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
