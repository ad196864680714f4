#pragma once

#include <QList>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <memory>

class AppRecord;
class ModelContext;
class PlaySyncService;
class SyncService;

// What the program does about a push whose answer never came (it timed out or its connection dropped after the
// request went out, or a quit stopped waiting for it). The store may or may not have taken it, so the locales it
// sent are marked (Localization::unconfirmedPushAt) rather than offered for pushing again, and a pull of the app
// learns what the store holds: its merge keeps the user's texts and moves the baselines to the store's, so a locale
// the store took is clean after it and one it did not take is unpushed again, as it truly is. The pull then clears
// the marks. Main thread only.
namespace pushcheck {

// The app has a locale whose last push waits for a check.
bool awaitsCheck(const AppRecord& app);
// Those locales' codes, in the app's order.
QStringList awaitingLocales(const AppRecord& app);
// Every app of the context with such a locale, in the store's order.
QList<AppRecord*> appsAwaitingCheck(ModelContext& context);

// For a pull that has just merged every listing text the store holds of the app: tells apart the marked locales the
// store took from those it did not, says so in the activity log (one event for each kind found) and clears their
// marks. Saves nothing.
void settle(ModelContext& context, AppRecord& app);

// Pulls the app from its store so that its marks settle: an App Store app through `sync`, a Google Play app through
// `play` (a missing service does nothing). Does nothing for an app without marks, for one whose check runs already,
// and once the program is quitting. The outcome is the pull's own: its phase and its activity event; a pull that
// fails leaves the marks, and the locales keep saying that the store's state is not known.
QCoro::Task<> check(AppRecord* app, std::shared_ptr<SyncService> sync, std::shared_ptr<PlaySyncService> play);
// A check of the app runs now, by any caller.
bool isChecking(const AppRecord* app);

} // namespace pushcheck
