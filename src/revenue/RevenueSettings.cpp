#include "revenue/RevenueSettings.h"

#include "model/ModelContext.h"
#include "model/records/AppSettings.h"
#include "platform/text/Text.h"
#include "settings/SettingsRecord.h"

RevenueSettings::RevenueSettings(ModelContext& context, QObject* parent)
    : QObject(parent)
    , m_context(context)
{
}

const QList<RevenueSettings::Currency>& RevenueSettings::currencies()
{
    static const QList<Currency> list{
        {QStringLiteral("USD"), tr("$ USD — US Dollar")},
        {QStringLiteral("EUR"), tr("€ EUR — Euro")},
        {QStringLiteral("GBP"), tr("£ GBP — British Pound")},
        {QStringLiteral("CAD"), tr("$ CAD — Canadian Dollar")},
        {QStringLiteral("AUD"), tr("$ AUD — Australian Dollar")},
        {QStringLiteral("JPY"), tr("¥ JPY — Japanese Yen")},
        {QStringLiteral("CHF"), tr("₣ CHF — Swiss Franc")},
        {QStringLiteral("SEK"), tr("kr SEK — Swedish Krona")},
        {QStringLiteral("NOK"), tr("kr NOK — Norwegian Krone")},
        {QStringLiteral("DKK"), tr("kr DKK — Danish Krone")},
        {QStringLiteral("PLN"), tr("zł PLN — Polish Złoty")},
        {QStringLiteral("CZK"), tr("Kč CZK — Czech Koruna")},
        {QStringLiteral("HUF"), tr("Ft HUF — Hungarian Forint")},
        {QStringLiteral("BRL"), tr("R$ BRL — Brazilian Real")},
        {QStringLiteral("MXN"), tr("$ MXN — Mexican Peso")},
        {QStringLiteral("ARS"), tr("$ ARS — Argentine Peso")},
        {QStringLiteral("CNY"), tr("¥ CNY — Chinese Yuan")},
        {QStringLiteral("HKD"), tr("$ HKD — Hong Kong Dollar")},
        {QStringLiteral("TWD"), tr("$ TWD — Taiwan Dollar")},
        {QStringLiteral("KRW"), tr("₩ KRW — South Korean Won")},
        {QStringLiteral("SGD"), tr("$ SGD — Singapore Dollar")},
        {QStringLiteral("INR"), tr("₹ INR — Indian Rupee")},
        {QStringLiteral("IDR"), tr("Rp IDR — Indonesian Rupiah")},
        {QStringLiteral("THB"), tr("฿ THB — Thai Baht")},
        {QStringLiteral("VND"), tr("₫ VND — Vietnamese Đồng")},
        {QStringLiteral("PHP"), tr("₱ PHP — Philippine Peso")},
        {QStringLiteral("MYR"), tr("RM MYR — Malaysian Ringgit")},
        {QStringLiteral("AED"), tr("د.إ AED — UAE Dirham")},
        {QStringLiteral("SAR"), tr("﷼ SAR — Saudi Riyal")},
        {QStringLiteral("ILS"), tr("₪ ILS — Israeli Shekel")},
        {QStringLiteral("TRY"), tr("₺ TRY — Turkish Lira")},
        {QStringLiteral("ZAR"), tr("R ZAR — South African Rand")},
        {QStringLiteral("NZD"), tr("$ NZD — New Zealand Dollar")},
        {QStringLiteral("RUB"), tr("₽ RUB — Russian Ruble")},
        {QStringLiteral("UAH"), tr("₴ UAH — Ukrainian Hryvnia")},
    };
    return list;
}

QList<RevenueSettings::Option> RevenueSettings::pickerOptions(const QString& selected)
{
    QList<Option> options;
    const bool listed = std::any_of(currencies().begin(), currencies().end(),
                                    [&selected](const Currency& c) { return c.code == selected; });
    if (!selected.isEmpty() && !listed)
        options.append({selected, tr("%1 — current").arg(selected)});
    for (const Currency& c : currencies())
        options.append({c.code, c.label});
    return options;
}

QString RevenueSettings::normalizeBucket(const QString& typed)
{
    QString name = text::trimSpaces(typed);
    if (name.startsWith(QStringLiteral("gs://")))
        name.remove(0, 5);
    if (name.endsWith(u'/'))
        name.chop(1);
    return name;
}

std::optional<QString> RevenueSettings::bucketPreview(const QString& typed)
{
    const QString name = normalizeBucket(typed);
    if (name.isEmpty())
        return std::nullopt;
    if (name != typed)
        return tr("Saved as: %1 (gs:// prefix and trailing slash stripped)").arg(name);
    return tr("Saved as: %1").arg(name);
}

void RevenueSettings::load()
{
    if (adoptStored(settingsrecord::ensure(m_context)))
        emit changed();
}

bool RevenueSettings::adoptStored(const AppSettings* settings)
{
    m_loaded = true;
    if (!settings)
        return false;
    const QString vendor = settings->appleVendorNumber().value_or(QString());
    const QString bucket = settings->playEarningsBucket().value_or(QString());
    const QString currency = settings->revenueDisplayCurrency();
    if (vendor == m_vendorNumber && bucket == m_bucket && currency == m_displayCurrency)
        return false;
    m_vendorNumber = vendor;
    m_bucket = bucket;
    m_displayCurrency = currency;
    return true;
}

template <typename Value>
void RevenueSettings::change(QString& held, const Value& value)
{
    const bool adopted = !m_loaded && adoptStored(m_context.fetchFirst<AppSettings>());
    if (settingsrecord::applyChange(held, QString(value), adopted, [this] { persist(); }))
        emit changed();
}

void RevenueSettings::setVendorNumber(const QString& text)
{
    change(m_vendorNumber, text);
}

void RevenueSettings::setBucket(const QString& text)
{
    change(m_bucket, text);
}

void RevenueSettings::setDisplayCurrency(const QString& code)
{
    change(m_displayCurrency, code);
}

void RevenueSettings::persist()
{
    AppSettings* settings = settingsrecord::ensure(m_context);
    // The vendor number is kept as typed; only a number of nothing but blanks counts as none.
    settings->setAppleVendorNumber(text::trimSpaces(m_vendorNumber).isEmpty() ? std::nullopt
                                                                               : std::optional<QString>(m_vendorNumber));
    const QString bucket = normalizeBucket(m_bucket);
    settings->setPlayEarningsBucket(bucket.isEmpty() ? std::nullopt : std::optional<QString>(bucket));
    const QString currency = text::trimSpaces(m_displayCurrency).toUpper();
    settings->setRevenueDisplayCurrency(currency.isEmpty() ? QStringLiteral("USD") : currency);
    m_context.saveLeavingFailure();
}
