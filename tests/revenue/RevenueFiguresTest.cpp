#include "model/records/RevenueDay.h"
#include "model/records/SubscriptionEventDay.h"
#include "revenue/RevenueAggregates.h"
#include "revenue/RevenueFormat.h"
#include "revenue/formats/ReportNumbers.h"
#include "revenue/providers/RevenueDays.h"
#include "support/StoreFixture.h"
#include "support/Wait.h"

#include "support/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <cmath>
#include <limits>
#include <optional>

namespace {

using namespace revenue;
using testsupport::StoreTest;

const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);

class RevenueFiguresTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        QLocale::setDefault(kEnglish);
        today = QDate::currentDate();
    }

    RevenueDay* revenue(int daysAgo, const QString& sku, const QString& title, const QString& country,
                        double proceeds, qint64 units, const QString& app = QStringLiteral("app1"),
                        RevenueDay::ProductKind kind = RevenueDay::ProductKind::app,
                        const QString& currency = QStringLiteral("USD"))
    {
        return ctx().insert(std::make_unique<RevenueDay>(dayInstant(today.addDays(-daysAgo)), app,
                                                         RevenueSource::appStore, sku, title, kind, country,
                                                         currency, proceeds, units));
    }
    SubscriptionEventDay* subscriptions(int daysAgo, const QString& sku, qint64 active)
    {
        auto* row = ctx().insert(std::make_unique<SubscriptionEventDay>(
            dayInstant(today.addDays(-daysAgo)), QStringLiteral("app1"), RevenueSource::appStore, sku, sku,
            QStringLiteral("US")));
        row->setActiveAtEndOfDay(active);
        return row;
    }
    RevenueQuery query(TimeRange range = TimeRange::days30, SplitDimension split = SplitDimension::product)
    {
        return RevenueQuery::forRange(QStringLiteral("app1"), QStringLiteral("1"), RevenueSource::appStore, range,
                                      today, split);
    }
    RevenueSnapshot read(const RevenueQuery& q)
    {
        RevenueAggregates aggregates(ctx());
        return aggregates.snapshot(q);
    }

    QDate today;
};

TEST_F(RevenueFiguresTest, EachDayOfTheRangeFallsInOneHalf)
{
    const struct {
        TimeRange range;
        qint64 recent;
        qint64 earlier;
    } cases[] = {{TimeRange::days7, 4, 4}, {TimeRange::days30, 16, 15}, {TimeRange::days90, 46, 45}};
    for (const auto& c : cases) {
        // One unit on every day of the range, and rows just outside it on either side.
        for (int ago = -1; ago <= rangeDays(c.range) + 1; ++ago)
            revenue(ago, {}, {}, QStringLiteral("US"), 1, ago < 0 ? 0 : 1);
        ctx().save();
        const RevenueSnapshot snap = read(query(c.range));
        const AggregateStats& stats = snap.stats;
        EXPECT_EQ(stats.units, c.recent + c.earlier) << rangeDays(c.range);
        ASSERT_TRUE(stats.unitsDeltaPct);
        EXPECT_DOUBLE_EQ(*stats.unitsDeltaPct, double(c.recent - c.earlier) / double(c.earlier));
        // The range ends at today: neither tomorrow's row nor the day before the range counts.
        EXPECT_DOUBLE_EQ(stats.netProceeds, double(c.recent + c.earlier));
        EXPECT_EQ(snap.lastDay, today);
        for (RevenueDay* row : ctx().fetch<RevenueDay>())
            ctx().remove(row);
        ctx().save();
    }
}

TEST_F(RevenueFiguresTest, NoChangeIsShownAgainstAnEarlierHalfWithNothingToCompare)
{
    const struct {
        double earlierProceeds;
        qint64 earlierUnits;
        bool proceedsDelta;
        bool unitsDelta;
    } cases[] = {{0, 0, false, false}, {-5, -1, false, false}, {2, 1, true, true}, {0.5, 0, true, false}};
    for (const auto& c : cases) {
        const QList<DayTotal> days{{today.addDays(-20), c.earlierProceeds, c.earlierUnits}, {today, 4, 3}};
        const AggregateStats stats = aggregateStats(days, {}, QStringLiteral("USD"), query().halfDay());
        EXPECT_EQ(stats.proceedsDeltaPct.has_value(), c.proceedsDelta) << c.earlierProceeds;
        EXPECT_EQ(stats.unitsDeltaPct.has_value(), c.unitsDelta) << c.earlierUnits;
    }
    const AggregateStats doubled
        = aggregateStats({{today.addDays(-20), 2, 1}, {today, 4, 3}}, {}, QStringLiteral("USD"), query().halfDay());
    EXPECT_DOUBLE_EQ(*doubled.proceedsDeltaPct, 1.0);
    EXPECT_DOUBLE_EQ(*doubled.unitsDeltaPct, 2.0);

    const struct {
        double delta;
        bool up;
        const char* text;
    } faces[] = {{0, true, "0%"}, {-0.004, false, "0%"}, {0.125, true, "13%"}, {-0.08, false, "8%"}};
    for (const auto& f : faces) {
        EXPECT_EQ(deltaFace(f.delta).up, f.up) << f.delta;
        EXPECT_EQ(deltaFace(f.delta).text, QString::fromLatin1(f.text)) << f.delta;
    }
}

