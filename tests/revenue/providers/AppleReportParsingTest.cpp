#include "revenue/formats/ReportTable.h"
#include "revenue/formats/TsvReader.h"
#include "revenue/providers/AppleReportParsing.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using revenue::RevenueRowDraft;
using revenue::SubscriptionEventDraft;
using Kind = RevenueDay::ProductKind;
namespace apple = revenue::apple;

const QDate day(2024, 3, 10);
const QString app = QStringLiteral("1234567890");
const QString sku = QStringLiteral("com.example.app");

QList<RevenueRowDraft> sales(QStringView tsv)
{
    return apple::parseSalesRows(revenue::parseTSV(tsv), app, sku, day);
}

TEST(AppleReportParsingTest, SalesRowsKeepTheAppsOwnAndItsChildrenByParentIdentifier)
{
    const QList<RevenueRowDraft> rows = sales(
        u"Apple Identifier\tParent Identifier\tSKU\tTitle\tProduct Type Identifier\tUnits\tDeveloper Proceeds\t"
        "Currency of Proceeds\tCountry Code\n"
        "1234567890\t\tcom.example.app\tExample\t1F\t3\t0.70\tUSD\tUS\n"
        "987654321\tcom.example.app\tcoins_100\tCoins\tIA1\t-1\t0.70\tEUR\tDE\n"
        "555\tcom.other.app\tgems\tGems\tIA1\t1\t1.00\tUSD\tUS\n"
        "777\t\tother\tOther\t1F\t1\t1.00\tUSD\tUS\n");
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].productSku, QString());  // app rows share the empty SKU
    EXPECT_EQ(rows[0].productKind, Kind::app);
    EXPECT_EQ(rows[0].units, 3);
    EXPECT_NEAR(rows[0].proceeds, 2.1, 1e-9);
    EXPECT_EQ(rows[0].date, QDateTime(day, QTime(0, 0), Qt::UTC));
    EXPECT_EQ(rows[0].appKey, app);
    EXPECT_EQ(rows[0].source, RevenueSource::appStore);
    EXPECT_EQ(rows[1].productSku, QStringLiteral("coins_100"));
    EXPECT_EQ(rows[1].productKind, Kind::iap);
    EXPECT_EQ(rows[1].units, -1);
    EXPECT_NEAR(rows[1].proceeds, -0.7, 1e-9);
    EXPECT_EQ(rows[1].currency, QStringLiteral("EUR"));
    EXPECT_EQ(rows[1].country, QStringLiteral("DE"));
}

TEST(AppleReportParsingTest, SalesCellsTable)
{
    struct Case {
        const char* units;
        const char* proceeds;
        qint64 expectedUnits;
        double expectedProceeds;
        bool passedOver = false;  // beyond what a report may say
    };
    const std::vector<Case> cases = {
        {"3", "0.70", 3, 2.1},
        {"+5", "1", 5, 5.0},
        {"1.0", "0.70", 0, 0.0},
        {"", "0.70", 0, 0.0},
        {"2", "nan", 2, 0.0},
        {"2", "inf", 2, 0.0},
        {"2", "1e999", 2, 0.0},
        {"2", "1,234.50", 2, 0.0},
        {"9223372036854775808", "1", 0, 0.0},  // past the 64-bit range
        {"9223372036854775807", "1e300", 0, 0.0, true},  // a product past every double
        {"9223372036854775807", "0.70", 0, 0.0, true},
        {"1000000000", "1000", 1000000000, 1e12},
        {"-1000000000", "0.70", -1000000000, -7e8},
        {"1000000001", "0.70", 0, 0.0, true},
        {"-1000000001", "0", 0, 0.0, true},
        {"1000000000", "1000.001", 0, 0.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.units) + " × " + c.proceeds);
        qint64 passedOver = 0;
        const QList<RevenueRowDraft> rows = apple::parseSalesRows(
            revenue::parseTSV(QStringLiteral("Apple Identifier\tUnits\tDeveloper Proceeds\n1234567890\t%1\t%2\n")
                                  .arg(QString::fromUtf8(c.units), QString::fromUtf8(c.proceeds))),
            app, {}, day, &passedOver);
        EXPECT_EQ(passedOver, c.passedOver ? 1 : 0);
        if (c.passedOver) {
            EXPECT_TRUE(rows.isEmpty());
            continue;
        }
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].units, c.expectedUnits);
        EXPECT_TRUE(std::isfinite(rows[0].proceeds));
        EXPECT_NEAR(rows[0].proceeds, c.expectedProceeds, 1e-9);
    }
}

