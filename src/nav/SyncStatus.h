#pragma once

#include "sync/pull/SyncService.h"

#include <QString>

// What the root view and the sidebar show of the window's App Store Connect pull: the pull service's phase
// reduced to what they draw. No service yet reads as idle.
struct SyncStatus {
    enum class Kind { idle, listingApps, running, done, error };

    Kind kind = Kind::idle;
    int done = 0;       // running: apps finished
    int total = 0;      // running: apps in the run
    QString message;    // error: the failure as the service words it

    static SyncStatus idle() { return {}; }
    static SyncStatus listingApps() { return {Kind::listingApps, 0, 0, {}}; }
    static SyncStatus running(int done, int total) { return {Kind::running, done, total, {}}; }
    static SyncStatus finished() { return {Kind::done, 0, 0, {}}; }
    static SyncStatus error(const QString& message) { return {Kind::error, 0, 0, message}; }

    // Listing the apps or pulling their details.
    bool isRunning() const { return kind == Kind::listingApps || kind == Kind::running; }

    bool operator==(const SyncStatus&) const = default;
};

namespace syncstatus {

// The status the root view and the sidebar draw for the service's phase.
SyncStatus of(const SyncService::Phase& phase);

} // namespace syncstatus
