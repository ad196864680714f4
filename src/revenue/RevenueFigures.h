#pragma once

#include "revenue/RevenueQuery.h"
#include "ui/theme/ColorRole.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// What the Revenue workspace shows for a range, as plain values and the pure rules that make them; the grouped
// reads that feed them are RevenueAggregates'.
namespace revenue {

// One day's proceeds in the display currency and units in every currency, over every product and country.
struct DayTotal {
    QDate day;
    double proceeds = 0;
    qint64 units = 0;
};

// One day's subscription counts, over every product and country.
struct SubscriptionDay {
    QDate day;
    qint64 newSubscriptions = 0;
    qint64 renewals = 0;
    qint64 cancellations = 0;
    qint64 refunds = 0;
    qint64 trialStarts = 0;
    qint64 trialConversions = 0;
    qint64 activeAtEndOfDay = 0;
    bool anyActive = false;  // some row of the day reports active subscriptions (above 0)
};

struct AggregateStats {
    double netProceeds = 0;
    qint64 units = 0;
    // A fraction: 0.25 is +25 %. None unless both the earlier half and the whole range read as more than zero.
    std::optional<double> proceedsDeltaPct;
    std::optional<double> unitsDeltaPct;  // none unless the earlier half and the range each sold 1 or more
    qint64 activeSubscribers = 0;
    std::optional<QDate> activeAsOf;
    qint64 newSubscriptions = 0;
    qint64 renewals = 0;
    qint64 cancellations = 0;
    qint64 refunds = 0;
    qint64 trialStarts = 0;
    qint64 trialConversions = 0;
};

// The figures of a range from its day totals, whose proceeds are in `currency`: days from `halfDay` through
// `lastDay` (no bound when invalid) form the recent half, earlier days the earlier half; later days count only in
// the totals. A change is given only where both the earlier half and the total read as more than zero in the
// currency's shown digits: a change against HK$0.00 reads as thousands of percent, and one beside a total of
// CHF 0.00 says a fall of a figure that shows none. Active subscribers are those of the latest day on which any row
// reports some. Counts that would pass the 64-bit range stay at its bound.
AggregateStats aggregateStats(const QList<DayTotal>& days, const QList<SubscriptionDay>& subscriptionDays,
                              const QString& currency, QDate halfDay, QDate lastDay = {});

// `a + b`, held at the 64-bit bound instead of wrapping.
qint64 saturatingAdd(qint64 a, qint64 b);

struct KpiTileFace {
    QString title;
    QString value;
    std::optional<double> delta;
    ColorRole accent = ColorRole::Green;
    QString icon;  // a symbol name
    QString subtitle;
};
// The key-figure tiles in order; the subscription tiles only when they have something to count.
QList<KpiTileFace> kpiTiles(const AggregateStats& stats, const QString& currency);

// A change shown beside a figure: the arrow's direction and "12%" (the absolute value, no fraction digits).
struct DeltaFace {
    bool up = true;
    QString text;
};
DeltaFace deltaFace(double delta);

// The proceeds of the range in a currency other than the display currency, never converted.
struct CurrencyTotal {
    QString currency;
    double total = 0;
    bool operator==(const CurrencyTotal&) const = default;
};

// A product or country of a top list. Its units count rows of every currency; its money is kept per currency.
struct TopListEntry {
    QString name;
    double total = 0;                    // in the display currency
    qint64 units = 0;                    // of every currency
    bool inDisplayCurrency = false;      // some of its rows are in the display currency
    QList<CurrencyTotal> otherCurrencies;  // its proceeds in each other currency, by code (code point)
};
// How many currencies the entries earned in (a total that reads as 0 in its currency earned nothing): the display
// currency `currency` counts once, however many entries hold some of it.
int proceedsCurrencies(const QList<TopListEntry>& entries, const QString& currency);
// Proceeds in two currencies have no order without exchange rates, which the program does not have: ranked by the
// display-currency total, a paid app's largest storefronts, paid in yen or euros, would sink below every dollar.
bool ranksByUnits(int proceedsCurrencies);
// When the entries earned in one currency at most: largest proceeds in that currency first (the display
// currency's total, or the one other currency's when only it earned), then most units, then name by code point,
// so a free app's countries rank by downloads. When they earned in more (`ranksByUnits`): most units first, then
// the display-currency total, then name. At most `limit`. `currency` is the display currency.
QList<TopListEntry> rankTopList(QList<TopListEntry> entries, const QString& currency, qsizetype limit = 8);
// The line under a top list's title that says why it ranks by units; empty when it ranks by proceeds.
QString topListOrderNote(int proceedsCurrencies);
// An entry's money as its row shows it: one amount (the display-currency total when it has one, else its first
// other amount by code) and "+2 more" for the amounts left out, which the tooltip lists with it, one a line.
// Amounts in other currencies are never added together; those that read as 0 in their currency are left out, and an
// entry that earned nothing shows one zero.
struct TopListAmount {
    QString text;
    QString toolTip;
};
TopListAmount topListAmount(const TopListEntry& entry, const QString& currency);
// A revenue row's product in the top list: "App downloads" for the app itself (no SKU), else its title, or its
// SKU when it has no title.
QString productGroupKey(const QString& sku, const QString& title);
// A revenue row's series in the chart under `split`: the product ("App" without a SKU), the country ("—" when
// empty) or the product kind ("App", "Iap", "Subscription").
QString productSeriesKey(const QString& sku, const QString& title);
QString countrySeriesKey(const QString& country);
QString kindSeriesKey(const QString& productKindRaw);

// One stacked segment of the daily chart.
struct SeriesDay {
    QString series;
    QDate day;
    double proceeds = 0;
};

struct SubscriptionTotals {
    qint64 newSubscriptions = 0;
    qint64 renewals = 0;
    qint64 cancellations = 0;
    qint64 refunds = 0;
    qint64 trialStarts = 0;
    qint64 trialConversions = 0;
};

// "Also JPY 12,400 and EUR 310, not converted", the largest total first; a currency whose total is 0 adds nothing
// and is left out. Empty when none is left.
QString otherCurrenciesText(const QList<CurrencyTotal>& others);

// Everything the workspace shows below its header for one query.
struct RevenueSnapshot {
    bool hasRevenue = false;
    bool hasSubscriptions = false;
    QDate lastDay;  // the query's today: the last column of the chart
    QList<CurrencyTotal> otherCurrencies;  // proceeds of rows in other currencies, left out of every money figure
    AggregateStats stats;
    QList<TopListEntry> topProducts;   // ranked, at most 8
    QList<TopListEntry> topCountries;  // ranked, at most 8; an empty country reads "—"
    int topProductsCurrencies = 0;     // `proceedsCurrencies` of every product, the unlisted ones too
    int topCountriesCurrencies = 0;    // the same of every country
    QList<SeriesDay> chart;            // under the query's split, by day
    SubscriptionTotals subscriptions;
};

} // namespace revenue
