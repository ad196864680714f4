#include "revenue/RevenueFigures.h"

#include "platform/text/DateText.h"
#include "platform/text/Text.h"
#include "revenue/RevenueFormat.h"
#include "revenue/formats/ReportNumbers.h"
#include "model/records/RevenueDay.h"

#include <QCoreApplication>
#include <QSet>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace revenue {

namespace {

using revenueformat::readsAsZero;

// The currencies some entry earned in: the display currency, and the others by code.
struct EarningCurrencies {
    bool displayed = false;
    QSet<QString> others;
    int count() const { return int(displayed) + int(others.size()); }
};

// A total that reads as 0 in its currency earned nothing: a sum of sales and refunds that cancel out, or the
// proceeds of free downloads.
EarningCurrencies earningCurrencies(const QList<TopListEntry>& entries, const QString& currency)
{
    EarningCurrencies earning;
    for (const TopListEntry& entry : entries) {
        earning.displayed = earning.displayed || (entry.inDisplayCurrency && !readsAsZero(entry.total, currency));
        for (const CurrencyTotal& other : entry.otherCurrencies) {
            if (!readsAsZero(other.total, other.currency))
                earning.others.insert(other.currency);
        }
    }
    return earning;
}

// An entry's proceeds in `other`, or its display-currency total when `other` is empty.
double proceedsIn(const TopListEntry& entry, const QString& other)
{
    if (other.isEmpty())
        return entry.total;
    for (const CurrencyTotal& c : entry.otherCurrencies) {
        if (c.currency == other)
            return c.total;
    }
    return 0;
}

} // namespace

qint64 saturatingAdd(qint64 a, qint64 b)
{
    qint64 sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return sum;
}

AggregateStats aggregateStats(const QList<DayTotal>& days, const QList<SubscriptionDay>& subscriptionDays,
                              const QString& currency, QDate halfDay, QDate lastDay)
{
    AggregateStats stats;
    double recentProceeds = 0;
    double earlierProceeds = 0;
    qint64 recentUnits = 0;
    qint64 earlierUnits = 0;
    for (const DayTotal& day : days) {
        addMoney(stats.netProceeds, day.proceeds);
        stats.units = saturatingAdd(stats.units, day.units);
        if (lastDay.isValid() && day.day > lastDay)
            continue;
        const bool recent = day.day >= halfDay;
        addMoney(recent ? recentProceeds : earlierProceeds, day.proceeds);
        qint64& half = recent ? recentUnits : earlierUnits;
        half = saturatingAdd(half, day.units);
    }
    // A negative amount that rounds to nothing reads "0.00" too, and "> 0" also turns a not-a-number away.
    const auto readsAboveZero = [&currency](double amount) { return amount > 0 && !readsAsZero(amount, currency); };
    if (readsAboveZero(earlierProceeds) && readsAboveZero(stats.netProceeds))
        stats.proceedsDeltaPct = (recentProceeds - earlierProceeds) / earlierProceeds;
    if (earlierUnits >= 1 && stats.units >= 1)
        stats.unitsDeltaPct = double(recentUnits - earlierUnits) / double(earlierUnits);

    for (const SubscriptionDay& day : subscriptionDays) {
        stats.newSubscriptions = saturatingAdd(stats.newSubscriptions, day.newSubscriptions);
        stats.renewals = saturatingAdd(stats.renewals, day.renewals);
        stats.cancellations = saturatingAdd(stats.cancellations, day.cancellations);
        stats.refunds = saturatingAdd(stats.refunds, day.refunds);
        stats.trialStarts = saturatingAdd(stats.trialStarts, day.trialStarts);
        stats.trialConversions = saturatingAdd(stats.trialConversions, day.trialConversions);
        if (day.anyActive && (!stats.activeAsOf || day.day > *stats.activeAsOf)) {
            stats.activeAsOf = day.day;
            stats.activeSubscribers = day.activeAtEndOfDay;
        }
    }
    return stats;
}

