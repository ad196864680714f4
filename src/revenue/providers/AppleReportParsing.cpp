#include "revenue/providers/AppleReportParsing.h"

#include "revenue/formats/ReportNumbers.h"
#include "revenue/providers/RevenueDays.h"

#include <QHash>


namespace revenue::apple {

namespace {

QString valueOr(const QStringList& row, const QList<int>& positions, const QString& fallback)
{
    return cell(row, positions).value_or(fallback);
}

// The counter an event name feeds; exact match only, as the report writes it.
qint64* counterFor(SubscriptionEventDraft& draft, const QString& event)
{
    static const QHash<QString, qint64 SubscriptionEventDraft::*> counters{
        {QStringLiteral("Subscribe"), &SubscriptionEventDraft::newSubscriptions},
        {QStringLiteral("Start"), &SubscriptionEventDraft::newSubscriptions},
        {QStringLiteral("Renew"), &SubscriptionEventDraft::renewals},
        {QStringLiteral("Cancel"), &SubscriptionEventDraft::cancellations},
        {QStringLiteral("Voluntary Cancel"), &SubscriptionEventDraft::cancellations},
        {QStringLiteral("Involuntary Cancel"), &SubscriptionEventDraft::cancellations},
        {QStringLiteral("Refund"), &SubscriptionEventDraft::refunds},
        {QStringLiteral("Billing Retry"), &SubscriptionEventDraft::billingRetries},
        {QStringLiteral("Billing Recovery"), &SubscriptionEventDraft::billingRetries},
        {QStringLiteral("Free Trial Start"), &SubscriptionEventDraft::trialStarts},
        {QStringLiteral("Start Trial"), &SubscriptionEventDraft::trialStarts},
        {QStringLiteral("Free Trial Conversion"), &SubscriptionEventDraft::trialConversions},
        {QStringLiteral("Trial Conversion"), &SubscriptionEventDraft::trialConversions},
    };
    const auto it = counters.constFind(event);
    return it == counters.cend() ? nullptr : &(draft.*(*it));
}

SubscriptionEventDraft newDraft(QDate day, const QString& appKey, const QString& sku, const QString& title,
                                const QString& country)
{
    SubscriptionEventDraft draft;
    draft.date = dayInstant(day);
    draft.appKey = appKey;
    draft.source = RevenueSource::appStore;
    draft.productSku = sku;
    draft.productTitle = title;
    draft.country = country;
    return draft;
}

void passOver(qint64* passedOver)
{
    if (passedOver)
        ++*passedOver;
}

// Adds a row's count (within the bound) to a counter when the sum stays within it too, as a stored row's counters
// must for the figures to sum them; otherwise the row is passed over and counted.
void addBounded(qint64& counter, qint64 count, qint64* passedOver)
{
    if (withinCountBound(counter + count))
        counter += count;
    else
        passOver(passedOver);
}

void countReaderPassedOver(const ReportTable& report, qint64* passedOver)
{
    if (passedOver)
        *passedOver += report.passedOver;
}

} // namespace

RevenueDay::ProductKind productKind(const QString& productType)
{
    if (productType.startsWith(QLatin1String("IA")))
        return RevenueDay::ProductKind::iap;
    if (productType.contains(u'E'))
        return RevenueDay::ProductKind::subscription;
    return RevenueDay::ProductKind::app;
}

QList<RevenueRowDraft> parseSalesRows(const ReportTable& report, const QString& appKey, const QString& appSku, QDate day,
                                      qint64* passedOver)
{
    const ColumnIndex& index = report.index;
    const QList<int> appId = index.positions({"Apple Identifier", "Apple-Identifier"});
    const QList<int> parent = index.positions({"Parent Identifier", "Parent-Identifier"});
    const QList<int> units = index.positions({"Units"});
    const QList<int> proceeds = index.positions({"Developer Proceeds"});
    const QList<int> currency = index.positions({"Currency of Proceeds"});
    const QList<int> country = index.positions({"Country Code"});
    const QList<int> sku = index.positions({"SKU"});
    const QList<int> title = index.positions({"Title"});
    const QList<int> type = index.positions({"Product Type Identifier"});

    countReaderPassedOver(report, passedOver);
    QList<RevenueRowDraft> drafts;
    for (const QStringList& row : report.rows) {
        const bool ownId = cell(row, appId) == appKey;
        const bool ownChild = !appSku.isEmpty() && cell(row, parent) == appSku;
        if (!ownId && !ownChild)
            continue;
        RevenueRowDraft draft;
        draft.date = dayInstant(day);
        draft.appKey = appKey;
        draft.source = RevenueSource::appStore;
        draft.units = parseWholeNumber(valueOr(row, units, QStringLiteral("0"))).value_or(0);
        const double perUnit = parseDecimal(valueOr(row, proceeds, QStringLiteral("0"))).value_or(0);
        draft.proceeds = perUnit * double(draft.units);
        if (!withinRowBounds(draft.units, draft.proceeds)) {
            passOver(passedOver);
            continue;
        }
        draft.currency = valueOr(row, currency, QStringLiteral("USD"));
        draft.country = valueOr(row, country, {});
        draft.productTitle = valueOr(row, title, {});
        draft.productKind = productKind(valueOr(row, type, {}));
        // App rows of one country share the empty SKU, so the app's own sales add up as one product.
        if (draft.productKind != RevenueDay::ProductKind::app)
            draft.productSku = valueOr(row, sku, {});
        drafts.append(std::move(draft));
    }
    return drafts;
}

QList<SubscriptionEventDraft> parseSubscriptionEvents(const ReportTable& report, const QString& appKey, QDate day,
                                                      qint64* passedOver)
{
    countReaderPassedOver(report, passedOver);
    const ColumnIndex& index = report.index;
    const QList<int> appId = index.positions({"App Apple ID", "Apple Identifier"});
    const QList<int> sku = index.positions({"Subscription Apple ID", "Subscription Name"});
    const QList<int> country = index.positions({"Country", "Country Code"});
    const QList<int> event = index.positions({"Event"});
    const QList<int> quantity = index.positions({"Quantity"});
    const QList<int> title = index.positions({"Subscription Name"});

    QList<SubscriptionEventDraft> drafts;
    QHash<QString, qsizetype> byKey;
    for (const QStringList& row : report.rows) {
        if (cell(row, appId) != appKey)
            continue;
        const QString rowSku = valueOr(row, sku, {});
        const QString rowCountry = valueOr(row, country, {});
        const qint64 count = parseWholeNumber(valueOr(row, quantity, {})).value_or(1);
        if (!withinCountBound(count)) {
            passOver(passedOver);
            continue;
        }
        const QString key = rowSku + u'|' + rowCountry;
        auto it = byKey.find(key);
        if (it == byKey.end()) {
            it = byKey.insert(key, drafts.size());
            drafts.append(newDraft(day, appKey, rowSku, valueOr(row, title, rowSku), rowCountry));
        }
        if (qint64* counter = counterFor(drafts[*it], valueOr(row, event, {})))
            addBounded(*counter, count, passedOver);
    }
    return drafts;
}

QList<SubscriptionEventDraft> parseSubscriberCounts(const ReportTable& report, const QString& appKey, QDate day,
                                                    qint64* passedOver)
{
    countReaderPassedOver(report, passedOver);
    const ColumnIndex& index = report.index;
    const QList<int> appId = index.positions({"App Apple ID", "Apple Identifier"});
    const QList<int> sku = index.positions({"Subscription Apple ID", "Subscription Name"});
    const QList<int> country = index.positions({"Country", "Country Code"});
    const QList<int> active = index.positions({"Active Standard Price Subscriptions", "Standard Subscriptions"});

    QList<SubscriptionEventDraft> drafts;
    QHash<QString, qsizetype> byKey;
    for (const QStringList& row : report.rows) {
        if (cell(row, appId) != appKey)
            continue;
        const QString key = valueOr(row, sku, {}) + u'|' + valueOr(row, country, {});
        const qint64 count = parseWholeNumber(valueOr(row, active, {})).value_or(0);
        if (!withinCountBound(count)) {
            passOver(passedOver);
            continue;
        }
        auto it = byKey.find(key);
        if (it == byKey.end()) {
            // The key is cut at its first bar, so a SKU holding one lends the rest to the country.
            const qsizetype bar = key.indexOf(u'|');
            const QString keySku = key.left(bar);
            it = byKey.insert(key, drafts.size());
            drafts.append(newDraft(day, appKey, keySku, keySku, key.mid(bar + 1)));
        }
        addBounded(drafts[*it].activeAtEndOfDay, count, passedOver);
    }
    return drafts;
}

} // namespace revenue::apple