// A change against an earlier half that reads as nothing came out in thousands of percent, and one beside a total
// that reads as nothing said a fall of 200 % of a figure showing 0.00.
TEST_F(RevenueFiguresTest, AChangeIsShownOnlyWhereTheBaseAndTheTotalReadAboveZero)
{
    const struct {
        const char* currency;
        double earlier;
        QList<double> recent;  // one day each
        std::optional<double> delta;
    } cases[] = {
        {"CHF", 0.30, {-0.10, -0.20}, std::nullopt},  // the total reads CHF 0.00
        {"SEK", 0.30, {-0.10, -0.20}, std::nullopt},
        {"INR", 1e12, {-1e12}, std::nullopt},
        {"USD", 10, {-10.004}, std::nullopt},          // a total of −0.004 reads $0.00 too
        {"USD", 10, {-15}, std::nullopt},              // a total below zero
        {"HKD", 0.004, {5}, std::nullopt},             // the base reads HK$0.00
        {"HKD", -0.004, {5}, std::nullopt},            // so does a base just below zero
        {"HKD", -3, {5}, std::nullopt},
        {"JPY", 0.4, {100}, std::nullopt},             // ¥0: yen show no fraction digits
        {"KWD", 0.004, {4.004}, 1000.0},               // dinars show three, so KWD 0.004 is a base
        {"MXN", 0.01, {100}, 9999.0},
        {"USD", 2, {1, 3}, 1.0},
    };
    for (const auto& c : cases) {
        const QString currency = QString::fromLatin1(c.currency);
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(currency).arg(c.earlier).toStdString());
        QList<DayTotal> days{{today.addDays(-20), c.earlier, 0}};
        for (qsizetype i = 0; i < c.recent.size(); ++i)
            days.append({today.addDays(-i), c.recent[i], 0});
        const AggregateStats stats = aggregateStats(days, {}, currency, query().halfDay());
        ASSERT_EQ(stats.proceedsDeltaPct.has_value(), c.delta.has_value());
        if (c.delta) {
            EXPECT_NEAR(*stats.proceedsDeltaPct, *c.delta, 1e-9);
        }
        EXPECT_EQ(kpiTiles(stats, currency).first().delta.has_value(), c.delta.has_value());
    }

    // Units are whole, so they read as they are: returns that cancel the earlier half's sales leave a total of 0.
    const struct {
        qint64 earlier;
        qint64 recent;
        bool delta;
    } units[] = {{5, -5, false}, {5, -7, false}, {0, 3, false}, {1, 2, true}};
    for (const auto& u : units) {
        const AggregateStats stats = aggregateStats({{today.addDays(-20), 1, u.earlier}, {today, 1, u.recent}}, {},
                                                    QStringLiteral("USD"), query().halfDay());
        EXPECT_EQ(stats.unitsDeltaPct.has_value(), u.delta) << u.earlier << " " << u.recent;
    }
}

TEST_F(RevenueFiguresTest, ActiveSubscribersAreTheLatestReportingDaysSumAndTrialsAShare)
{
    revenue(0, {}, {}, QStringLiteral("US"), 1, 1);
    subscriptions(2, QStringLiteral("monthly"), 55);
    subscriptions(1, QStringLiteral("monthly"), 40);
    subscriptions(1, QStringLiteral("yearly"), 0);
    subscriptions(0, QStringLiteral("yearly"), 0);  // a later day, but nobody active on it
    auto* trials = subscriptions(3, QStringLiteral("weekly"), 0);
    trials->setTrialStarts(7);
    trials->setTrialConversions(3);
    ctx().save();

    const RevenueSnapshot snap = read(query());
    EXPECT_EQ(snap.stats.activeSubscribers, 40);
    EXPECT_EQ(snap.stats.activeAsOf, today.addDays(-1));
    const QList<KpiTileFace> tiles = kpiTiles(snap.stats, QStringLiteral("USD"));
    QStringList titles;
    for (const KpiTileFace& t : tiles)
        titles.append(t.title);
    EXPECT_EQ(titles, (QStringList{"Net proceeds", "Units", "Active subscribers", "Trial conversion"}));
    EXPECT_EQ(tiles[2].value, QStringLiteral("40"));
    EXPECT_EQ(tiles[2].subtitle, QStringLiteral("as of %1").arg(kEnglish.toString(today.addDays(-1), "MMM d, yyyy")));
    EXPECT_EQ(tiles[3].value, QStringLiteral("42.9%"));
    EXPECT_EQ(tiles[3].subtitle, QStringLiteral("3 / 7 trials"));

    // When every row reports nobody active, the tile is left out.
    for (SubscriptionEventDay* row : ctx().fetch<SubscriptionEventDay>())
        row->setActiveAtEndOfDay(0);
    ctx().save();
    EXPECT_EQ(read(query()).stats.activeSubscribers, 0);
    EXPECT_FALSE(read(query()).stats.activeAsOf);
}

TEST_F(RevenueFiguresTest, MoneyCountsAndFlagsAreWrittenForTheLocale)
{
    const struct {
        double amount;
        const char* code;
        const char* text;
    } money[] = {{999.99, "USD", "$999.99"},   {1000, "USD", "$1,000"}, {-1000, "USD", "-$1,000"},
                 {2000, "EUR", "€2,000"},      {12.5, "??", "12.50 ??"},
                 // Each currency's own minor units below 1000, none from there up.
                 {1.5, "KWD", "KWD\u00A01.500"}, {0.125, "BHD", "BHD\u00A00.125"}, {0.004, "OMR", "OMR\u00A00.004"},
                 {1.2345, "CLF", "CLF\u00A01.2345"}, {12.5, "JPY", "¥12"}, {1250.6, "KWD", "KWD\u00A01,251"},
                 {0.5, "kwd", "KWD\u00A00.500"}};
    for (const auto& m : money)
        EXPECT_EQ(revenueformat::formatCurrency(m.amount, QString::fromUtf8(m.code), kEnglish), QString::fromUtf8(m.text))
            << m.amount << ' ' << m.code;
    // What reads as 0 in its currency is nothing; a few baisa or a tenth of a yen more are not the same.
    const struct {
        double amount;
        const char* code;
        bool zero;
    } zeros[] = {{0.004, "USD", true}, {0.004, "OMR", false}, {-0.0004, "OMR", true}, {0.00004, "CLF", true},
                 {0.0001, "CLF", false}, {0.4, "JPY", true}, {0.6, "JPY", false}, {0.005, "USD", true},
                 {0.006, "USD", false}};
    for (const auto& z : zeros)
        EXPECT_EQ(revenueformat::readsAsZero(z.amount, QString::fromUtf8(z.code)), z.zero) << z.amount << ' ' << z.code;
    EXPECT_EQ(revenueformat::formatInteger(1204, kEnglish), QStringLiteral("1,204"));
    EXPECT_EQ(revenueformat::formatPercent(3.0 / 7.0, kEnglish), QStringLiteral("42.9%"));

    const QString us = QString::fromUcs4(U"\U0001F1FA\U0001F1F8");
    const QString globe = QString::fromUcs4(U"\U0001F30D");
    const struct {
        QString code;
        QString flag;
    } flags[] = {{"us", us}, {"US", us}, {"USA", globe}, {"", globe}, {"—", globe}};
    for (const auto& f : flags)
        EXPECT_EQ(revenueformat::countryFlag(f.code), f.flag) << f.code.toStdString();
}

