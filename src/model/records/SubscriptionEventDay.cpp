#include "model/records/SubscriptionEventDay.h"

#include "model/FieldVisitor.h"

SubscriptionEventDay::SubscriptionEventDay(const QDateTime& date, const QString& appKey, RevenueSource source,
                                           const QString& productSku, const QString& productTitle,
                                           const QString& country)
    : m_date(date)
    , m_appKey(appKey)
    , m_sourceRaw(revenuesource::rawValue(source))
    , m_productSku(productSku)
    , m_productTitle(productTitle)
    , m_country(country)
{
}

void SubscriptionEventDay::visitFields(FieldVisitor& v)
{
    v.field("date", m_date);
    v.field("appKey", m_appKey);
    v.field("sourceRaw", m_sourceRaw);
    v.field("productSku", m_productSku);
    v.field("productTitle", m_productTitle);
    v.field("country", m_country);
    v.field("newSubscriptions", m_newSubscriptions);
    v.field("renewals", m_renewals);
    v.field("refunds", m_refunds);
    v.field("cancellations", m_cancellations);
    v.field("billingRetries", m_billingRetries);
    v.field("trialStarts", m_trialStarts);
    v.field("trialConversions", m_trialConversions);
    v.field("activeAtEndOfDay", m_activeAtEndOfDay);
}
