/*
 * Decides from plain inputs which state the detail column is in, and words the window's title and
 * subtitle for that state. Nothing is stored here, so the same inputs give the same answer.
 */
#include "app/root/DetailRule.h"

#include "model/records/AppRecord.h"
#include "platform/text/ShownText.h"

#include <QCoreApplication>

namespace detail {

AppRecord* selectedApp(const QList<AppRecord*>& apps, std::optional<AppId> selectedAppId)
{
    if (!selectedAppId)
        return nullptr;
    for (AppRecord* app : apps) {
        if (app == *selectedAppId)
            return app;
    }
    return nullptr;
}

// Each test relies on the earlier ones having failed, so their order matters.
State state(const Inputs& inputs)
{
    if (!inputs.hasCredentials)
        return State::onboarding;
    if (selectedApp(inputs.apps, inputs.selectedAppId))
        return State::workspace;
    // Listed apps outrank the pull: with one app listed and a failed pull the user is still asked
    // to pick. Below this line the list is empty.
    if (!inputs.apps.isEmpty())
        return State::selectApp;
    if (!inputs.sync)
        return State::noAppsYet;
    if (inputs.sync->kind == SyncStatus::Kind::error)
        return State::pullError;
    // Without the request, the turn between asking for a pull and its first phase would flash "No apps yet".
    if (inputs.sync->isRunning() || (inputs.pullRequested && inputs.sync->kind == SyncStatus::Kind::idle))
        return State::pulling;
    return State::noAppsYet;
}

// A workspace without an app falls through to the plain program name.
QString windowTitle(State state, const AppRecord* app)
{
    if (state == State::onboarding)
        return QCoreApplication::translate("RootView", "Welcome to Quorvix");
    if (state == State::workspace && app)
        return text::shownName(app->name());
    return QStringLiteral("Quorvix");
}

QString windowSubtitle(State state, AppView activeView)
{
    return state == State::workspace ? appview::title(activeView) : QString();
}

} // namespace detail
