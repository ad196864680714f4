#pragma once

#include "model/records/RevenueSource.h"
#include "ui/theme/ColorRole.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>
#include <QUrl>

class RevenueSyncCursor;

// What the sync status line of the Revenue workspace says of an app's revenue, worked out from its cursor and
// its store each time it is drawn: whether the last pull failed and why, through which day the data is
// complete, when it was last refreshed and how long the store takes to publish.
namespace revenuestatus {

// The recorded failure text as the user reads it: a missing-configuration or HTTP case written out in the raw
// form of its case keeps only its message, and a closing quote and parenthesis (or a lone closing parenthesis)
// at the end go.
QString cleanedError(const QString& lastError);

// True without a cursor or a complete day, and when five or more whole days have passed since the start (in
// `zone`) of the last complete day.
bool isStale(const RevenueSyncCursor* cursor, const QDateTime& now, const QTimeZone& zone);

// "Google Play exports daily earnings ~24–48h after the report date." or Apple's sentence.
QString delayText(RevenueSource source);
// The store's own page on that delay.
QUrl helpPage(RevenueSource source);

struct Line {
    enum class Kind { failed, neverPulled, complete };
    Kind kind = Kind::neverPulled;
    QString symbol;
    ColorRole tint = ColorRole::Secondary;
    QString title;
    QString detail;          // the cleaned error, the first-pull hint, or the freshness line
    QString accessibleText;
};

struct Clock {
    QDateTime now;
    QTimeZone zone;
    QLocale locale;
};

Line line(const RevenueSyncCursor* cursor, RevenueSource source, const Clock& clock);

// The line after a pull that did not fail but had something to say (RevenuePullResult::notice): the notice in
// place of the first-pull hint, or ahead of the freshness line. A failed line, or an empty notice, leaves the
// line as it is.
Line withNotice(Line line, const QString& notice);

// The line after a pull that its stop ended: the last pull that ended still speaks (a failure stays a failure), and
// the detail begins by saying that this one was stopped and stored nothing.
Line withStop(Line line);

} // namespace revenuestatus
