#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

// The words of the sidebar footer: its refresh tooltip and its last-sync line.
namespace footertext {

// A pull older than this many seconds is stale; exactly this old is not.
inline constexpr qint64 kStaleAfterSeconds = 600;

// The Refresh button's tooltip by which stores have credentials.
QString refreshHelpText(bool hasASCCreds, bool hasPlayCreds);

// A date in the future (a changed clock) is not stale.
bool isStale(const QDateTime& lastSyncedAt, const QDateTime& now);

// "Last sync: 5 min. ago".
QString lastSyncText(const QDateTime& lastSyncedAt, const QDateTime& now, const QLocale& locale = QLocale());

// The date and time of a pull, date abbreviated and time with seconds, in the user's locale.
QString pullTime(const QDateTime& when, const QLocale& locale = QLocale());
QString lastSyncToolTip(const QDateTime& lastSyncedAt, bool stale, const QLocale& locale = QLocale());
QString lastSyncAccessibleName(const QDateTime& lastSyncedAt, const QDateTime& now, bool stale,
                               const QLocale& locale = QLocale());

// "3/12 apps": the sync service counts apps while it pulls their locales.
QString progressCount(int done, int total);

} // namespace footertext
