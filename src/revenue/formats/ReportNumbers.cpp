#include "revenue/formats/ReportNumbers.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace revenue {

double settledMoney(double amount)
{
    constexpr double kGrid = 1e6;
    const double scaled = amount * kGrid;
    // Past 2^52 a double has no fraction left to settle.
    if (!std::isfinite(scaled) || std::abs(scaled) >= 0x1p52)
        return amount;
    // Adding zero turns a negative zero into zero.
    return std::round(scaled) / kGrid + 0.0;
}

std::optional<qint64> parseWholeNumber(QStringView cell)
{
    qsizetype i = 0;
    bool negative = false;
    if (!cell.isEmpty() && (cell[0] == u'+' || cell[0] == u'-')) {
        negative = cell[0] == u'-';
        i = 1;
    }
    if (i == cell.size())
        return std::nullopt;
    // Accumulated as a negative number, whose range reaches one further than the positive one.
    qint64 value = 0;
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    for (; i < cell.size(); ++i) {
        const char16_t c = cell[i].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c - u'0';
        if (value < (kMin + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (negative)
        return value;
    if (value == kMin)
        return std::nullopt;
    return -value;
}

std::optional<double> parseDecimal(QStringView cell)
{
    // Report cells are short; a longer one is no number any report writes.
    constexpr qsizetype kLongest = 64;
    if (cell.isEmpty() || cell.size() > kLongest)
        return std::nullopt;
    char buffer[kLongest] = {};
    qsizetype length = 0;
    for (const QChar ch : cell) {
        if (ch.unicode() > 0x7F)
            return std::nullopt;
        buffer[length++] = char(ch.unicode());
    }
    const char* first = buffer;
    // strtod takes one leading plus sign; from_chars takes none.
    if (buffer[0] == '+') {
        ++first;
        if (first == buffer + length || *first == '-' || *first == '+')
            return std::nullopt;
    }
    double value = 0;
    const auto [end, error] = std::from_chars(first, buffer + length, value, std::chars_format::general);
    if (error != std::errc() || end != buffer + length || !std::isfinite(value))
        return std::nullopt;
    return value;
}

bool withinRowBounds(qint64 units, double proceeds)
{
    return units >= -kMostRowUnits && units <= kMostRowUnits && std::isfinite(proceeds)
        && std::abs(proceeds) <= kMostRowProceeds;
}

} // namespace revenue