// Each amount is rounded before its form is chosen, so an amount that reads 1,000 takes the form 1,000 takes; and
// every amount names its currency, by the code where the locale has no sign for it.
TEST(MoneyFormTest, AnAmountIsRoundedBeforeItsFormIsChosenAndAlwaysNamed)
{
    const struct {
        double amount;
        const char* code;
        const char* text;
        const char* plain;  // formatAmount
    } cases[] = {
        {999.9996, "JOD", "JOD\u00A01,000", "1,000"},     {1000, "JOD", "JOD\u00A01,000", "1,000"},
        {-999.9996, "JOD", "-JOD\u00A01,000", "-1,000"},  {999.9994, "JOD", "JOD\u00A0999.999", "999.999"},
        {999.995, "USD", "$1,000", "1,000"},              {999.994, "USD", "$999.99", "999.99"},
        {999.5, "JPY", "¥1,000", "1,000"},                {999.4, "JPY", "¥999", "999"},
        {5.5, "XXX", "XXX\u00A05.50", "5.50"},            {-5.5, "xxx", "-XXX\u00A05.50", "-5.50"},
        {1234.5, "XXX", "XXX\u00A01,234", "1,234"},       {500, "XTS", "XTS\u00A0500.00", "500.00"},
        {1.5, "KWD", "KWD\u00A01.500", "1.500"},          {0.125, "BHD", "BHD\u00A00.125", "0.125"},
        {0.004, "OMR", "OMR\u00A00.004", "0.004"},        {1.2345, "CLF", "CLF\u00A01.2345", "1.2345"},
        {999.99995, "CLF", "CLF\u00A01,000", "1,000"},    {12.5, "JPY", "¥12", "12"},
        // What rounds to nothing has no sign.
        {-0.001, "USD", "$0.00", "0.00"},                 {-0.0, "USD", "$0.00", "0.00"},
        {-0.4, "JPY", "¥0", "0"},                         {-0.0004, "KWD", "KWD\u00A00.000", "0.000"},
        {-0.005, "USD", "$0.00", "0.00"},                 {-0.006, "USD", "-$0.01", "-0.01"},
    };
    for (const auto& c : cases) {
        const QString code = QString::fromUtf8(c.code);
        EXPECT_EQ(revenueformat::formatCurrency(c.amount, code, kEnglish), QString::fromUtf8(c.text))
            << c.amount << ' ' << c.code;
        EXPECT_EQ(revenueformat::formatAmount(c.amount, code, kEnglish), QString::fromUtf8(c.plain))
            << c.amount << ' ' << c.code;
    }
    // Nowhere the generic sign alone, in locales that write it before or after the amount.
    for (const QLocale& locale : {kEnglish, QLocale(QLocale::Spanish, QLocale::Spain),
                                  QLocale(QLocale::French, QLocale::France), QLocale(QLocale::Hindi, QLocale::India)}) {
        const QString text = revenueformat::formatCurrency(5.5, QStringLiteral("XXX"), locale);
        EXPECT_FALSE(text.contains(QChar(0x00A4))) << text.toStdString();
        EXPECT_TRUE(text.contains(QLatin1String("XXX"))) << text.toStdString();
    }
}

