#pragma once

#include "model/records/Storefront.h"
#include "sync/pull/SyncService.h"

#include <QString>

#include <optional>

// What the refresh control of the workspace toolbar shows for the pull of the frame's app: progress while the
// pull runs (no button, so the shortcut waits for the pull to end), Retry after it failed, Refresh otherwise.
// A Google Play app's pull is read the same way, as its phases are a subset of the App Store Connect pull's.
namespace refreshcontrol {

struct Inputs {
    std::optional<SyncService::Phase> phase;  // none while the frame has no pull service for the app's store
    Storefront store = Storefront::appStore;
    bool compact = false;
    bool hidden = false;    // the revenue workspace has a refresh of its own
    QString shortcut;       // how the refresh shortcut is written ("Ctrl+R")
};

struct State {
    enum class Kind { none, listingApps, progress, retry, refresh };
    Kind kind = Kind::none;
    int done = 0;
    int total = 0;
    QString text;            // the wide form's title or progress text; empty for icon-only
    QString toolTip;
    QString accessibleName;
    bool operator==(const State&) const = default;
};

State state(const Inputs& in);

// Whether the phase is a pull under way.
bool isPulling(const std::optional<SyncService::Phase>& phase);

} // namespace refreshcontrol
