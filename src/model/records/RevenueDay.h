#pragma once

#include "model/Record.h"
#include "model/records/RevenueSource.h"

#include <QDateTime>

#include <optional>

// One revenue line of one day: one product, in one country and currency, as the store reported it. Names its
// app by appKey (the ascId, or a Google Play app's package name).
class RevenueDay final : public Record {
public:
    static constexpr RecordType kType = RecordType::RevenueDay;

    enum class ProductKind { app, iap, subscription };
    static QString rawValue(ProductKind kind);
    static std::optional<ProductKind> productKindFromRaw(const QString& raw);  // exact, case-sensitive

    RevenueDay() = default;
    RevenueDay(const QDateTime& date, const QString& appKey, RevenueSource source, const QString& productSku,
               const QString& productTitle, ProductKind productKind, const QString& country, const QString& currency,
               double proceeds, qint64 units);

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
    const QString& productKindRaw() const { return m_productKindRaw; }
    void setProductKindRaw(const QString& v) { assign(m_productKindRaw, v); }
    const QString& country() const { return m_country; }
    void setCountry(const QString& v) { assign(m_country, v); }
    const QString& currency() const { return m_currency; }
    void setCurrency(const QString& v) { assign(m_currency, v); }
    double proceeds() const { return m_proceeds; }
    void setProceeds(double v) { assign(m_proceeds, v); }
    qint64 units() const { return m_units; }
    void setUnits(qint64 v) { assign(m_units, v); }

    // Any text that is not one of the three raw texts reads as app.
    ProductKind productKind() const;

private:
    QDateTime m_date = QDateTime::currentDateTimeUtc();
    QString m_appKey;
    QString m_sourceRaw = QStringLiteral("appStore");
    QString m_productSku;
    QString m_productTitle;
    QString m_productKindRaw = QStringLiteral("app");
    QString m_country;
    QString m_currency = QStringLiteral("USD");
    double m_proceeds = 0;
    qint64 m_units = 0;
};
