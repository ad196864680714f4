#include "revenue/formats/ReportNumbers.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <limits>

namespace {

TEST(ReportNumbersTest, WholeNumbers)
{
    const std::vector<std::pair<const char*, std::optional<qint64>>> cases = {
        {"3", 3}, {"+5", 5}, {"-1", -1}, {"007", 7},
        {"9223372036854775807", std::numeric_limits<qint64>::max()},
        {"-9223372036854775808", std::numeric_limits<qint64>::min()},
        {"9223372036854775808", std::nullopt}, {"-9223372036854775809", std::nullopt},
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt}, {"+", std::nullopt}, {"-", std::nullopt}, {" 1", std::nullopt}, {"1 ", std::nullopt},
        {"1.0", std::nullopt}, {"1,000", std::nullopt}, {"+-1", std::nullopt}, {"١", std::nullopt},
    };
    for (const auto& [cell, expected] : cases) {
        SCOPED_TRACE(cell);
        EXPECT_EQ(revenue::parseWholeNumber(QString::fromUtf8(cell)), expected);
    }
}

TEST(ReportNumbersTest, DecimalsInTheCLocaleWhateverTheUsersLanguage)
{
    // A German default locale reads "0,70" as a number; the reports never write one so.
    const QLocale previous;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const std::vector<std::pair<const char*, std::optional<double>>> cases = {
        {"0.70", 0.70}, {"-0.99", -0.99}, {"+5", 5.0}, {"1e3", 1000.0}, {".5", 0.5}, {"5.", 5.0},
        {"nan", std::nullopt}, {"NaN", std::nullopt}, {"inf", std::nullopt}, {"-infinity", std::nullopt},
        {"1e999", std::nullopt}, {"1,234.50", std::nullopt}, {"0,70", std::nullopt}, {"", std::nullopt},
        {" 1", std::nullopt}, {"1 ", std::nullopt}, {"\t1", std::nullopt}, {"+-1", std::nullopt},
        {"++1", std::nullopt}, {"+", std::nullopt}, {"1.2.3", std::nullopt}, {"€1", std::nullopt},
    };
    for (const auto& [cell, expected] : cases) {
        SCOPED_TRACE(cell);
        EXPECT_EQ(revenue::parseDecimal(QString::fromUtf8(cell)), expected);
    }
    QLocale::setDefault(previous);
}

} // namespace