// Every mark of one money axis reads in one form: the same decimals and grouping, whole numbers when the scale
// reaches 1,000 in whole steps, the minor units when it does not or when marks fall between two whole units.
TEST(MoneyFormTest, EveryMarkOfAnAxisReadsInOneForm)
{
    const struct {
        const char* name;
        const char* code;
        QList<double> marks;
        QStringList labels;
    } cases[] = {
        {"refundsAcrossAThousand", "XTS", {-1500, -1000, -500, 0, 500},
         {"-XTS\u00A01,500", "-XTS\u00A01,000", "-XTS\u00A0500", "XTS\u00A00", "XTS\u00A0500"}},
        {"dollarsBelowAThousand", "USD", {0, 200, 400, 600, 800}, {"$0.00", "$200.00", "$400.00", "$600.00", "$800.00"}},
        {"dollarsToAThousand", "USD", {0, 250, 500, 750, 1000}, {"$0", "$250", "$500", "$750", "$1,000"}},
        {"halfDollarsPastAThousand", "USD", {999.5, 1000, 1000.5}, {"$999.50", "$1,000.00", "$1,000.50"}},
        {"yen", "JPY", {0, 500, 1000, 1500}, {"¥0", "¥500", "¥1,000", "¥1,500"}},
        {"dinarSteps", "KWD", {0, 0.5, 1, 1.5}, {"KWD\u00A00.000", "KWD\u00A00.500", "KWD\u00A01.000", "KWD\u00A01.500"}},
        {"noSign", "XXX", {0, 1000, 2000}, {"XXX\u00A00", "XXX\u00A01,000", "XXX\u00A02,000"}},
        {"unfoundCode", "??", {0, 1000}, {"0 ??", "1000 ??"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(revenueformat::formatAxis(c.marks, QString::fromUtf8(c.code), kEnglish), c.labels);
    }
}

// Refunds that cancel a sale leave nothing: no residue of the doubles reads as a signed zero or makes a change of
// 200 %, in the totals, the halves, the top lists or the chart.
TEST_F(RevenueFiguresTest, RefundsThatCancelASaleSumToNothing)
{
    for (const int daysAgo : {20, 1}) {
        revenue(daysAgo, QStringLiteral("pro"), QStringLiteral("Pro"), QStringLiteral("CH"), 0.30, 1, QStringLiteral("app1"),
                RevenueDay::ProductKind::app, QStringLiteral("CHF"));
        revenue(daysAgo, QStringLiteral("pro"), QStringLiteral("Pro"), QStringLiteral("CH"), -0.10, -1,
                QStringLiteral("app1"), RevenueDay::ProductKind::app, QStringLiteral("CHF"));
        revenue(daysAgo, QStringLiteral("pro"), QStringLiteral("Pro"), QStringLiteral("DE"), -0.20, 0,
                QStringLiteral("app1"), RevenueDay::ProductKind::app, QStringLiteral("CHF"));
    }
    ctx().save();
    RevenueQuery q = query(TimeRange::days30, SplitDimension::country);
    q.currency = QStringLiteral("CHF");
    const RevenueSnapshot snap = read(q);
    EXPECT_EQ(snap.stats.netProceeds, 0.0);
    EXPECT_FALSE(std::signbit(snap.stats.netProceeds));
    EXPECT_FALSE(snap.stats.proceedsDeltaPct.has_value());
    EXPECT_EQ(revenueformat::formatCurrency(snap.stats.netProceeds, q.currency, kEnglish), QStringLiteral("CHF\u00A00.00"));
    ASSERT_EQ(snap.topProducts.size(), 1);
    EXPECT_EQ(snap.topProducts[0].total, 0.0);
    double charted = 0;
    for (const SeriesDay& day : snap.chart)
        charted += day.proceeds;
    EXPECT_EQ(charted, 0.0);
    // A sum the doubles cannot hold exactly still reads as its decimal.
    EXPECT_EQ(settledMoney(0.1 + 0.2), 0.3);
    EXPECT_EQ(settledMoney(-0.3 + 0.1 + 0.2), 0.0);
}

TEST_F(RevenueFiguresTest, TopListsGroupRankAndKeepEight)
{
    revenue(1, {}, QStringLiteral("Ignored title"), QStringLiteral("US"), 5, 5);
    revenue(2, {}, {}, QStringLiteral("us"), 5, 5);
    revenue(1, QStringLiteral("pro.monthly"), QStringLiteral("Pro"), QStringLiteral("US"), 1200, 1);
    revenue(1, QStringLiteral("pro.yearly"), QStringLiteral("Pro"), QStringLiteral("DE"), 800, 1);
    revenue(1, QStringLiteral("coins"), QStringLiteral("Coins"), QStringLiteral(""), 3, 1);
    revenue(2, QStringLiteral("coins"), QStringLiteral("Gold coins"), QStringLiteral(""), 3, 1);
    revenue(1, QStringLiteral("gems"), {}, QStringLiteral("FR"), 3, 2);
    revenue(1, QStringLiteral("refunded"), QStringLiteral("Refunded"), QStringLiteral("FR"), -4, -1);
    ctx().save();

    const RevenueSnapshot snap = read(query());
    QStringList products;
    for (const TopListEntry& e : snap.topProducts)
        products.append(QStringLiteral("%1=%2/%3").arg(e.name).arg(e.total).arg(e.units));
    // Equal totals order by units, then by name; a negative total comes last.
    EXPECT_EQ(products, (QStringList{"Pro=2000/2", "App downloads=10/10", "gems=3/2", "Coins=3/1", "Gold coins=3/1",
                                     "Refunded=-4/-1"}));
    QStringList countries;
    for (const TopListEntry& e : snap.topCountries)
        countries.append(QStringLiteral("%1=%2").arg(e.name).arg(e.total));
    EXPECT_EQ(countries, (QStringList{"US=1205", "DE=800", "—=6", "us=5", "FR=-1"}));

    for (int i = 0; i < 12; ++i)
        revenue(1, QStringLiteral("sku%1").arg(i, 2, 10, QLatin1Char('0')), {}, QStringLiteral("US"), 100 + i, 1);
    ctx().save();
    const QList<TopListEntry> twelve = read(query()).topProducts;
    ASSERT_EQ(twelve.size(), 8);
    EXPECT_EQ(twelve.first().name, QStringLiteral("Pro"));
    EXPECT_EQ(twelve.last().name, QStringLiteral("sku05"));
}

TopListEntry entry(const char* name, double total, qint64 units, QList<CurrencyTotal> others = {})
{
    return {QString::fromUtf8(name), total, units, others.isEmpty(), others};
}

QStringList names(const QList<TopListEntry>& entries)
{
    QStringList out;
    for (const TopListEntry& e : entries)
        out.append(e.name);
    return out;
}

// A free app earns nothing anywhere, so its countries rank by downloads, the storefronts that pay in yen or euros
// among them. An app paid in one currency ranks by it, whether or not it is the display currency. Once the money is
// in two currencies or more no order by proceeds is true, so the list ranks by units and says why: a paid app's
// largest storefronts, paid in yen and euros, no longer sink below every country that earned a few cents.
TEST(TopListRankingTest, RanksByProceedsInOneCurrencyAndByUnitsAcrossSeveral)
{
    const QList<TopListEntry> freeApp{
        entry("EC", 0, 12),   entry("PA", 0, 9),   entry("PR", 0, 7),     entry("SV", 0, 3),
        entry("US", 0, 5200), entry("CA", 0, 1500), entry("GB", 0, 2600), entry("IN", 0, 1700),
        entry("JP", 0, 4100, {{"JPY", 0}}), entry("DE", 0, 3900, {{"EUR", 0}}),
        entry("FR", 0, 2400, {{"EUR", 0}}), entry("BR", 0, 1800, {{"BRL", 0}})};
    const QList<TopListEntry> paidApp{
        entry("EC", 0, 1),    entry("PA", 0, 1),    entry("PR", 0, 1),    entry("SV", 0, 1),
        entry("NZ", 0.7, 1),  entry("IE", 0.7, 1),  entry("US", 1.4, 2),  entry("GB", 2.8, 4),
        entry("CA", 3.5, 5),  entry("AU", 4.2, 6),
        entry("JP", 0, 900000, {{"JPY", 126000000}}), entry("DE", 0, 250000, {{"EUR", 175000}})};
    // Every dollar storefront earned something; SV sold more in a discount week than its dollars show.
    const QList<TopListEntry> tenDollarCountries{
        entry("US", 14, 20),  entry("PR", 7, 10),   entry("PA", 4.9, 7),  entry("EC", 3.5, 5),
        entry("SV", 2.8, 8),  entry("AS", 2.1, 3),  entry("FM", 1.4, 2),  entry("GU", 0.7, 1),
        entry("MP", 0.7, 1),  entry("VI", 0.7, 1),
        entry("JP", 0, 900000, {{"JPY", 94500000}}), entry("DE", 0, 250000, {{"EUR", 172500}})};
    QList<TopListEntry> dollarsOnly = tenDollarCountries.mid(0, 10);
    dollarsOnly.append(entry("JP", 0, 300, {{"JPY", 0}}));  // free downloads in yen earn nothing
    // A developer paid in euros, dollars displayed: PT's 500 units earned one euro.
    const QList<TopListEntry> eurosOnly{
        entry("PT", 0, 500, {{"EUR", 1}}), entry("BE", 0, 300, {{"EUR", 4}}),  entry("GR", 0, 200, {{"EUR", 3}}),
        entry("FI", 0, 150, {{"EUR", 6}}), entry("SK", 0, 120, {{"EUR", 2}}),  entry("LU", 0, 100, {{"EUR", 5}}),
        entry("FR", 0, 90, {{"EUR", 50}}), entry("AT", 0, 80, {{"EUR", 20}}),  entry("IE", 0, 60, {{"EUR", 15}})};
    const struct {
        const char* name;
        QList<TopListEntry> entries;
        QStringList ranked;
        const char* note;
        const char* display = "USD";
    } cases[] = {
        {"freeApp", freeApp, {"US", "JP", "DE", "GB", "FR", "BR", "IN", "CA"}, ""},
        {"paidApp", paidApp, {"JP", "DE", "AU", "CA", "GB", "US", "IE", "NZ"},
         "By units: proceeds in 3 currencies, not converted"},
        {"tenDollarCountries", tenDollarCountries, {"JP", "DE", "US", "PR", "SV", "PA", "EC", "AS"},
         "By units: proceeds in 3 currencies, not converted"},
        {"dollarsOnly", dollarsOnly, {"US", "PR", "PA", "EC", "SV", "AS", "FM", "GU"}, ""},
        {"yenOnly", {entry("US", 0, 50), entry("JP", 0, 10, {{"JPY", 1200}})}, {"JP", "US"}, ""},
        {"eurosOnlyDollarsDisplayed", eurosOnly, {"FR", "AT", "IE", "FI", "LU", "BE", "GR", "SK"}, ""},
        {"googlePlayMerchantEuros",
         {entry("FR", 0, 10, {{"EUR", 10}}), entry("US", 0, 8, {{"EUR", 4}}), entry("IT", 0, 6, {{"EUR", 12}}),
          entry("DE", 0, 2, {{"EUR", 100}})},
         {"DE", "IT", "FR", "US"}, ""},
        {"dollarsOnlyEurosDisplayed",
         {entry("CA", 0, 90, {{"USD", 9}}), entry("US", 0, 40, {{"USD", 28}}), entry("GB", 0, 5, {{"USD", 0}}),
          entry("MX", 0, 12, {{"USD", 36}})},
         {"MX", "US", "CA", "GB"}, "", "EUR"},
        {"yenOnlyTiesByUnits",
         {entry("TW", 0, 9, {{"JPY", 1200}}), entry("KR", 0, 50, {{"JPY", 1200}}), entry("JP", 0, 3, {{"JPY", 3600}})},
         {"JP", "KR", "TW"}, ""},
        {"eurosAndDollarsThatEarnedNothing",
         {entry("US", 0, 900), entry("DE", 0, 5, {{"EUR", 40}}), entry("CA", 0.001, 20), entry("FR", 0, 3, {{"EUR", 60}})},
         {"FR", "DE", "US", "CA"}, ""},
        {"tiesByName", {entry("b", 1, 1), entry("a", 1, 1), entry("c", 1, 2), entry("d", -1, 9)},
         {"c", "a", "b", "d"}, ""},
        {"unitTiesByDollarsThenName",
         {entry("x", 0, 5, {{"EUR", 3}}), entry("b", 2, 5), entry("a", 2, 5), entry("y", 1, 7)},
         {"y", "a", "b", "x"}, "By units: proceeds in 2 currencies, not converted"},
        // A few baisa are money earned in rials, shown as "OMR 0.004": so are a few fils displayed in dinars.
        {"fewBaisaEarned", {entry("US", 2, 5), entry("OM", 0, 9, {{"OMR", 0.004}})}, {"OM", "US"},
         "By units: proceeds in 2 currencies, not converted"},
        {"fewFilsDisplayed", {entry("KW", 0.004, 1), entry("DE", 0, 9, {{"EUR", 5}})}, {"DE", "KW"},
         "By units: proceeds in 2 currencies, not converted", "KWD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString display = QString::fromUtf8(c.display);
        EXPECT_EQ(names(rankTopList(c.entries, display)), c.ranked);
        EXPECT_EQ(topListOrderNote(proceedsCurrencies(c.entries, display)), QString::fromUtf8(c.note));
    }
}

// Amounts in other currencies are never added, and one that totals 0 says nothing, so a row keeps to one amount.
TEST(TopListRankingTest, ARowShowsOneAmountAndTheRestInItsToolTip)
{
    QLocale::setDefault(kEnglish);
    const struct {
        const char* name;
        TopListEntry entry;
        const char* text;
        const char* toolTip;
    } cases[] = {
        {"dollarsOnly", entry("US", 14, 3), "$14.00", ""},
        {"manyCurrencies", {QStringLiteral("App"), 14, 10, true, {{"CHF", 0}, {"EUR", 310}, {"GBP", 2}, {"JPY", 400}}},
         "$14.00 +3 more", "$14.00\n€310.00\n£2.00\n¥400"},
        {"noDollars", entry("JP", 0, 4, {{"EUR", 2.1}, {"JPY", 12400}}), "€2.10 +1 more", "€2.10\n¥12,400"},
        {"freeInYen", entry("JP", 0, 80, {{"JPY", 0}}), "¥0", ""},
        {"freeInDollarsAndEuros", {QStringLiteral("App"), 0, 9, true, {{"EUR", 0}}}, "$0.00", ""},
        {"zeroDollarsSomeEuros", {QStringLiteral("DE"), 0, 9, true, {{"EUR", 8.4}}}, "€8.40", ""},
        {"eurosOnly", entry("FR", 0, 90, {{"EUR", 50}}), "€50.00", ""},
        {"fewBaisa", entry("OM", 0, 9, {{"OMR", 0.004}}), "OMR\u00A00.004", ""},
        {"dinarsAndPesos", {QStringLiteral("App"), 1.5, 3, true, {{"CLF", 1.2345}, {"KWD", 0.125}}},
         "$1.50 +2 more", "$1.50\nCLF\u00A01.2345\nKWD\u00A00.125"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TopListAmount amount = topListAmount(c.entry, QStringLiteral("USD"));
        EXPECT_EQ(amount.text, QString::fromUtf8(c.text));
        EXPECT_EQ(amount.toolTip, QString::fromUtf8(c.toolTip));
    }
    // Each amount with its currency's decimals, as a price in it reads.
    EXPECT_EQ(otherCurrenciesText({{"EUR", 8.4}, {"JPY", 0}}), QStringLiteral("Also EUR 8.40, not converted"));
    EXPECT_EQ(otherCurrenciesText({{"USD", 149.4}, {"JPY", 400}, {"KWD", 1.5}}),
              QStringLiteral("Also JPY 400, USD 149.40 and KWD 1.500, not converted"));
    EXPECT_EQ(otherCurrenciesText({{"EUR", 1250.6}}), QStringLiteral("Also EUR 1,251, not converted"));
    EXPECT_EQ(otherCurrenciesText({{"EUR", 0}, {"JPY", 0}}), QString());
    EXPECT_EQ(otherCurrenciesText({{"BHD", 0.125}, {"OMR", 0.004}, {"USD", 0.004}, {"CLF", 1.2345}}),
              QStringLiteral("Also CLF 1.2345, BHD 0.125 and OMR 0.004, not converted"));
}

TEST_F(RevenueFiguresTest, ChartSeriesFollowTheSplit)
{
    revenue(1, {}, {}, QString(), 1, 1);
    revenue(1, QStringLiteral("gems"), {}, QStringLiteral("US"), 2, 1, QStringLiteral("app1"), RevenueDay::ProductKind::iap);
    revenue(1, QStringLiteral("pro"), QStringLiteral("Pro"), QStringLiteral("US"), 4, 1, QStringLiteral("app1"),
            RevenueDay::ProductKind::subscription);
    revenue(0, QStringLiteral("pro.y"), QStringLiteral("Pro"), QStringLiteral("US"), 8, 1, QStringLiteral("app1"),
            RevenueDay::ProductKind::subscription);
    revenue(0, QStringLiteral("pro"), QStringLiteral("Pro"), QStringLiteral("US"), 16, 1, QStringLiteral("app2"));
    ctx().save();

    const auto segments = [&](SplitDimension split) {
        QStringList out;
        for (const SeriesDay& s : read(query(TimeRange::days7, split)).chart)
            out.append(QStringLiteral("%1@%2=%3").arg(s.series).arg(today.daysTo(s.day)).arg(s.proceeds));
        out.sort();
        return out;
    };
    EXPECT_EQ(segments(SplitDimension::product), (QStringList{"App@-1=1", "Pro@-1=4", "Pro@0=8", "gems@-1=2"}));
    EXPECT_EQ(segments(SplitDimension::country), (QStringList{"US@-1=6", "US@0=8", "—@-1=1"}));
    EXPECT_EQ(segments(SplitDimension::kind), (QStringList{"App@-1=1", "Iap@-1=2", "Subscription@-1=4",
                                                           "Subscription@0=8"}));
}

TEST_F(RevenueFiguresTest, KeptFiguresAreDroppedWhenTheAppsRecordsChange)
{
    revenue(1, {}, {}, QStringLiteral("US"), 10, 1);
    ctx().save();
    QCoreApplication::processEvents();  // the insert's notice goes out before the reader listens
    RevenueAggregates aggregates(ctx());
    QSignalSpy changed(&aggregates, &RevenueAggregates::changed);
    EXPECT_DOUBLE_EQ(aggregates.snapshot(query()).stats.netProceeds, 10);
    const qint64 reads = aggregates.readCount();
    EXPECT_DOUBLE_EQ(aggregates.snapshot(query()).stats.netProceeds, 10);
    EXPECT_EQ(aggregates.readCount(), reads);  // kept, not read again

    revenue(1, {}, {}, QStringLiteral("US"), 100, 1, QStringLiteral("other"));
    ctx().save();
    QCoreApplication::processEvents();
    EXPECT_EQ(changed.count(), 0);
    EXPECT_DOUBLE_EQ(aggregates.snapshot(query()).stats.netProceeds, 10);
    EXPECT_EQ(aggregates.readCount(), reads);

    revenue(0, {}, {}, QStringLiteral("US"), 5, 1);
    ctx().save();
    ASSERT_TRUE(testsupport::waitUntil([&] { return changed.count() == 1; }));
    EXPECT_EQ(changed.first().first().toString(), QStringLiteral("app1"));
    EXPECT_DOUBLE_EQ(aggregates.snapshot(query()).stats.netProceeds, 15);
    EXPECT_GT(aggregates.readCount(), reads);
}

// Yen and dollars are never added: money counts the display currency, the others are named apart. Units have no
// currency: a free download in Germany is a row in euros with no proceeds, and counts as one in Ohio does.
TEST_F(RevenueFiguresTest, UnitsCountEveryCurrencyAndMoneyOnlyTheDisplayOne)
{
    revenue(1, {}, {}, QStringLiteral("US"), 10, 2);
    revenue(20, {}, {}, QStringLiteral("US"), 4, 1);
    revenue(2, QStringLiteral("gems"), QStringLiteral("Gems"), QStringLiteral("JP"), 12000, 3, QStringLiteral("app1"),
            RevenueDay::ProductKind::iap, QStringLiteral("JPY"));
    revenue(1, {}, {}, QStringLiteral("JP"), 400, 1, QStringLiteral("app1"), RevenueDay::ProductKind::app,
            QStringLiteral("JPY"));
    revenue(1, {}, {}, QStringLiteral("DE"), 310, 1, QStringLiteral("app1"), RevenueDay::ProductKind::app,
            QStringLiteral("EUR"));
    revenue(20, {}, {}, QStringLiteral("DE"), 0, 5, QStringLiteral("app1"), RevenueDay::ProductKind::app,
            QStringLiteral("EUR"));
    ctx().save();

    const auto listed = [](const QList<TopListEntry>& entries, const QString& currency) {
        QStringList out;
        for (const TopListEntry& e : entries)
            out.append(QStringLiteral("%1 %2 %3").arg(e.name).arg(e.units).arg(topListAmount(e, currency).text));
        return out;
    };
    const struct {
        const char* currency;
        double proceeds;
        qint64 units;
        double unitsDelta;  // recent half 7 units against 6 earlier
        QStringList products;
        QStringList countries;
        const char* others;
    } cases[] = {
        // Money in three currencies has no order, whichever is displayed: most units first.
        {"USD", 14, 13, 1.0 / 6,
         {"App downloads 10 $14.00 +2 more", "Gems 3 ¥12,000"},
         {"DE 6 €310.00", "JP 4 ¥12,400", "US 3 $14.00"},
         "Also JPY 12,400 and EUR 310.00, not converted"},
        {"JPY", 12400, 13, 1.0 / 6,
         {"App downloads 10 ¥400 +2 more", "Gems 3 ¥12,000"},
         {"DE 6 €310.00", "JP 4 ¥12,400", "US 3 $14.00"},
         "Also EUR 310.00 and USD 14.00, not converted"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.currency);
        RevenueQuery q = query();
        q.currency = QString::fromLatin1(c.currency);
        const RevenueSnapshot snap = read(q);
        EXPECT_DOUBLE_EQ(snap.stats.netProceeds, c.proceeds);
        EXPECT_EQ(snap.stats.units, c.units);
        ASSERT_TRUE(snap.stats.unitsDeltaPct);
        EXPECT_DOUBLE_EQ(*snap.stats.unitsDeltaPct, c.unitsDelta);
        EXPECT_EQ(listed(snap.topProducts, q.currency), c.products);
        EXPECT_EQ(listed(snap.topCountries, q.currency), c.countries);
        EXPECT_EQ(snap.topProductsCurrencies, 3);
        EXPECT_EQ(snap.topCountriesCurrencies, 3);
        double charted = 0;
        for (const SeriesDay& s : snap.chart)
            charted += s.proceeds;
        EXPECT_DOUBLE_EQ(charted, c.proceeds);
        EXPECT_EQ(otherCurrenciesText(snap.otherCurrencies), QString::fromUtf8(c.others));
    }
    EXPECT_EQ(otherCurrenciesText({{"EUR", 1.5}, {"GBP", 2}, {"CHF", 2}}),
              QStringLiteral("Also CHF 2.00, GBP 2.00 and EUR 1.50, not converted"));

    // A range whose rows are all in another currency still counts its downloads.
    RevenueQuery pounds = query();
    pounds.currency = QStringLiteral("GBP");
    const RevenueSnapshot none = read(pounds);
    EXPECT_TRUE(none.hasRevenue);
    EXPECT_DOUBLE_EQ(none.stats.netProceeds, 0);
    EXPECT_EQ(none.stats.units, 13);
    EXPECT_EQ(listed(none.topCountries, pounds.currency), (QStringList{"DE 6 €310.00", "JP 4 ¥12,400", "US 3 $14.00"}));
}

// Today and yesterday have no report yet; splitting over them would show flat revenue as a fall of about half.
TEST_F(RevenueFiguresTest, TheHalvesSplitOnlyTheDaysTheReportsCover)
{
    for (int ago = 2; ago <= 7; ++ago)
        revenue(ago, {}, {}, QStringLiteral("US"), 5, 1);
    ctx().save();
    RevenueQuery q = query(TimeRange::days7);
    q.coveredThrough = today.addDays(-2);
    const RevenueSnapshot snap = read(q);
    EXPECT_EQ(q.figuresThrough(), today.addDays(-2));
    EXPECT_EQ(q.halfDay(), today.addDays(-4));  // 3 recent days against 3 earlier ones
    ASSERT_TRUE(snap.stats.proceedsDeltaPct);
    EXPECT_DOUBLE_EQ(*snap.stats.proceedsDeltaPct, 0);
    ASSERT_TRUE(snap.stats.unitsDeltaPct);
    EXPECT_DOUBLE_EQ(*snap.stats.unitsDeltaPct, 0);
    EXPECT_DOUBLE_EQ(snap.stats.netProceeds, 30);

    // A cursor ahead of today, or none, splits through today as every day is covered.
    q.coveredThrough = today.addDays(3);
    EXPECT_EQ(q.halfDay(), today.addDays(-3));
    q.coveredThrough.reset();
    EXPECT_EQ(q.halfDay(), today.addDays(-3));
}

// A row dated in the year 9999 froze the workspace drawing a column for every day up to it; a count near the
// 64-bit bound made SQLite's sum fail and the whole dashboard go blank.
TEST_F(RevenueFiguresTest, RowsAfterTodayOrBeyondTheBoundsAreLeftOutAndSumsHold)
{
    revenue(1, {}, {}, QStringLiteral("US"), 3, 2);
    ctx().insert(std::make_unique<RevenueDay>(dayInstant(QDate(9999, 12, 31)), QStringLiteral("app1"),
                                              RevenueSource::appStore, QString(), QString(),
                                              RevenueDay::ProductKind::app, QStringLiteral("US"),
                                              QStringLiteral("USD"), 7, 1));
    revenue(2, {}, {}, QStringLiteral("US"), 1, std::numeric_limits<qint64>::max());
    revenue(3, {}, {}, QStringLiteral("US"), 1, 1);
    revenue(4, QStringLiteral("big"), {}, QStringLiteral("US"), 2e12, 1);
    ctx().save();

    const RevenueSnapshot snap = read(query(TimeRange::days7));
    EXPECT_EQ(snap.lastDay, today);
    EXPECT_DOUBLE_EQ(snap.stats.netProceeds, 4);
    EXPECT_EQ(snap.stats.units, 3);
    for (const SeriesDay& s : snap.chart)
        EXPECT_LE(s.day, today);

    EXPECT_EQ(saturatingAdd(std::numeric_limits<qint64>::max(), 1), std::numeric_limits<qint64>::max());
    EXPECT_EQ(saturatingAdd(std::numeric_limits<qint64>::min(), -1), std::numeric_limits<qint64>::min());
    const AggregateStats held = aggregateStats({{today.addDays(-1), 0, std::numeric_limits<qint64>::max()},
                                                {today, 0, std::numeric_limits<qint64>::max()}},
                                               {}, QStringLiteral("USD"), today.addDays(-3), today);
    EXPECT_EQ(held.units, std::numeric_limits<qint64>::max());
}

// Two days counting near the 64-bit bound made SQLite's sum overflow, and the dashboard showed an error instead of
// figures. A counter beyond what a report row may say leaves its row out, as units and proceeds do.
TEST_F(RevenueFiguresTest, SubscriptionRowsBeyondTheBoundsAreLeftOut)
{
    revenue(0, {}, {}, QStringLiteral("US"), 1, 1);
    auto* kept = subscriptions(1, QStringLiteral("monthly"), 40);
    kept->setNewSubscriptions(3);
    kept->setRenewals(kMostRowUnits);
    const struct {
        const char* counter;
        void (SubscriptionEventDay::*set)(qint64);
    } counters[] = {{"new", &SubscriptionEventDay::setNewSubscriptions},
                    {"renewals", &SubscriptionEventDay::setRenewals},
                    {"cancellations", &SubscriptionEventDay::setCancellations},
                    {"refunds", &SubscriptionEventDay::setRefunds},
                    {"trials", &SubscriptionEventDay::setTrialStarts},
                    {"conversions", &SubscriptionEventDay::setTrialConversions},
                    {"active", &SubscriptionEventDay::setActiveAtEndOfDay}};
    for (const auto& c : counters) {
        for (const int ago : {2, 3})
            (subscriptions(ago, QString::fromLatin1(c.counter), 0)->*c.set)(std::numeric_limits<qint64>::max());
        (subscriptions(4, QString::fromLatin1(c.counter), 0)->*c.set)(-kMostRowUnits - 1);
    }
    ctx().save();

    const RevenueSnapshot snap = read(query());
    EXPECT_EQ(snap.stats.newSubscriptions, 3);
    EXPECT_EQ(snap.stats.renewals, kMostRowUnits);
    EXPECT_EQ(snap.stats.cancellations, 0);
    EXPECT_EQ(snap.stats.refunds, 0);
    EXPECT_EQ(snap.stats.trialStarts, 0);
    EXPECT_EQ(snap.stats.trialConversions, 0);
    EXPECT_EQ(snap.stats.activeSubscribers, 40);
    EXPECT_EQ(snap.stats.activeAsOf, today.addDays(-1));
}

} // namespace
