#include "revenue/RevenueFormat.h"

#include "platform/text/LocaleFlag.h"

#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/ucurr.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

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

// The currency's minor units as ICU knows them; none for a code that is not three letters, which ICU cannot
// name.
std::optional<int> currencyDigits(const QString& code)
{
    if (code.size() != 3)
        return std::nullopt;
    const QString upper = code.toUpper();
    UErrorCode status = U_ZERO_ERROR;
    const int32_t digits = ucurr_getDefaultFractionDigits(reinterpret_cast<const char16_t*>(upper.utf16()), &status);
    return U_SUCCESS(status) && digits >= 0 ? std::optional<int>(digits) : std::nullopt;
}

// `amount` as a plain number with exactly `digits` fraction digits, rounded the way ICU rounds (half to even on
// the shortest decimal that reads back as the value).
QString plainNumber(double amount, int digits, const icu::Locale& locale)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> format(icu::NumberFormat::createInstance(locale, status));
    if (format) {
        format->setMinimumFractionDigits(digits);
        format->setMaximumFractionDigits(digits);
    }
    const QString text = formatted(format.get(), amount, status);
    return text.isEmpty() ? QString::number(amount, 'f', digits) : text;
}

} // namespace

int amountDigits(double amount, const QString& code)
{
    if (std::isfinite(amount) && std::abs(amount) >= 1000)
        return 0;
    return currencyDigits(code).value_or(2);
}

double minorUnit(const QString& code)
{
    return std::pow(10.0, -currencyDigits(code).value_or(2));
}

bool readsAsZero(double amount, const QString& code)
{
    // Decided on the written digits rather than on a threshold, so that what is left out as nothing is exactly
    // what would show as a zero.
    const QString digits = plainNumber(amount, amountDigits(amount, code), icu::Locale::getRoot());
    return std::none_of(digits.cbegin(), digits.cend(), [](QChar c) { return c.digitValue() > 0; });
}

QString formatCurrency(double amount, const QString& code, const QLocale& locale)
{
    const int digits = amountDigits(amount, code);
    QString text;
    // ICU wants a three-letter ISO code; anything else falls back to the plain form below.
    if (code.size() == 3) {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::NumberFormat> format(
            icu::NumberFormat::createCurrencyInstance(icuLocale(locale), status));
        if (format && U_SUCCESS(status)) {
            format->setCurrency(reinterpret_cast<const char16_t*>(code.toUpper().utf16()), status);
            // Both bounds, as the currency sets them: from 1000 up the fraction goes whatever the currency.
            format->setMinimumFractionDigits(digits);
            format->setMaximumFractionDigits(digits);
            text = formatted(format.get(), amount, status);
        }
    }
    if (text.isEmpty())
        text = QStringLiteral("%1 %2").arg(QString::number(amount, 'f', digits), code);
    return text;
}

QString formatAmount(double amount, const QString& code, const QLocale& locale)
{
    return plainNumber(amount, amountDigits(amount, code), icuLocale(locale));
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
