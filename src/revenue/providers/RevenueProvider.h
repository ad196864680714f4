#pragma once

#include "model/records/RevenueDay.h"
#include "model/records/RevenueSource.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace revenue {

// One proceeds row of one day, product and country, as a provider read it; stored one to one as a RevenueDay.
struct RevenueRowDraft {
    QDateTime date;  // 00:00 UTC of the day (RevenueDays.h)
    QString appKey;
    RevenueSource source = RevenueSource::appStore;
    QString productSku;
    QString productTitle;
    RevenueDay::ProductKind productKind = RevenueDay::ProductKind::app;
    QString country;
    QString currency;
    double proceeds = 0;  // always finite
    qint64 units = 0;

    bool operator==(const RevenueRowDraft&) const = default;
};

// Subscription counts of one day, product and country; stored one to one as a SubscriptionEventDay.
struct SubscriptionEventDraft {
    QDateTime date;
    QString appKey;
    RevenueSource source = RevenueSource::appStore;
    QString productSku;
    QString productTitle;
    QString country;
    qint64 newSubscriptions = 0;
    qint64 renewals = 0;
    qint64 refunds = 0;
    qint64 cancellations = 0;
    qint64 billingRetries = 0;
    qint64 trialStarts = 0;
    qint64 trialConversions = 0;
    qint64 activeAtEndOfDay = 0;

    bool operator==(const SubscriptionEventDraft&) const = default;
};

struct RevenuePullResult {
    QList<RevenueRowDraft> revenueRows;
    QList<SubscriptionEventDraft> subscriptionRows;
    std::optional<QDateTime> coversThrough;  // the latest day known complete; none when nothing new
    qint64 passedOver = 0;  // rows whose figures lie beyond what a report may say (reportbounds), left out
    QString notice;         // what the user should know of a pull that did not fail, such as an empty bucket
};

// What the revenue sync relies on of every provider:
// - every draft carries the app key it was asked for and the provider's own source;
// - the same day yields the same `date` on every pull (00:00 UTC of the calendar date);
// - a day that occurs in the result comes with all of its rows, since the sync replaces whole days;
// - `coversThrough` is never later than the last day the store has finished.
class RevenueProvider {
public:
    virtual ~RevenueProvider() = default;
    virtual RevenueSource source() const = 0;

    // Everything the store published for one app from the day after `since` through `until` (calendar dates).
    // `appSku` is the App Store app's SKU, which in-app purchases name as their parent; empty when unknown,
    // and unused by Google Play. Throws RevenueProviderError, or the unchanged error of a lower part (a
    // reader's, the token service's).
    virtual QCoro::Task<RevenuePullResult> pull(QString appKey, QString appSku, QDate since, QDate until) = 0;
};

} // namespace revenue
