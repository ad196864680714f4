#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QTimeZone>

#include <optional>

// The two lines under the auto-scan switch: when the next daily scan will run and when the last one did.
// Worked out in the user's time zone and worded in their locale; both are passed in so that tests can fix
// them. The scheduler's own test (AutoScanScheduler::isDue) decides when a scan really runs; these texts agree
// with it.
namespace autoscantimes {

struct Clock {
    QDateTime now;
    QTimeZone zone;
    QLocale locale;
};

// "Today, 9:00 AM (only while Quorvix is open)" and the like, for a scan at `hour` o'clock. A scan already
// recorded today moves the next one to tomorrow; when today's hour has come and no scan ran today, the
// scheduler scans at its next check, and the text says so instead of naming tomorrow.
QString nextRunText(int hour, const std::optional<QDateTime>& lastAutoScanAt, const Clock& clock);

// The moment of the last auto-scan with the abbreviated date and the short time of the locale, in the zone.
QString lastAutoScanText(const QDateTime& at, const Clock& clock);

// The hour picker's item text: "09:00".
QString hourText(int hour);

} // namespace autoscantimes
