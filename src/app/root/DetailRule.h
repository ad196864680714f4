#pragma once

#include "nav/AppIntent.h"
#include "nav/AppView.h"
#include "nav/SyncStatus.h"

#include <QList>
#include <QString>

#include <optional>

class AppRecord;

// What the detail column of a main window shows, and the window's title with it.
namespace detail {

enum class State {
    onboarding,   // no credentials stored
    workspace,    // the selected app's workspace
    pullError,    // no app, and the first pull failed
    pulling,      // no app, and a pull runs
    noAppsYet,    // no app, nothing running
    selectApp,    // apps, none selected
};

struct Inputs {
    bool hasCredentials = false;
    QList<AppRecord*> apps;
    std::optional<AppId> selectedAppId;
    // None while the window has no App Store Connect pull service.
    std::optional<SyncStatus> sync;
    // The window asked for a pull whose service has not reported yet (it may wait for another pull to end).
    bool pullRequested = false;
};

// The first state whose condition holds, in the order of the enum.
State state(const Inputs& inputs);

// The selected app when it is one of `apps`; a selection that matches no app counts as none.
AppRecord* selectedApp(const QList<AppRecord*>& apps, std::optional<AppId> selectedAppId);

// "Welcome to Quorvix" for the onboarding, the app's name for a workspace, "Quorvix" otherwise.
QString windowTitle(State state, const AppRecord* app);
// A workspace's window subtitle: the title of the open workspace; empty for every other state.
QString windowSubtitle(State state, AppView activeView);

} // namespace detail