TEST(AppleReportParsingTest, ProductKindsAndColumnNames)
{
    const std::vector<std::pair<const char*, Kind>> kinds = {
        {"IA1", Kind::iap}, {"IAY", Kind::iap}, {"IAC", Kind::iap}, {"1E", Kind::subscription},
        {"1EP", Kind::subscription}, {"F1E", Kind::subscription}, {"1", Kind::app}, {"1F", Kind::app},
        {"F1", Kind::app}, {"", Kind::app}, {"ia1", Kind::app},
    };
    for (const auto& [type, kind] : kinds)
        EXPECT_EQ(apple::productKind(QString::fromUtf8(type)), kind) << type;

    // "Apple Identifier" wins over "Apple-Identifier"; headers match whatever their case and blanks.
    EXPECT_EQ(sales(u"Apple-Identifier\tunits \n1234567890\t2\n").value(0).units, 2);
    EXPECT_TRUE(sales(u"Apple Identifier\tApple-Identifier\n1\t1234567890\n").isEmpty());
    // No currency column gives USD; an empty cell stays empty.
    EXPECT_EQ(sales(u"Apple Identifier\n1234567890\n").value(0).currency, QStringLiteral("USD"));
    EXPECT_EQ(sales(u"Apple Identifier\tCurrency of Proceeds\n1234567890\t\n").value(0).currency, QString());
}

TEST(AppleReportParsingTest, SubscriptionEventsCountPerSubscriptionAndCountry)
{
    const revenue::ReportTable report = revenue::parseTSV(
        u"App Apple ID\tSubscription Name\tSubscription Apple ID\tCountry\tEvent\tQuantity\n"
        "1234567890\tPro Monthly\t555\tUS\tRenew\t2\n"
        "1234567890\tPro (renamed)\t555\tUS\tCancel\t1\n"
        "1234567890\tPro Monthly\t555\tUS\tStart Trial\t\n"
        "1234567890\tPro Monthly\t555\tUS\tRefund\t-1\n"
        "1234567890\tPro Monthly\t555\tDE\trenew\t1\n"
        "1234567890\tPro Monthly\t555\tFR\tRenew \t1\n"
        "999\tOther\t556\tUS\tRenew\t5\n");
    QList<SubscriptionEventDraft> drafts = apple::parseSubscriptionEvents(report, app, day);
    ASSERT_EQ(drafts.size(), 3);
    std::sort(drafts.begin(), drafts.end(), [](const auto& a, const auto& b) { return a.country > b.country; });
    const SubscriptionEventDraft& us = drafts[0];
    EXPECT_EQ(us.productSku, QStringLiteral("555"));
    EXPECT_EQ(us.productTitle, QStringLiteral("Pro Monthly"));  // the first row's title stays
    EXPECT_EQ(us.renewals, 2);
    EXPECT_EQ(us.cancellations, 1);
    EXPECT_EQ(us.trialStarts, 1);  // an empty quantity counts one
    EXPECT_EQ(us.refunds, -1);
    EXPECT_EQ(us.activeAtEndOfDay, 0);
    // Event names match exactly: a different case or a trailing blank feeds nothing, the draft still exists.
    for (const SubscriptionEventDraft& other : {drafts[1], drafts[2]}) {
        EXPECT_EQ(other.renewals, 0);
        EXPECT_EQ(other.newSubscriptions + other.cancellations + other.refunds, 0);
    }
}

