/*
 * Words the sidebar footer from values the caller passes in: credentials, the time of the last
 * pull, the current time and the locale. The clock is not read here, so the caller must use one
 * "now" for isStale and the texts if they are to agree. The stale flag is likewise taken as given
 * by the tooltip and the accessible name.
 */
#include "app/sidebar/FooterText.h"

#include "platform/text/RelativeDate.h"
#include "platform/text/Text.h"

#include <QCoreApplication>

#include <unicode/datefmt.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <memory>

namespace footertext {

namespace {

struct FooterText {
    Q_DECLARE_TR_FUNCTIONS(SidebarFooter)
};

} // namespace

QString refreshHelpText(bool hasASCCreds, bool hasPlayCreds)
{
    if (hasASCCreds && hasPlayCreds)
        return FooterText::tr(
            "Pull the latest apps, versions, and localizations from App Store Connect, and refresh every "
            "registered Google Play listing");
    if (hasASCCreds)
        return FooterText::tr("Pull the latest apps, versions, and localizations from App Store Connect");
    if (hasPlayCreds)
        return FooterText::tr("Refresh every registered Google Play listing");
    return FooterText::tr("Connect a store in Settings → Credentials first");
}

bool isStale(const QDateTime& lastSyncedAt, const QDateTime& now)
{
    // A difference of 600 seconds is still fresh and 601 is stale. A pull dated after now gives a
    // negative difference, which is never above the limit.
    return lastSyncedAt.secsTo(now) > kStaleAfterSeconds;
}

QString lastSyncText(const QDateTime& lastSyncedAt, const QDateTime& now, const QLocale& locale)
{
    return FooterText::tr("Last sync: %1").arg(reldate::abbreviated(lastSyncedAt, now, locale));
}

QString pullTime(const QDateTime& when, const QLocale& locale)
{
    // The temporary byte array lives until the end of this statement, which is long enough because
    // icu::Locale keeps its own copy of the name.
    const icu::Locale icuLocale(locale.name().toLatin1().constData());
    std::unique_ptr<icu::DateFormat> format(
        icu::DateFormat::createDateTimeInstance(icu::DateFormat::kMedium, icu::DateFormat::kMedium, icuLocale));
    // ICU returns null when it cannot make a format; Qt's short format then stands in, without the
    // medium style asked for above.
    if (!format)
        return locale.toString(when.toLocalTime(), QLocale::ShortFormat);
    icu::UnicodeString text;
    format->format(UDate(when.toMSecsSinceEpoch()), text);
    // Both sides hold UTF-16, so the cast changes no data. The length is passed because
    // getBuffer() does not promise a terminating null.
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

QString lastSyncToolTip(const QDateTime& lastSyncedAt, bool stale, const QLocale& locale)
{
    if (stale)
        return FooterText::tr("Data may be stale — last successful ASC pull at %1. Click Refresh to pull again.")
            .arg(pullTime(lastSyncedAt, locale));
    return FooterText::tr("Last successful ASC pull at %1").arg(pullTime(lastSyncedAt, locale));
}

QString lastSyncAccessibleName(const QDateTime& lastSyncedAt, const QDateTime& now, bool stale, const QLocale& locale)
{
    const QString text = lastSyncText(lastSyncedAt, now, locale);
    return stale ? FooterText::tr("Data may be stale. %1").arg(text) : text;
}

QString progressCount(int done, int total)
{
    // The noun agrees with the total, not with the number done.
    return FooterText::tr("%1/%2").arg(done).arg(text::countedNoun(total, FooterText::tr("app")));
}

} // namespace footertext
