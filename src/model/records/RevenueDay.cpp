#include "model/records/RevenueDay.h"

#include "model/FieldVisitor.h"

namespace {

constexpr const char* kKinds[] = {"app", "iap", "subscription"};

} // namespace

QString RevenueDay::rawValue(ProductKind kind)
{
    return QString::fromLatin1(kKinds[int(kind)]);
}

std::optional<RevenueDay::ProductKind> RevenueDay::productKindFromRaw(const QString& raw)
{
    for (ProductKind k : {ProductKind::app, ProductKind::iap, ProductKind::subscription}) {
        if (rawValue(k) == raw)
            return k;
    }
    return std::nullopt;
}

RevenueDay::RevenueDay(const QDateTime& date, const QString& appKey, RevenueSource source, const QString& productSku,
                       const QString& productTitle, ProductKind productKind, const QString& country,
                       const QString& currency, double proceeds, qint64 units)
    : m_date(date)
    , m_appKey(appKey)
    , m_sourceRaw(revenuesource::rawValue(source))
    , m_productSku(productSku)
    , m_productTitle(productTitle)
    , m_productKindRaw(rawValue(productKind))
    , m_country(country)
    , m_currency(currency)
    , m_proceeds(proceeds)
    , m_units(units)
{
}

void RevenueDay::visitFields(FieldVisitor& v)
{
    v.field("date", m_date);
    v.field("appKey", m_appKey);
    v.field("sourceRaw", m_sourceRaw);
    v.field("productSku", m_productSku);
    v.field("productTitle", m_productTitle);
    v.field("productKindRaw", m_productKindRaw);
    v.field("country", m_country);
    v.field("currency", m_currency);
    v.field("proceeds", m_proceeds);
    v.field("units", m_units);
}

RevenueDay::ProductKind RevenueDay::productKind() const
{
    return productKindFromRaw(m_productKindRaw).value_or(ProductKind::app);
}
