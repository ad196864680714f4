#pragma once

#include "sync/PushCheckWords.h"

#include <QString>

class AppRecord;

// What an app's sidebar row shows besides its plain fields: the locale counts and their help texts.
namespace approw {

struct PendingCounts {
    int unpushed = 0;    // locales with edits not yet pushed to the store
    int outOfSync = 0;   // locales left behind by an edit of the primary locale
    // Locales whose last push the store never answered, until a pull settles them: not unpushed, since the store may
    // have them, and not pushed either.
    int unconfirmed = 0;
    // With unconfirmed locales: what the program does to settle them, or why it could not (pushcheck::nextStep).
    QString checkNextStep;
    pushcheck::Awaited unconfirmedKinds = pushcheck::Awaited::push;  // what their changes are, told together
    // What tells of the app's new version not confirmed (pushcheck::versionAwaiting); empty without one.
    QString unconfirmedVersion = {};
    // Locales whose removal App Store Connect took in part, not waiting for a check: neither unpushed nor pushed,
    // but to be removed again.
    int partlyRemoved = 0;
    bool operator==(const PendingCounts&) const = default;
};

// One walk over the app's locales; each locale counts for the tests independently, except that a locale waiting for
// the check of its push, or one half removed, is not counted as unpushed.
PendingCounts pendingCounts(const AppRecord& app);

QString unpushedHelp(int count);
QString outOfSyncHelp(int count);
QString unconfirmedHelp(int count, pushcheck::Awaited kinds, const QString& nextStep);
// The pill of changes not confirmed: its count (the locales, and the new version) and its help, which tells of both.
int unconfirmedCount(const PendingCounts& counts);
QString unconfirmedHelp(const PendingCounts& counts);
QString partlyRemovedHelp(int count);

// The first user-perceived character of the name, upper-cased; empty for an empty name.
QString initial(const QString& name);

} // namespace approw
