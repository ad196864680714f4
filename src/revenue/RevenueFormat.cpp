#include "revenue/RevenueFormat.h"

#include "platform/text/LocaleFlag.h"

#include <QHash>

#include <unicode/locid.h>
#include <unicode/numberformatter.h>
#include <unicode/numfmt.h>
#include <unicode/ucurr.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

namespace revenueformat {

namespace {

// Codes are kept as they come from reports, which may hold any text: past this many the kept set starts again.
constexpr qsizetype kMostKept = 512;
// The most fraction digits a currency is written with here; ICU knows none above 4.
constexpr int kMostDigits = 15;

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

// A formatter's locale, currency (empty for a plain amount) and fraction digits.
struct FormKey {
    QLocale locale;
    QString code;
    int digits = 0;
    bool operator==(const FormKey&) const = default;
};

size_t qHash(const FormKey& key, size_t seed = 0)
{
    return qHashMulti(seed, key.locale, key.code, key.digits);
}

// What the writers build once and use for every amount after: a currency's minor units, and one formatter per
// locale, currency and fraction digits. Per thread, since the kept sets change as they are used; a worker builds
// its own.
struct Kept {
    QHash<QString, std::optional<int>> digits;
    // Null where ICU could build none (a code it refuses): the caller falls back to its plain form.
    QHash<FormKey, std::shared_ptr<const icu::number::LocalizedNumberFormatter>> formatters;
};

Kept& kept()
{
    thread_local Kept k;
    return k;
}

// The currency's minor units as ICU knows them; none for a code that is not three letters, which ICU cannot
// name.
std::optional<int> currencyDigits(const QString& code)
{
    if (code.size() != 3)
        return std::nullopt;
    QHash<QString, std::optional<int>>& known = kept().digits;
    const auto found = known.constFind(code);
    if (found != known.cend())
        return *found;
    const QString upper = code.toUpper();
    UErrorCode status = U_ZERO_ERROR;
    const int32_t digits = ucurr_getDefaultFractionDigits(reinterpret_cast<const char16_t*>(upper.utf16()), &status);
    const std::optional<int> result
        = U_SUCCESS(status) && digits >= 0 ? std::optional<int>(std::min(int(digits), kMostDigits)) : std::nullopt;
    if (known.size() >= kMostKept)
        known.clear();
    known.insert(code, result);
    return result;
}

// The double nearest to the decimal `text`, read without regard to the C library's locale.
double decimal(const std::string& text)
{
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// ICU rounds half to even on the shortest decimal that reads back as the double, and that decimal grows with the
// double. So an amount reads as 0 at `digits` exactly when it is no further from 0 than the double nearest to half
// a step (a tie goes to the even 0), and reads 1,000 or more exactly when it is at least the double nearest to
// 1,000 less half a step (a tie goes up, to the even 1,000). Decided on the written digits this way, what is left
// out as nothing is what would show as a zero, and what takes the whole-number form is what would show 1,000.
struct Edges {
    std::array<double, kMostDigits + 1> halfStep;
    std::array<double, kMostDigits + 1> thousand;
};

const Edges& edges()
{
    static const Edges computed = [] {
        Edges e;
        for (int d = 0; d <= kMostDigits; ++d) {
            e.halfStep[size_t(d)] = decimal("0." + std::string(size_t(d), '0') + '5');
            e.thousand[size_t(d)] = decimal("999." + std::string(size_t(d), '9') + '5');
        }
        return e;
    }();
    return computed;
}

// Whether `amount`, rounded to `digits`, reads 1,000 or more.
bool readsAThousand(double amount, int digits)
{
    return std::isfinite(amount) && std::abs(amount) >= edges().thousand[size_t(std::clamp(digits, 0, kMostDigits))];
}

std::shared_ptr<const icu::number::LocalizedNumberFormatter> build(const QLocale& locale, const QString& code,
                                                                   int digits)
{
    using namespace icu::number;
    UErrorCode status = U_ZERO_ERROR;
    // Grouped from 1,000 up in every locale, so amounts side by side (an axis, a list) group alike.
    LocalizedNumberFormatter format = NumberFormatter::withLocale(icuLocale(locale))
                                          .precision(Precision::fixedFraction(digits))
                                          .roundingMode(UNUM_ROUND_HALFEVEN)
                                          .grouping(UNUM_GROUPING_ON_ALIGNED);
    if (!code.isEmpty()) {
        const QString upper = code.toUpper();
        const icu::CurrencyUnit unit(reinterpret_cast<const char16_t*>(upper.utf16()), status);
        if (U_FAILURE(status))
            return nullptr;
        format = format.unit(unit);
        // A code the locale has no sign for (XXX) would read as the bare generic sign "¤": it is named by its code.
        const icu::UnicodeString probe = format.formatDouble(1, status).toString(status);
        if (U_FAILURE(status))
            return nullptr;
        if (probe.indexOf(char16_t(0x00A4)) >= 0)
            format = format.unitWidth(UNUM_UNIT_WIDTH_ISO_CODE);
    }
    return std::make_shared<const LocalizedNumberFormatter>(std::move(format));
}

// The formatter of a locale, a currency (empty for a plain amount) and a number of fraction digits; null when ICU
// builds none.
std::shared_ptr<const icu::number::LocalizedNumberFormatter> formatterFor(const QLocale& locale, const QString& code,
                                                                          int digits)
{
    const FormKey key{locale, code, digits};
    auto& formatters = kept().formatters;
    auto found = formatters.constFind(key);
    if (found == formatters.cend()) {
        if (formatters.size() >= kMostKept)
            formatters.clear();
        found = formatters.insert(key, build(locale, code, digits));
    }
    return *found;
}

// `amount` written by `format`, or an empty text when ICU gives none.
QString write(const std::shared_ptr<const icu::number::LocalizedNumberFormatter>& format, double amount)
{
    if (!format)
        return {};
    UErrorCode status = U_ZERO_ERROR;
    const icu::number::FormattedNumber number = format->formatDouble(amount, status);
    const icu::UnicodeString& text = number.toTempString(status);
    return U_FAILURE(status) ? QString() : toQString(text);
}

// `amount`, or zero where it reads as zero at `digits`: ICU keeps the sign of a negative amount that rounds to
// nothing ("-$0.00"), which reads as a loss where there is none.
double unsignedZero(double amount, int digits)
{
    return std::isfinite(amount) && std::abs(amount) <= edges().halfStep[size_t(std::clamp(digits, 0, kMostDigits))]
        ? 0.0
        : amount;
}

// `amount` in the currency `code` with exactly `digits` fraction digits.
QString money(double amount, const QString& code, int digits, const QLocale& locale)
{
    amount = unsignedZero(amount, digits);
    // ICU wants a three-letter ISO code; anything else falls back to the plain form below.
    QString text = code.size() == 3 ? write(formatterFor(locale, code, digits), amount) : QString();
    if (text.isEmpty())
        text = QStringLiteral("%1 %2").arg(QString::number(amount, 'f', digits), code);
    return text;
}

} // namespace

int amountDigits(double amount, const QString& code)
{
    const int minor = currencyDigits(code).value_or(2);
    return readsAThousand(amount, minor) ? 0 : minor;
}

double minorUnit(const QString& code)
{
    return std::pow(10.0, -currencyDigits(code).value_or(2));
}

bool readsAsZero(double amount, const QString& code)
{
    if (!std::isfinite(amount))
        return true;
    return std::abs(amount) <= edges().halfStep[size_t(currencyDigits(code).value_or(2))];
}

QString formatCurrency(double amount, const QString& code, const QLocale& locale)
{
    return money(amount, code, amountDigits(amount, code), locale);
}

QString formatAmount(double amount, const QString& code, const QLocale& locale)
{
    const int digits = amountDigits(amount, code);
    amount = unsignedZero(amount, digits);
    const QString text = write(formatterFor(locale, QString(), digits), amount);
    return text.isEmpty() ? QString::number(amount, 'f', digits) : text;
}

QStringList formatAxis(const QList<double>& marks, const QString& code, const QLocale& locale)
{
    const int minor = currencyDigits(code).value_or(2);
    // Whole numbers only where every mark reads as one in the minor units: marks half a unit apart keep the minor
    // units, or two of them would read alike.
    const double halfStep = edges().halfStep[size_t(minor)];
    bool large = false;
    bool whole = true;
    for (const double mark : marks) {
        large = large || readsAThousand(mark, minor);
        whole = whole && (!std::isfinite(mark) || std::abs(mark - std::round(mark)) <= halfStep);
    }
    const int digits = large && whole ? 0 : minor;
    QStringList labels;
    labels.reserve(marks.size());
    for (const double mark : marks)
        labels.append(money(mark, code, digits, locale));
    return labels;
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
