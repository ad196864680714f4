#include "revenue/RevenueSyncStatus.h"

#include "model/records/RevenueSyncCursor.h"
#include "platform/text/DateText.h"
#include "platform/text/RelativeDate.h"
#include "revenue/RevenueApp.h"
#include "revenue/providers/RevenueDays.h"

#include <QCoreApplication>

namespace revenuestatus {

namespace {

struct StatusText {
    Q_DECLARE_TR_FUNCTIONS(RevenueSyncStatus)
};

// The day named by a stored day value, shown as that calendar date wherever the user is.
QString completeDayText(const QDateTime& through, const Clock& clock)
{
    return datetext::mediumDate(revenue::dayOf(through), clock.locale);
}

} // namespace

QString cleanedError(const QString& lastError)
{
    QString text = lastError;
    const QString configuration = QStringLiteral("missingConfiguration(\"");
    if (const qsizetype at = text.indexOf(configuration); at >= 0)
        text = text.mid(at + configuration.size());
    const QString http = QStringLiteral("http(");
    if (const qsizetype at = text.indexOf(http); at >= 0)
        text = text.mid(at + http.size());
    if (text.endsWith(QStringLiteral("\")")))
        text.chop(2);
    if (text.endsWith(u')'))
        text.chop(1);
    return text;
}

bool isStale(const RevenueSyncCursor* cursor, const QDateTime& now, const QTimeZone& zone)
{
    if (!cursor || !cursor->lastSyncedThrough())
        return true;
    // Whole days from the start of the complete day, in the user's calendar.
    const QDateTime from(revenue::dayOf(*cursor->lastSyncedThrough()), QTime(0, 0), zone);
    const QDateTime to = now.toTimeZone(zone);
    qint64 days = from.date().daysTo(to.date());
    if (to.time() < from.time())
        --days;
    return days >= 5;
}

QString delayText(RevenueSource source)
{
    return source == RevenueSource::playStore
        ? StatusText::tr("Google Play exports daily earnings ~24–48h after the report date.")
        : StatusText::tr("Apple publishes daily sales reports ~24h after the report date (Pacific time).");
}

QUrl helpPage(RevenueSource source)
{
    return source == RevenueSource::playStore
        ? QUrl(QStringLiteral("https://support.google.com/googleplay/android-developer/answer/6135870"))
        : QUrl(QStringLiteral("https://developer.apple.com/help/app-store-connect/reference/reporting/sales-and-trends-reports-availability"));
}

Line line(const RevenueSyncCursor* cursor, RevenueSource source, const Clock& clock)
{
    Line line;
    const bool stale = isStale(cursor, clock.now, clock.zone);
    const QString store = revenueapp::storeName(source);
    if (cursor && cursor->lastError()) {
        line.kind = Line::Kind::failed;
        line.symbol = QStringLiteral("exclamationmark.triangle.fill");
        line.tint = ColorRole::Red;
        line.title = StatusText::tr("Last sync failed");
        line.detail = cleanedError(*cursor->lastError());
        line.accessibleText = StatusText::tr("Sync error: %1").arg(line.detail);
        return line;
    }
    line.symbol = stale ? QStringLiteral("clock.badge.exclamationmark") : QStringLiteral("info.circle");
    line.tint = stale ? ColorRole::Orange : ColorRole::Secondary;
    if (!cursor || !cursor->lastSyncedThrough()) {
        line.kind = Line::Kind::neverPulled;
        line.title = StatusText::tr("No data pulled yet");
        line.detail = StatusText::tr("Hit Refresh to fetch your first 30 days of revenue.");
        line.accessibleText = StatusText::tr("No data pulled yet. Hit Refresh to fetch your first 30 days of revenue.");
        return line;
    }
    line.kind = Line::Kind::complete;
    const QString day = completeDayText(*cursor->lastSyncedThrough(), clock);
    line.title = StatusText::tr("%1 revenue includes everything up to and including %2").arg(store, day);
    QStringList parts;
    if (cursor->lastSyncAttemptAt())
        parts.append(StatusText::tr("Last refresh %1").arg(reldate::abbreviated(*cursor->lastSyncAttemptAt(), clock.now, clock.locale)));
    parts.append(delayText(source));
    line.detail = parts.join(QStringLiteral(" · "));
    line.accessibleText = stale ? StatusText::tr("Data stale. %1 revenue includes everything up to and including %2.").arg(store, day)
                                : StatusText::tr("Up to date. %1 revenue includes everything up to and including %2.").arg(store, day);
    return line;
}

Line withNotice(Line line, const QString& notice)
{
    if (notice.isEmpty() || line.kind == Line::Kind::failed)
        return line;
    if (line.kind == Line::Kind::neverPulled) {
        line.detail = notice;
        line.accessibleText = StatusText::tr("No data pulled yet. %1").arg(notice);
        return line;
    }
    line.detail = notice + QStringLiteral(" · ") + line.detail;
    line.accessibleText += u' ' + notice;
    return line;
}

Line withStop(Line line)
{
    const QString stopped = StatusText::tr("The last refresh was stopped before it finished; nothing new was stored.");
    line.detail = line.detail.isEmpty() ? stopped : stopped + QStringLiteral(" · ") + line.detail;
    line.accessibleText += u' ' + stopped;
    return line;
}

} // namespace revenuestatus
