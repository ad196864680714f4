#pragma once

#include <QString>

class AppRecord;

// What an app's sidebar row shows besides its plain fields: the two locale counts and their help texts.
namespace approw {

struct PendingCounts {
    int unpushed = 0;    // locales with edits not yet pushed to the store
    int outOfSync = 0;   // locales left behind by an edit of the primary locale
    bool operator==(const PendingCounts&) const = default;
};

// One walk over the app's locales; each locale counts for both tests independently.
PendingCounts pendingCounts(const AppRecord& app);

QString unpushedHelp(int count);
QString outOfSyncHelp(int count);

// The first user-perceived character of the name, upper-cased; empty for an empty name.
QString initial(const QString& name);

} // namespace approw
