/*
 * Turns moments and calendar dates into ICU-worded text. A moment is first moved to the wanted
 * zone, then only its date and time readings travel on to format(), which stamps them as UTC and
 * prints them through a GMT formatter, so no second zone shift can occur. The formatters come from
 * a per-thread cache; where ICU supplies none, QLocale words the text instead.
 */
#include "platform/text/DateText.h"

#include <QCoreApplication>
#include <QHash>

#include <unicode/datefmt.h>
#include <unicode/dtptngen.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <memory>

namespace datetext {

namespace {

enum class Style { mediumDate, shortTime, monthDay };

// Formatters are costly to make (a chart labels dozens of days per paint), so each thread keeps one per style
// and locale. Every formatter reads in GMT: callers hand it the wall-clock reading they want shown.
icu::DateFormat* formatter(Style style, const QLocale& locale)
{
    // The hash owns the formatters, so a returned pointer must stay on this thread; one ICU
    // formatter may not be used by several threads at once.
    thread_local QHash<QString, std::shared_ptr<icu::DateFormat>> cache;
    const QString name = locale.name();
    const QString key = QString::number(int(style)) + u'|' + name;
    if (const auto found = cache.constFind(key); found != cache.cend())
        return found->get();
    const icu::Locale where(name.toLatin1().constData());
    std::shared_ptr<icu::DateFormat> made;
    switch (style) {
    case Style::mediumDate:
        made.reset(icu::DateFormat::createDateInstance(icu::DateFormat::kMedium, where));
        break;
    case Style::shortTime:
        made.reset(icu::DateFormat::createTimeInstance(icu::DateFormat::kShort, where));
        break;
    case Style::monthDay: {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::DateTimePatternGenerator> generator(
            icu::DateTimePatternGenerator::createInstance(where, status));
        if (U_SUCCESS(status)) {
            // The skeleton names only the fields; the locale's pattern sets their order and
            // punctuation.
            const icu::UnicodeString pattern = generator->getBestPattern(icu::UnicodeString(u"MMMd"), status);
            if (U_SUCCESS(status))
                made = std::make_shared<icu::SimpleDateFormat>(pattern, where, status);
            if (U_FAILURE(status))
                made.reset();
        }
        break;
    }
    }
    // adoptTimeZone() takes ownership, while getGMT() returns ICU's own shared object, hence the
    // clone.
    if (made)
        made->adoptTimeZone(icu::TimeZone::getGMT()->clone());
    // A failed creation is stored as null too, so later calls go straight to the QLocale fallback
    // without retrying.
    cache.insert(key, made);
    return made.get();
}

QString format(Style style, QDate date, QTime time, const QLocale& locale)
{
    icu::DateFormat* icuFormat = formatter(style, locale);
    if (!icuFormat) {
        switch (style) {
        case Style::shortTime:
            return locale.toString(time, QLocale::ShortFormat);
        case Style::monthDay:
            return locale.toString(date, QStringLiteral("MMM d"));
        case Style::mediumDate:
            break;
        }
        return locale.toString(date, QLocale::ShortFormat);
    }
    icu::UnicodeString text;
    // A reading of 23:30 on 5 January, whatever its zone, becomes 23:30 UTC here and prints as
    // 23:30 on 5 January.
    icuFormat->format(UDate(QDateTime(date, time, Qt::UTC).toMSecsSinceEpoch()), text);
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

} // namespace

QString mediumDate(const QDateTime& at, const QLocale& locale, const QTimeZone& zone)
{
    const QDateTime local = at.toTimeZone(zone);
    return format(Style::mediumDate, local.date(), local.time(), locale);
}

QString shortTime(const QDateTime& at, const QLocale& locale, const QTimeZone& zone)
{
    const QDateTime local = at.toTimeZone(zone);
    return format(Style::shortTime, local.date(), local.time(), locale);
}

QString dayLabel(const QDateTime& at, const QDateTime& now, const QLocale& locale, const QTimeZone& zone)
{
    const QDate day = at.toTimeZone(zone).date();
    const QDate today = now.toTimeZone(zone).date();
    if (day == today)
        return QCoreApplication::translate("datetext", "Today");
    // Calendar days count, not hours: 23:59 seen at 00:01 is already yesterday. Days after today
    // get the medium date.
    if (day == today.addDays(-1))
        return QCoreApplication::translate("datetext", "Yesterday");
    return mediumDate(at, locale, zone);
}

QString monthDay(QDate date, const QLocale& locale)
{
    // The hour is not printed; noon merely completes the timestamp.
    return format(Style::monthDay, date, QTime(12, 0), locale);
}

QString mediumDate(QDate date, const QLocale& locale)
{
    return format(Style::mediumDate, date, QTime(12, 0), locale);
}

} // namespace datetext
