#pragma once

#include <QStringList>

class AppRecord;

// The two counts the workspace frame keeps for its header: the app's locales with unpushed changes, and how
// many kinds of work wait on the app's Overview.
namespace framecounts {

// The app's locales of which some text differs from its baseline; a locale counts once however many do. A locale
// whose last push went unanswered is not counted: whether the store has its texts is not known yet.
int dirtyLocales(const AppRecord& app);
// The app's locales whose last push went unanswered, until a pull settles them (sync/PushCheck.h).
int awaitingCheck(const AppRecord& app);
// The app's locales whose removal App Store Connect took in part and that wait for no check: a removal is to finish
// them. Their codes, in the app's order.
QStringList partlyRemoved(const AppRecord& app);

// 0 to 4, one for each that holds: the version is locked; some locale has unpushed changes (`dirtyCount` > 0);
// some locale lacks a text its store requires; and, for an App Store app with unpushed changes, some locale's
// what's new is blank.
int overviewActionable(const AppRecord& app, bool versionLocked, int dirtyCount);

} // namespace framecounts
