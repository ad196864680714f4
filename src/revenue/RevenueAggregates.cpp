#include "revenue/RevenueAggregates.h"

#include "model/ModelContext.h"
#include "model/RecordWatch.h"
#include "model/records/RevenueDay.h"
#include "model/records/SubscriptionEventDay.h"
#include "platform/text/Text.h"
#include "revenue/formats/ReportNumbers.h"
#include "revenue/providers/RevenueDays.h"

#include <algorithm>

namespace revenue {

namespace {

// The counters the figures sum, in the order AggregateStats reads them.
constexpr const char* kSubscriptionCounters[] = {"newSubscriptions", "renewals",         "cancellations",
                                                 "refunds",          "trialStarts",      "trialConversions",
                                                 "activeAtEndOfDay"};

QString cacheKey(const RevenueQuery& q)
{
    return QStringList{q.appKey, revenuesource::rawValue(q.source), q.firstDay.toString(Qt::ISODate),
                       q.today.toString(Qt::ISODate), QString::number(int(q.range)), QString::number(int(q.split)),
                       q.currency, q.coveredThrough ? q.coveredThrough->toString(Qt::ISODate) : QString()}
        .join(QChar(0x1f));
}

QString text(const FieldValue& v)
{
    const auto* s = std::get_if<QString>(&v);
    return s ? *s : QString();
}

qint64 integer(const FieldValue& v)
{
    if (const auto* n = std::get_if<qint64>(&v))
        return *n;
    if (const auto* x = std::get_if<double>(&v))
        return qint64(*x);
    return 0;
}

double real(const FieldValue& v)
{
    if (const auto* x = std::get_if<double>(&v))
        return *x;
    if (const auto* n = std::get_if<qint64>(&v))
        return double(*n);
    return 0;
}

// The calendar date of a stored day value, as dayOf() gives it, without making a QDateTime per group.
QDate dayOfKey(const FieldValue& v)
{
    constexpr qint64 perDay = qint64(86400) * 1000 * 1000;
    const qint64 us = integer(v);
    const qint64 days = us >= 0 ? us / perDay : -((-us + perDay - 1) / perDay);
    return QDate(1970, 1, 1).addDays(days);
}

// The entries of one grouping as a list, ready to rank.
QList<TopListEntry> folded(const QHash<QString, TopListEntry>& byName)
{
    QList<TopListEntry> entries;
    entries.reserve(byName.size());
    for (const TopListEntry& e : byName)
        entries.append(e);
    return entries;
}

} // namespace

RevenueAggregates::RevenueAggregates(ModelContext& context, QObject* parent) : QObject(parent), m_context(context)
{
    // Revenue rows are written whole by the pull (a day's rows deleted and inserted), so the app a change
    // belongs to is the row's own appKey; a row moved to another app drops everything.
    const auto listen = [this](RecordType type) {
        auto* watch = new RecordWatch(m_context, type, FieldSet::all(), this);
        connect(watch, &RecordWatch::changed, this, [this, type](const QList<RecordChange>& changes) {
            QSet<QString> apps;
            const FieldSet appKeyField = FieldSet::of(type, {"appKey"});
            for (const RecordChange& change : changes) {
                if (!change.isInserted() && !change.isDeleted() && change.fields.intersects(appKeyField)) {
                    dropAll();
                    return;
                }
                apps.insert(type == RecordType::RevenueDay ? static_cast<RevenueDay*>(change.record)->appKey()
                                                           : static_cast<SubscriptionEventDay*>(change.record)->appKey());
            }
            for (const QString& app : apps)
                dropApp(app);
        });
    };
    listen(RecordType::RevenueDay);
    listen(RecordType::SubscriptionEventDay);
}

const RevenueSnapshot& RevenueAggregates::snapshot(const RevenueQuery& query)
{
    const QString key = cacheKey(query);
    auto found = m_kept.find(key);
    if (found == m_kept.end()) {
        found = m_kept.insert(key, read(query));
        m_appOfKey.insert(key, query.appKey);
    }
    return *found;
}

void RevenueAggregates::dropApp(const QString& appKey)
{
    bool dropped = false;
    for (auto it = m_appOfKey.begin(); it != m_appOfKey.end();) {
        if (it.value() == appKey) {
            m_kept.remove(it.key());
            it = m_appOfKey.erase(it);
            dropped = true;
        } else {
            ++it;
        }
    }
    if (dropped)
        emit changed(appKey);
}

void RevenueAggregates::dropAll()
{
    const QSet<QString> apps(m_appOfKey.cbegin(), m_appOfKey.cend());
    m_kept.clear();
    m_appOfKey.clear();
    for (const QString& app : apps)
        emit changed(app);
}

Predicate revenueRowsOf(const RevenueQuery& query)
{
    // Rows beyond what a report may say are left out like a reader leaves them out, so no sum can overflow.
    return field("appKey") == query.appKey && field("sourceRaw") == revenuesource::rawValue(query.source)
        && field("date") >= dayInstant(query.firstDay) && field("date") < dayInstant(query.today.addDays(1))
        && field("units") >= -kMostRowUnits && field("units") <= kMostRowUnits
        && field("proceeds") >= -kMostRowProceeds && field("proceeds") <= kMostRowProceeds;
}

Predicate subscriptionRowsOf(const RevenueQuery& query)
{
    Predicate rows = field("appKey") == query.appKey && field("sourceRaw") == revenuesource::rawValue(query.source)
        && field("date") >= dayInstant(query.firstDay) && field("date") < dayInstant(query.today.addDays(1));
    for (const char* counter : kSubscriptionCounters)
        rows = std::move(rows) && field(counter) >= -kMostRowUnits && field(counter) <= kMostRowUnits;
    return rows;
}

RevenueSnapshot RevenueAggregates::read(const RevenueQuery& query)
{
    // Units have no currency: a free download is a row in its storefront's currency with no proceeds. So units
    // count the rows of every currency, and money only those of the display currency; the others are named apart.
    const Predicate anyCurrency = revenueRowsOf(query);
    const Predicate inRange = anyCurrency && field("currency") == query.currency;
    const Predicate subscriptionsInRange = subscriptionRowsOf(query);
    const auto sums = [&](RecordType type, const Predicate& where, const QStringList& groupBy,
                          const QStringList& summed) {
        ++m_reads;
        return m_context.sumGroups(type, where, groupBy, summed);
    };
    const QString currencyField = QStringLiteral("currency");
    const QStringList money{QStringLiteral("proceeds"), QStringLiteral("units")};
    RevenueSnapshot snap;
    snap.lastDay = query.today;
    // Adds a group of rows in `currency` to an entry: units always, proceeds only where they may be added.
    const auto addTo = [&query](TopListEntry& entry, const QString& currency, double proceeds, qint64 units) {
        entry.units = saturatingAdd(entry.units, units);
        if (currency == query.currency) {
            entry.inDisplayCurrency = true;
            addMoney(entry.total, proceeds);
            return;
        }
        auto other = std::find_if(entry.otherCurrencies.begin(), entry.otherCurrencies.end(),
                                  [&currency](const CurrencyTotal& c) { return c.currency == currency; });
        if (other == entry.otherCurrencies.end())
            other = entry.otherCurrencies.insert(
                std::upper_bound(entry.otherCurrencies.begin(), entry.otherCurrencies.end(), currency,
                                 [](const QString& code, const CurrencyTotal& c) { return text::codePointLess(code, c.currency); }),
                CurrencyTotal{currency, 0});
        addMoney(other->total, proceeds);
    };

    // Products by day: the day totals, the product list, the product chart and the other currencies' totals come
    // from one read.
    const QString appItself = productGroupKey({}, {});
    QMap<QDate, DayTotal> days;
    QHash<QString, TopListEntry> products;
    QMap<QString, double> otherCurrencies;
    QList<SeriesDay> productSeries;
    for (const GroupSums& g : sums(RecordType::RevenueDay, anyCurrency,
                                   {QStringLiteral("date"), QStringLiteral("productSku"), QStringLiteral("productTitle"),
                                    currencyField},
                                   money)) {
        const QDate day = dayOfKey(g.key[0]);
        const QString currency = text(g.key[3]);
        const bool displayed = currency == query.currency;
        const double proceeds = settledMoney(real(g.sums[0]));
        const qint64 units = integer(g.sums[1]);
        DayTotal& total = days[day];
        total.day = day;
        total.units = saturatingAdd(total.units, units);
        if (displayed)
            addMoney(total.proceeds, proceeds);
        else
            addMoney(otherCurrencies[currency], proceeds);
        const QString sku = text(g.key[1]);
        const QString name = sku.isEmpty() ? appItself : productGroupKey(sku, text(g.key[2]));
        TopListEntry& entry = products[name];
        entry.name = name;
        addTo(entry, currency, proceeds, units);
        if (displayed && query.split == SplitDimension::product)
            productSeries.append({productSeriesKey(text(g.key[1]), text(g.key[2])), day, proceeds});
    }
    for (auto it = otherCurrencies.cbegin(); it != otherCurrencies.cend(); ++it)
        snap.otherCurrencies.append({it.key(), it.value()});
    snap.hasRevenue = !days.isEmpty();
    if (!snap.hasRevenue)
        return snap;
    const QList<TopListEntry> everyProduct = folded(products);
    snap.topProductsCurrencies = proceedsCurrencies(everyProduct, query.currency);
    snap.topProducts = rankTopList(everyProduct, query.currency);

    QHash<QString, TopListEntry> countries;
    const bool countryChart = query.split == SplitDimension::country;
    QStringList countryGroups{currencyField, QStringLiteral("country")};
    if (countryChart)
        countryGroups.prepend(QStringLiteral("date"));
    for (const GroupSums& g : sums(RecordType::RevenueDay, anyCurrency, countryGroups, money)) {
        const QString name = countrySeriesKey(text(g.key.last()));
        const QString currency = text(g.key[g.key.size() - 2]);
        TopListEntry& entry = countries[name];
        entry.name = name;
        addTo(entry, currency, settledMoney(real(g.sums[0])), integer(g.sums[1]));
        if (countryChart && currency == query.currency)
            snap.chart.append({name, dayOfKey(g.key[0]), settledMoney(real(g.sums[0]))});
    }
    const QList<TopListEntry> everyCountry = folded(countries);
    snap.topCountriesCurrencies = proceedsCurrencies(everyCountry, query.currency);
    snap.topCountries = rankTopList(everyCountry, query.currency);

    if (query.split == SplitDimension::product) {
        snap.chart = std::move(productSeries);
    } else if (query.split == SplitDimension::kind) {
        for (const GroupSums& g : sums(RecordType::RevenueDay, inRange,
                                       {QStringLiteral("date"), QStringLiteral("productKindRaw")},
                                       {QStringLiteral("proceeds")}))
            snap.chart.append({kindSeriesKey(text(g.key[1])), dayOfKey(g.key[0]), settledMoney(real(g.sums[0]))});
    }
    // Groups that share a series key (two SKUs with one title) make one segment.
    QMap<std::pair<QDate, QString>, double> segments;
    for (const SeriesDay& s : std::as_const(snap.chart))
        addMoney(segments[{s.day, s.series}], s.proceeds);
    snap.chart.clear();
    for (auto it = segments.cbegin(); it != segments.cend(); ++it)
        snap.chart.append({it.key().second, it.key().first, it.value()});

    QList<SubscriptionDay> subscriptionDays;
    QStringList counters;
    for (const char* counter : kSubscriptionCounters)
        counters.append(QString::fromLatin1(counter));
    for (const GroupSums& g : sums(RecordType::SubscriptionEventDay, subscriptionsInRange, {QStringLiteral("date")}, counters)) {
        subscriptionDays.append({dayOfKey(g.key[0]), integer(g.sums[0]), integer(g.sums[1]), integer(g.sums[2]),
                                 integer(g.sums[3]), integer(g.sums[4]), integer(g.sums[5]), integer(g.sums[6]),
                                 false});
    }
    snap.hasSubscriptions = !subscriptionDays.isEmpty();
    if (snap.hasSubscriptions) {
        // The days on which some row reports active subscriptions; a day's figure still sums all its rows.
        QSet<QDate> active;
        for (const GroupSums& g : sums(RecordType::SubscriptionEventDay, subscriptionsInRange && field("activeAtEndOfDay") > 0,
                                       {QStringLiteral("date")}, {}))
            active.insert(dayOfKey(g.key[0]));
        for (SubscriptionDay& day : subscriptionDays)
            day.anyActive = active.contains(day.day);
    }
    snap.stats
        = aggregateStats(days.values(), subscriptionDays, query.currency, query.halfDay(), query.figuresThrough());
    snap.subscriptions = {snap.stats.newSubscriptions, snap.stats.renewals,   snap.stats.cancellations,
                          snap.stats.refunds,          snap.stats.trialStarts, snap.stats.trialConversions};
    return snap;
}

} // namespace revenue