QList<KpiTileFace> kpiTiles(const AggregateStats& stats, const QString& currency)
{
    using revenueformat::formatInteger;
    QList<KpiTileFace> tiles;
    tiles.append({QCoreApplication::translate("RevenueTiles", "Net proceeds"),
                  revenueformat::formatCurrency(stats.netProceeds, currency), stats.proceedsDeltaPct, ColorRole::Green,
                  QStringLiteral("dollarsign.circle.fill"), {}});
    tiles.append({QCoreApplication::translate("RevenueTiles", "Units"), formatInteger(stats.units),
                  stats.unitsDeltaPct, ColorRole::Blue, QStringLiteral("cart.fill"), {}});
    if (stats.activeSubscribers >= 1) {
        const QString asOf = stats.activeAsOf ? datetext::mediumDate(*stats.activeAsOf)
                                              : QString();
        tiles.append({QCoreApplication::translate("RevenueTiles", "Active subscribers"),
                      formatInteger(stats.activeSubscribers), std::nullopt, ColorRole::Purple,
                      QStringLiteral("person.2.fill"), QCoreApplication::translate("RevenueTiles", "as of %1").arg(asOf)});
    }
    if (stats.newSubscriptions >= 1)
        tiles.append({QCoreApplication::translate("RevenueTiles", "New subscribers"), formatInteger(stats.newSubscriptions),
                      std::nullopt, ColorRole::Green, QStringLiteral("person.badge.plus"), {}});
    if (stats.cancellations >= 1)
        tiles.append({QCoreApplication::translate("RevenueTiles", "Cancellations"), formatInteger(stats.cancellations),
                      std::nullopt, ColorRole::Orange, QStringLiteral("person.badge.minus"), {}});
    if (stats.refunds >= 1)
        tiles.append({QCoreApplication::translate("RevenueTiles", "Refunds"), formatInteger(stats.refunds),
                      std::nullopt, ColorRole::Red, QStringLiteral("arrow.uturn.backward.circle"), {}});
    if (stats.trialStarts >= 1) {
        tiles.append({QCoreApplication::translate("RevenueTiles", "Trial conversion"),
                      revenueformat::formatPercent(double(stats.trialConversions) / double(stats.trialStarts)),
                      std::nullopt, ColorRole::Teal, QStringLiteral("checkmark.seal.fill"),
                      QCoreApplication::translate("RevenueTiles", "%1 / %2 trials")
                          .arg(QString::number(stats.trialConversions), QString::number(stats.trialStarts))});
    }
    return tiles;
}

QString otherCurrenciesText(const QList<CurrencyTotal>& others)
{
    QList<CurrencyTotal> sorted;
    std::copy_if(others.cbegin(), others.cend(), std::back_inserter(sorted),
                 [](const CurrencyTotal& other) { return !readsAsZero(other.total, other.currency); });
    if (sorted.isEmpty())
        return {};
    std::stable_sort(sorted.begin(), sorted.end(), [](const CurrencyTotal& a, const CurrencyTotal& b) {
        if (std::abs(a.total) != std::abs(b.total))
            return std::abs(a.total) > std::abs(b.total);
        return text::codePointLess(a.currency, b.currency);
    });
    QStringList parts;
    for (const CurrencyTotal& other : sorted)
        parts.append(
            QStringLiteral("%1 %2").arg(other.currency, revenueformat::formatAmount(other.total, other.currency)));
    const QString last = parts.takeLast();
    const QString listed = parts.isEmpty()
        ? last
        : QCoreApplication::translate("RevenueTiles", "%1 and %2").arg(parts.join(QStringLiteral(", ")), last);
    return QCoreApplication::translate("RevenueTiles", "Also %1, not converted").arg(listed);
}

DeltaFace deltaFace(double delta)
{
    // Rounded first, so −0.4 % reads "0%" and keeps its red arrow down, as the value it stands for fell.
    return {delta >= 0, QStringLiteral("%1%").arg(QString::number(std::abs(delta * 100), 'f', 0))};
}

int proceedsCurrencies(const QList<TopListEntry>& entries, const QString& currency)
{
    return earningCurrencies(entries, currency).count();
}

