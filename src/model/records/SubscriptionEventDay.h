#pragma once

#include "model/Record.h"
#include "model/records/RevenueSource.h"

#include <QDateTime>

// The subscription events of one product in one country on one day.
class SubscriptionEventDay final : public Record {
public:
    static constexpr RecordType kType = RecordType::SubscriptionEventDay;

    SubscriptionEventDay() = default;
    // The eight counts start at 0; the writer sets them before inserting.
    SubscriptionEventDay(const QDateTime& date, const QString& appKey, RevenueSource source, const QString& productSku,
                         const QString& productTitle, const QString& country);

    RecordType type() const override { return kType; }
    void visitFields(FieldVisitor& visitor) override;

    const QDateTime& date() const { return m_date; }
    void setDate(const QDateTime& v) { assign(m_date, v); }
    const QString& appKey() const { return m_appKey; }
    void setAppKey(const QString& v) { assign(m_appKey, v); }
    const QString& sourceRaw() const { return m_sourceRaw; }
    void setSourceRaw(const QString& v) { assign(m_sourceRaw, v); }
    const QString& productSku() const { return m_productSku; }
    void setProductSku(const QString& v) { assign(m_productSku, v); }
    const QString& productTitle() const { return m_productTitle; }
    void setProductTitle(const QString& v) { assign(m_productTitle, v); }
    const QString& country() const { return m_country; }
    void setCountry(const QString& v) { assign(m_country, v); }
    qint64 newSubscriptions() const { return m_newSubscriptions; }
    void setNewSubscriptions(qint64 v) { assign(m_newSubscriptions, v); }
    qint64 renewals() const { return m_renewals; }
    void setRenewals(qint64 v) { assign(m_renewals, v); }
    qint64 refunds() const { return m_refunds; }
    void setRefunds(qint64 v) { assign(m_refunds, v); }
    qint64 cancellations() const { return m_cancellations; }
    void setCancellations(qint64 v) { assign(m_cancellations, v); }
    qint64 billingRetries() const { return m_billingRetries; }
    void setBillingRetries(qint64 v) { assign(m_billingRetries, v); }
    qint64 trialStarts() const { return m_trialStarts; }
    void setTrialStarts(qint64 v) { assign(m_trialStarts, v); }
    qint64 trialConversions() const { return m_trialConversions; }
    void setTrialConversions(qint64 v) { assign(m_trialConversions, v); }
    qint64 activeAtEndOfDay() const { return m_activeAtEndOfDay; }
    void setActiveAtEndOfDay(qint64 v) { assign(m_activeAtEndOfDay, v); }

private:
    QDateTime m_date = QDateTime::currentDateTimeUtc();
    QString m_appKey;
    QString m_sourceRaw = QStringLiteral("appStore");
    QString m_productSku;
    QString m_productTitle;
    QString m_country;
    qint64 m_newSubscriptions = 0;
    qint64 m_renewals = 0;
    qint64 m_refunds = 0;
    qint64 m_cancellations = 0;
    qint64 m_billingRetries = 0;
    qint64 m_trialStarts = 0;
    qint64 m_trialConversions = 0;
    qint64 m_activeAtEndOfDay = 0;
};