TEST(AppleReportParsingTest, SubscriberCountsSumActiveSubscriptionsPerKey)
{
    const revenue::ReportTable report = revenue::parseTSV(
        u"App Apple ID\tSubscription Name\tSubscription Apple ID\tCountry\tActive Standard Price Subscriptions\n"
        "1234567890\tPro\t123\tUS\t5\n"
        "1234567890\tPro\t123\tUS\t7\n"
        "1234567890\tPro\t123\tDE\tmany\n"
        "999\tPro\t123\tUS\t100\n");
    QList<SubscriptionEventDraft> drafts = apple::parseSubscriberCounts(report, app, day);
    ASSERT_EQ(drafts.size(), 2);
    std::sort(drafts.begin(), drafts.end(), [](const auto& a, const auto& b) { return a.country > b.country; });
    EXPECT_EQ(drafts[0].activeAtEndOfDay, 12);
    EXPECT_EQ(drafts[0].productTitle, QStringLiteral("123"));
    EXPECT_EQ(drafts[1].activeAtEndOfDay, 0);

    // A SKU holding a bar lends the rest to the country, as the key is cut at its first bar.
    const QList<SubscriptionEventDraft> barred = apple::parseSubscriberCounts(
        revenue::parseTSV(u"App Apple ID\tSubscription Name\tCountry\tStandard Subscriptions\n1234567890\tA|B\tUS\t3\n"),
        app, day);
    ASSERT_EQ(barred.size(), 1);
    EXPECT_EQ(barred[0].productSku, QStringLiteral("A"));
    EXPECT_EQ(barred[0].country, QStringLiteral("B|US"));
}

// A subscription counter near the 64-bit bound made the figures' sum overflow. A count beyond what a report row may
// say, or one that would carry its draft's counter past it, passes its row over and is counted, as units are; so
// does a row the reader left out for a cell far too long.
TEST(AppleReportParsingTest, CountsBeyondTheRowBoundsAndOverlongCellsArePassedOverAndCounted)
{
    const QString longTitle(revenue::kLongestReportCell + 1, u't');
    qint64 passedOver = 0;
    QList<SubscriptionEventDraft> events = apple::parseSubscriptionEvents(
        revenue::parseTSV(QStringLiteral("App Apple ID\tSubscription Name\tSubscription Apple ID\tCountry\tEvent\tQuantity\n"
                                         "1234567890\tPro\t555\tUS\tRenew\t2\n"
                                         "1234567890\tPro\t555\tUS\tRenew\t1000000000\n"  // 2 + 10^9: over
                                         "1234567890\tPro\t555\tUS\tCancel\t-1000000000\n"
                                         "1234567890\tPro\t555\tUS\tRefund\t9223372036854775807\n"
                                         "1234567890\tPro\t555\tDE\tSubscribe\t1000000001\n"  // no draft for DE
                                         "1234567890\tPro\t555\tFR\tSubscribe\t1\n"
                                         "1234567890\t%1\t555\tFR\tSubscribe\t1\n")
                              .arg(longTitle)),
        app, day, &passedOver);
    EXPECT_EQ(passedOver, 4);
    ASSERT_EQ(events.size(), 2);
    std::sort(events.begin(), events.end(), [](const auto& a, const auto& b) { return a.country > b.country; });
    EXPECT_EQ(events[0].renewals, 2);
    EXPECT_EQ(events[0].cancellations, -1000000000);
    EXPECT_EQ(events[0].refunds, 0);
    EXPECT_EQ(events[1].newSubscriptions, 1);

    passedOver = 0;
    const QList<SubscriptionEventDraft> active = apple::parseSubscriberCounts(
        revenue::parseTSV(u"App Apple ID\tSubscription Name\tCountry\tActive Standard Price Subscriptions\n"
                          "1234567890\tPro\tUS\t600000000\n"
                          "1234567890\tPro\tUS\t600000000\n"
                          "1234567890\tPro\tDE\t-9223372036854775808\n"),
        app, day, &passedOver);
    EXPECT_EQ(passedOver, 2);
    ASSERT_EQ(active.size(), 1);
    EXPECT_EQ(active[0].activeAtEndOfDay, 600000000);

    passedOver = 0;
    const QList<RevenueRowDraft> rows = apple::parseSalesRows(
        revenue::parseTSV(QStringLiteral("Apple Identifier\tTitle\tUnits\tDeveloper Proceeds\tCurrency of Proceeds\n"
                                         "1234567890\tExample\t1\t0.70\tUSD\n"
                                         "1234567890\t%1\t1\t0.70\tUSD\n")
                              .arg(longTitle)),
        app, sku, day, &passedOver);
    EXPECT_EQ(rows.size(), 1);
    EXPECT_EQ(passedOver, 1);
}

} // namespace
