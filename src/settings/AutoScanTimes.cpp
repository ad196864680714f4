#include "settings/AutoScanTimes.h"

#include "keywords/engine/AutoScanScheduler.h"
#include "platform/text/Text.h"

#include <QCoreApplication>

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/reldatefmt.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <array>
#include <chrono>
#include <memory>

namespace autoscantimes {

namespace {

QString fromIcu(const icu::UnicodeString& text)
{
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

icu::Locale icuLocale(const QLocale& locale)
{
    return icu::Locale(locale.name().toLatin1().constData());
}

// ICU formats the wall-clock reading of `local` taken as UTC, so that Qt alone converts between zones and the
// two never disagree over a zone's name or rules.
UDate wallClock(const QDateTime& local)
{
    return UDate(QDateTime(local.date(), local.time(), Qt::UTC).toMSecsSinceEpoch());
}

QString format(icu::DateFormat* formatter, const QDateTime& local)
{
    if (!formatter)
        return {};
    formatter->adoptTimeZone(icu::TimeZone::getGMT()->clone());
    icu::UnicodeString text;
    formatter->format(wallClock(local), text);
    return fromIcu(text);
}

// `day` at `hour`:00 in `zone`. Of a time that occurs twice (clocks going back) the first; of one that does
// not occur (clocks going forward) the moment the clocks jump, the next time that exists. None when the zone
// gives neither.
std::optional<QDateTime> atHour(const QDate& day, int hour, const QTimeZone& zone)
{
    const QTime time(hour, 0);
    if (!time.isValid() || !day.isValid())
        return std::nullopt;
    const QDateTime wall(day, time, Qt::UTC);
    // The zone's offsets on either side of the day: one of them, or both, give the wanted reading.
    const std::array offsets{zone.offsetFromUtc(wall.addDays(-1)), zone.offsetFromUtc(wall.addDays(1))};
    std::optional<QDateTime> first;
    for (const int offset : offsets) {
        const QDateTime instant = wall.addSecs(-offset);
        const QDateTime local = instant.toTimeZone(zone);
        if (local.date() == day && local.time() == time && (!first || instant < *first))
            first = instant;
    }
    if (first)
        return first->toTimeZone(zone);
    // In the gap: the clocks jumped over the hour at the transition just before the old offset reaches it.
    const QTimeZone::OffsetData jump = zone.previousTransition(wall.addSecs(-offsets[0] + 1));
    if (!jump.atUtc.isValid())
        return std::nullopt;
    const QDateTime local = jump.atUtc.toTimeZone(zone);
    if (local.date() != day)
        return std::nullopt;
    return local;
}

QString relativeDayAndTime(const QDateTime& when, const QDateTime& now, const QLocale& locale)
{
    const icu::Locale where = icuLocale(locale);
    const std::unique_ptr<icu::DateFormat> timeFormat(icu::DateFormat::createTimeInstance(icu::DateFormat::kShort,
                                                                                          where));
    const QString time = format(timeFormat.get(), when);
    const qint64 days = now.date().daysTo(when.date());
    UErrorCode status = U_ZERO_ERROR;
    icu::RelativeDateTimeFormatter relative(where, nullptr, UDAT_STYLE_LONG,
                                            UDISPCTX_CAPITALIZATION_FOR_BEGINNING_OF_SENTENCE, status);
    icu::UnicodeString day;
    if (days >= -1 && days <= 1) {
        const UDateDirection direction = days == 0 ? UDAT_DIRECTION_THIS
                                         : days > 0 ? UDAT_DIRECTION_NEXT
                                                    : UDAT_DIRECTION_LAST;
        relative.format(direction, UDAT_ABSOLUTE_DAY, day, status);
    } else {
        const std::unique_ptr<icu::DateFormat> dateFormat(
            icu::DateFormat::createDateInstance(icu::DateFormat::kMedium, where));
        day = icu::UnicodeString(reinterpret_cast<const UChar*>(format(dateFormat.get(), when).utf16()));
    }
    icu::UnicodeString combined;
    relative.combineDateAndTime(day, icu::UnicodeString(reinterpret_cast<const UChar*>(time.utf16())), combined,
                                status);
    if (U_FAILURE(status))
        return locale.toString(when, QLocale::ShortFormat);
    return fromIcu(combined);
}

} // namespace

QString nextRunText(int hour, const std::optional<QDateTime>& lastAutoScanAt, const Clock& clock)
{
    const QDateTime now = clock.now.toTimeZone(clock.zone);
    const std::optional<QDateTime> today = atHour(now.date(), hour, clock.zone);
    const QDateTime candidate = today.value_or(now);
    const bool scannedToday = lastAutoScanAt && lastAutoScanAt->toTimeZone(clock.zone).date() == now.date();
    if (today && !scannedToday && now >= candidate) {
        // The scheduler runs a day's scan at its first check once the hour has passed, later that day too.
        const auto minutes = std::chrono::duration_cast<std::chrono::minutes>(AutoScanScheduler::kPeriod).count();
        return QCoreApplication::translate("AutoScanSettings",
                                           "Today, at the next check within %1 (only while Quorvix is open)")
            .arg(text::countedNoun(minutes, QCoreApplication::translate("AutoScanSettings", "minute")));
    }
    QDateTime next = candidate;
    if (scannedToday || now >= candidate)
        next = atHour(candidate.date().addDays(1), hour, clock.zone).value_or(candidate);
    return QCoreApplication::translate("AutoScanSettings", "%1 (only while Quorvix is open)")
        .arg(relativeDayAndTime(next, now, clock.locale));
}

QString lastAutoScanText(const QDateTime& at, const Clock& clock)
{
    const std::unique_ptr<icu::DateFormat> formatter(icu::DateFormat::createDateTimeInstance(
        icu::DateFormat::kMedium, icu::DateFormat::kShort, icuLocale(clock.locale)));
    const QDateTime local = at.toTimeZone(clock.zone);
    const QString text = format(formatter.get(), local);
    return text.isEmpty() ? clock.locale.toString(local, QLocale::ShortFormat) : text;
}

QString hourText(int hour)
{
    return QStringLiteral("%1:00").arg(hour, 2, 10, QLatin1Char('0'));
}

} // namespace autoscantimes
