#include "platform/text/RelativeDate.h"

#include <unicode/locid.h>
#include <unicode/reldatefmt.h>
#include <unicode/unistr.h>

#include <array>
#include <cmath>
#include <memory>

namespace reldate {

namespace {

struct Span {
    qint64 seconds;
    URelativeDateTimeUnit unit;
};

// Largest first; the first span not longer than the distance gives the unit.
constexpr std::array kSpans{
    Span{365 * 86400, UDAT_REL_UNIT_YEAR},
    Span{30 * 86400, UDAT_REL_UNIT_MONTH},
    Span{7 * 86400, UDAT_REL_UNIT_WEEK},
    Span{86400, UDAT_REL_UNIT_DAY},
    Span{3600, UDAT_REL_UNIT_HOUR},
    Span{60, UDAT_REL_UNIT_MINUTE},
};

// The C locale reads as plain English, the program's own language: ICU would take "C" for its POSIX locale, whose
// plural rules say "1 days ago". A locale ICU has no wording for falls back to English too, not to whatever the
// process's environment names.
std::unique_ptr<icu::RelativeDateTimeFormatter> formatterFor(const QLocale& locale)
{
    const icu::Locale english("en", "US");
    UErrorCode status = U_ZERO_ERROR;
    const icu::Locale where = locale.language() == QLocale::C ? english
                                                               : icu::Locale(locale.name().toLatin1().constData());
    auto made = std::make_unique<icu::RelativeDateTimeFormatter>(where, nullptr, UDAT_STYLE_SHORT,
                                                                 UDISPCTX_CAPITALIZATION_NONE, status);
    if (status == U_USING_DEFAULT_WARNING) {
        status = U_ZERO_ERROR;
        made = std::make_unique<icu::RelativeDateTimeFormatter>(english, nullptr, UDAT_STYLE_SHORT,
                                                                UDISPCTX_CAPITALIZATION_NONE, status);
    }
    return U_SUCCESS(status) ? std::move(made) : nullptr;
}

} // namespace

QString abbreviated(const QDateTime& date, const QDateTime& now, const QLocale& locale)
{
    const qint64 distance = now.secsTo(date);  // negative: in the past
    const qint64 magnitude = std::abs(distance);
    Span chosen{1, UDAT_REL_UNIT_SECOND};
    for (const Span& span : kSpans) {
        if (magnitude >= span.seconds) {
            chosen = span;
            break;
        }
    }
    const double count = double(magnitude / chosen.seconds);
    // A zero distance reads as just past ("0 sec. ago"): ICU takes the direction from the sign bit.
    const double offset = distance > 0 ? count : -count;

    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::RelativeDateTimeFormatter> formatter = formatterFor(locale);
    icu::UnicodeString text;
    if (formatter)
        formatter->formatNumeric(offset, chosen.unit, text, status);
    if (!formatter || U_FAILURE(status))
        return locale.toString(date, QLocale::ShortFormat);
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

QString abbreviated(const QDateTime& date)
{
    return abbreviated(date, QDateTime::currentDateTimeUtc());
}

} // namespace reldate