bool ranksByUnits(int proceedsCurrencies)
{
    return proceedsCurrencies > 1;
}

QList<TopListEntry> rankTopList(QList<TopListEntry> entries, const QString& currency, qsizetype limit)
{
    const EarningCurrencies earning = earningCurrencies(entries, currency);
    if (ranksByUnits(earning.count())) {
        std::stable_sort(entries.begin(), entries.end(), [](const TopListEntry& a, const TopListEntry& b) {
            if (a.units != b.units)
                return a.units > b.units;
            if (a.total != b.total)
                return a.total > b.total;
            return text::codePointLess(a.name, b.name);
        });
    } else {
        // A developer paid in euros whose display currency is dollars has every dollar total at 0: the euros rank.
        const QString sole = !earning.displayed && earning.others.size() == 1 ? *earning.others.cbegin() : QString();
        std::stable_sort(entries.begin(), entries.end(), [&sole](const TopListEntry& a, const TopListEntry& b) {
            const double aProceeds = proceedsIn(a, sole);
            const double bProceeds = proceedsIn(b, sole);
            if (aProceeds != bProceeds)
                return aProceeds > bProceeds;
            if (a.units != b.units)
                return a.units > b.units;
            return text::codePointLess(a.name, b.name);
        });
    }
    if (entries.size() > limit)
        entries.resize(limit);
    return entries;
}

QString topListOrderNote(int proceedsCurrencies)
{
    if (!ranksByUnits(proceedsCurrencies))
        return {};
    return QCoreApplication::translate("RevenueTiles", "By units: proceeds in %1, not converted")
        .arg(text::countedNoun(proceedsCurrencies, QCoreApplication::translate("RevenueTiles", "currency"),
                               QCoreApplication::translate("RevenueTiles", "currencies")));
}

TopListAmount topListAmount(const TopListEntry& entry, const QString& currency)
{
    QList<CurrencyTotal> others;
    std::copy_if(entry.otherCurrencies.cbegin(), entry.otherCurrencies.cend(), std::back_inserter(others),
                 [](const CurrencyTotal& other) { return !readsAsZero(other.total, other.currency); });
    QStringList amounts;
    if (entry.inDisplayCurrency && !readsAsZero(entry.total, currency))
        amounts.append(revenueformat::formatCurrency(entry.total, currency));
    for (const CurrencyTotal& other : std::as_const(others))
        amounts.append(revenueformat::formatCurrency(other.total, other.currency));
    // Nothing earned is said once, in the display currency when the entry sold in it.
    if (amounts.isEmpty()) {
        const bool displayed = entry.inDisplayCurrency || entry.otherCurrencies.isEmpty();
        amounts.append(revenueformat::formatCurrency(
            displayed ? entry.total : 0, displayed ? currency : entry.otherCurrencies.first().currency));
    }
    if (amounts.size() == 1)
        return {amounts.first(), {}};
    return {QCoreApplication::translate("RevenueTiles", "%1 +%2 more").arg(amounts.first()).arg(amounts.size() - 1),
            amounts.join(u'\n')};
}

QString productGroupKey(const QString& sku, const QString& title)
{
    if (sku.isEmpty())
        return QCoreApplication::translate("RevenueTiles", "App downloads");
    return title.isEmpty() ? sku : title;
}

QString productSeriesKey(const QString& sku, const QString& title)
{
    if (sku.isEmpty())
        return QStringLiteral("App");
    return title.isEmpty() ? sku : title;
}

QString countrySeriesKey(const QString& country)
{
    return country.isEmpty() ? QStringLiteral("—") : country;
}

QString kindSeriesKey(const QString& productKindRaw)
{
    switch (RevenueDay::productKindFromRaw(productKindRaw).value_or(RevenueDay::ProductKind::app)) {
    case RevenueDay::ProductKind::iap: return QStringLiteral("Iap");
    case RevenueDay::ProductKind::subscription: return QStringLiteral("Subscription");
    default: return QStringLiteral("App");
    }
}

} // namespace revenue
