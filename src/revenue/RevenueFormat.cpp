#include "revenue/RevenueFormat.h"

#include "platform/text/LocaleFlag.h"

#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/ucurr.h>
#include <unicode/unistr.h>

#include <cmath>
#include <memory>

namespace revenueformat {

namespace {

QString toQString(const icu::UnicodeString& text)
{
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

icu::Locale icuLocale(const QLocale& locale)
{
    return icu::Locale(locale.name().toLatin1().constData());
}

// The formatted number, or an empty text when ICU gives none.
QString formatted(icu::NumberFormat* format, double value, UErrorCode status)
{
    if (!format || U_FAILURE(status))
        return {};
    icu::UnicodeString text;
    format->format(value, text, status);
    return U_FAILURE(status) ? QString() : toQString(text);
}

} // namespace

QString formatCurrency(double amount, const QString& code, const QLocale& locale)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> format(icu::NumberFormat::createCurrencyInstance(icuLocale(locale), status));
    QString text;
    // ICU wants a three-letter ISO code; anything else falls back to the plain form below.
    if (format && U_SUCCESS(status) && code.size() == 3) {
        format->setCurrency(reinterpret_cast<const char16_t*>(code.toUpper().utf16()), status);
        format->setMaximumFractionDigits(std::isfinite(amount) && std::abs(amount) >= 1000 ? 0 : 2);
        text = formatted(format.get(), amount, status);
    }
    if (text.isEmpty())
        text = QStringLiteral("%1 %2").arg(QString::number(amount, 'f', 2), code);
    return text;
}

QString formatAmount(double amount, const QString& code, const QLocale& locale)
{
    // The currency's own minor units, as its price tags show them: 149.40 dollars, 12,400 yen.
    UErrorCode digitsStatus = U_ZERO_ERROR;
    const int32_t currencyDigits = code.size() == 3
        ? ucurr_getDefaultFractionDigits(reinterpret_cast<const char16_t*>(code.toUpper().utf16()), &digitsStatus)
        : 2;
    const int digits = std::isfinite(amount) && std::abs(amount) >= 1000 ? 0
        : U_SUCCESS(digitsStatus)                                       ? int(currencyDigits)
                                                                        : 2;
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> format(icu::NumberFormat::createInstance(icuLocale(locale), status));
    if (format) {
        format->setMinimumFractionDigits(digits);
        format->setMaximumFractionDigits(digits);
    }
    const QString text = formatted(format.get(), amount, status);
    return text.isEmpty() ? QString::number(amount, 'f', digits) : text;
}

QString formatInteger(qint64 value, const QLocale& locale)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> format(icu::NumberFormat::createInstance(icuLocale(locale), status));
    QString text;
    if (format && U_SUCCESS(status)) {
        icu::UnicodeString out;
        format->format(int64_t(value), out, status);
        if (U_SUCCESS(status))
            text = toQString(out);
    }
    return text.isEmpty() ? QString::number(value) : text;
}

QString formatPercent(double fraction, const QLocale& locale)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> format(icu::NumberFormat::createPercentInstance(icuLocale(locale), status));
    if (format)
        format->setMaximumFractionDigits(1);
    const QString text = formatted(format.get(), fraction, status);
    return text.isEmpty() ? QString::number(fraction) : text;
}

QString countryFlag(const QString& code)
{
    static const QString globe = QString::fromUcs4(U"\U0001F30D");
    if (code.toUcs4().size() != 2)
        return globe;
    const QString flag = localeflag::regionFlag(code);
    return flag == localeflag::whiteFlag() ? globe : flag;
}

} // namespace revenueformat
