#include "revenue/formats/CsvReader.h"
#include "revenue/providers/EarningsParsing.h"

#include <gtest/gtest.h>

namespace {

using revenue::RevenueRowDraft;
using Kind = RevenueDay::ProductKind;

const QString kPlayPackage = QStringLiteral("com.example.app");

QList<RevenueRowDraft> rows(QStringView csv)
{
    return revenue::play::parseEarningsRows(revenue::csvTable(revenue::parseCSV(csv)), kPlayPackage);
}

TEST(EarningsParsingTest, DateForms)
{
    const QDate jan5(2024, 1, 5);
    const std::vector<std::pair<const char*, std::optional<QDate>>> cases = {
        {"Jan 5, 2024", jan5}, {"2024-01-05", jan5}, {"1/5/24", jan5}, {"1/5/2024", jan5},
        {"January 5, 2024", jan5}, {"01/05/2024", jan5},
        {"05.01.2024", std::nullopt}, {"Jan 32, 2024", std::nullopt}, {"2024-1-5", std::nullopt},
        {"Foo 5, 2024", std::nullopt}, {"1/5/202", std::nullopt}, {"", std::nullopt}, {"2/30/24", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(revenue::play::parseEarningsDate(QString::fromUtf8(text)), expected) << text;
}

TEST(EarningsParsingTest, RowsOfTheAppWithTheirKindsAndSkus)
{
    // The real files spell the column "Product id"; header names match whatever their case.
    const QList<RevenueRowDraft> found = rows(
        u"Transaction Date,Product id,Product Type,Amount (Merchant Currency),Currency of Sale,Buyer Country\n"
        "\"Jan 5, 2024\",com.example.app:coins_100,inapp,0.99,USD,US\n"
        "2024-01-05,com.example.app:pro,Subscription,-0.99,EUR,DE\n"
        "1/5/24,com.example.app,paidapp,\"1,234.50\",USD,FR\n"
        "1/5/2024,com.example.apps,paidapp,1,USD,FR\n"
        "05.01.2024,com.example.app,paidapp,1,USD,FR\n"
        "1/5/2024,com.other.app:coins,inapp,1,USD,FR\n"
        "1/5/2024,com.example.app:short\n");
    ASSERT_EQ(found.size(), 4);
    const QDateTime jan5(QDate(2024, 1, 5), QTime(0, 0), Qt::UTC);
    for (const RevenueRowDraft& row : found) {
        EXPECT_EQ(row.date, jan5);
        EXPECT_EQ(row.appKey, kPlayPackage);
        EXPECT_EQ(row.source, RevenueSource::playStore);
    }
    EXPECT_EQ(found[0].productSku, QStringLiteral("coins_100"));
    EXPECT_EQ(found[0].productTitle, QStringLiteral("coins_100"));
    EXPECT_EQ(found[0].productKind, Kind::iap);
    EXPECT_EQ(found[0].units, 1);
    EXPECT_EQ(found[1].productKind, Kind::subscription);
    EXPECT_DOUBLE_EQ(found[1].proceeds, -0.99);
    EXPECT_EQ(found[1].units, -1);
    EXPECT_EQ(found[1].currency, QStringLiteral("EUR"));
    EXPECT_EQ(found[2].productSku, QString());
    EXPECT_EQ(found[2].productKind, Kind::app);
    EXPECT_EQ(found[2].proceeds, 0.0);  // "1,234.50" is not a number
    EXPECT_EQ(found[2].units, 1);
    // A short row: no amount, currency or country cells.
    EXPECT_EQ(found[3].productSku, QStringLiteral("short"));
    EXPECT_EQ(found[3].proceeds, 0.0);
    EXPECT_EQ(found[3].currency, QStringLiteral("USD"));
    EXPECT_EQ(found[3].country, QString());
}

TEST(EarningsParsingTest, FallbackColumnsDefaultsAndNonFiniteAmounts)
{
    // "Product ID" past the end of a short row gives way to "Package Name" for that row.
    const QList<RevenueRowDraft> fallback
        = rows(u"Package Name,Order Charged Date,Charged Amount,Merchant Currency,Product ID\n"
               "com.example.app,2024-01-05,nan,\n");
    ASSERT_EQ(fallback.size(), 1);
    EXPECT_EQ(fallback[0].proceeds, 0.0);  // "nan" would make every later save of the app fail
    EXPECT_EQ(fallback[0].units, 1);
    EXPECT_EQ(fallback[0].currency, QString());  // present but empty
    const QList<RevenueRowDraft> titled
        = rows(u"Product ID,Transaction Date,SKU ID\ncom.example.app:a,2024-01-05,Title A\n");
    EXPECT_EQ(titled.value(0).productTitle, QStringLiteral("Title A"));
    EXPECT_TRUE(rows(QString()).isEmpty());
}

TEST(EarningsParsingTest, RowsOutsideTheFilesMonthOrAfterTodayArePassedOver)
{
    const revenue::ReportTable table = revenue::csvTable(revenue::parseCSV(
        u"Transaction Date,Product id,Amount (Merchant Currency)\n"
        "12/31/99,com.example.app,1\n2/26/24,com.example.app,1\n2/27/24,com.example.app,1\n"
        "3/31/24,com.example.app,1\n4/3/24,com.example.app,1\n4/4/24,com.example.app,1\n"));
    const struct {
        const char* name;
        QDate today;
        QList<QDate> kept;
    } cases[] = {
        {"three days' grace either side", QDate(2024, 5, 1), {QDate(2024, 2, 27), QDate(2024, 3, 31), QDate(2024, 4, 3)}},
        {"nothing after today", QDate(2024, 3, 31), {QDate(2024, 2, 27), QDate(2024, 3, 31)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QList<QDate> kept;
        for (const RevenueRowDraft& row : revenue::play::parseEarningsRows(table, kPlayPackage, QDate(2024, 3, 15), c.today))
            kept.append(row.date.date());
        EXPECT_EQ(kept, c.kept);
    }
}

} // namespace
