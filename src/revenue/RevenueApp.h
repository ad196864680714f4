#pragma once

#include "model/records/RevenueSource.h"

#include <QDateTime>
#include <QString>

class AppRecord;
class AppSettings;
class ModelContext;
class RevenueSyncCursor;

// How the Revenue workspace and the revenue pull name an app's revenue: the store it is read from, the key its
// records carry, its sync cursor, and when it is due for an automatic pull.
namespace revenueapp {

// A Google Play app's revenue comes from Google Play; every other app's from the App Store.
RevenueSource source(const AppRecord& app);
// A Google Play app's package name when it has one (even an empty one), else its ascId; an App Store app's
// ascId. An empty key names no revenue: such an app is never pulled.
QString appKey(const AppRecord& app);
QString compositeKey(const AppRecord& app);
// "App Store" or "Google Play".
QString storeName(RevenueSource source);

// The setting the app's store needs is missing: no settings record, or for a Google Play app no bucket, for
// any other app no vendor number. Not trimmed: a value of blanks counts as set; credentials play no part.
bool needsSetup(const AppSettings* settings, const AppRecord& app);

// The app's cursor in its store; null when there is none or it cannot be read.
RevenueSyncCursor* cursor(ModelContext& context, const AppRecord& app);

// An automatic pull waits at least this long after the last attempt, successful or not.
inline constexpr qint64 kAutoSyncIntervalSeconds = 6 * 3600;
// Whether showing the workspace pulls by itself: never while setup is needed; otherwise when there is no
// attempt on record, or the last one is at least six hours before `now`.
bool autoSyncDue(bool needsSetup, const RevenueSyncCursor* cursor, const QDateTime& now);

} // namespace revenueapp
