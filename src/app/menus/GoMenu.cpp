/*
 * Builds a menu of search commands, workspaces and commands for the current app; its entries post
 * notifications and leave the work to whoever listens. refresh() sets the check marks, enabled
 * states and tooltips of the last two groups from the stored preferences, the workspace registry
 * and the running pushes. It needs both groups filled first, so the constructor adds them before
 * calling it. It then runs again when the active app flag or view changes, when a push run
 * changes, when a workspace entry is triggered and when followWindowApp() supplies the window's
 * app.
 */
#include "app/menus/GoMenu.h"

#include "nav/Notifications.h"
#include "nav/Shortcuts.h"
#include "nav/WorkspaceRegistry.h"
#include "platform/prefs/PrefKeys.h"
#include "sync/push/PushService.h"
#include "ui/content/SheetKeyboard.h"

#include <QAction>
#include <QActionGroup>
#include <QPointer>
#include <QShortcut>

#include <optional>

namespace {

// With `window`, a command for the app that window shows, posted for that window only; without, for whichever
// window is active.
QAction* addCommand(QMenu* menu, const QString& title, const QKeySequence& shortcut, const QString& notification,
                    const QString& objectName, std::optional<QPointer<QWidget>> window = std::nullopt)
{
    QAction* action = menu->addAction(title);
    action->setObjectName(objectName);
    action->setShortcut(shortcut);
    QObject::connect(action, &QAction::triggered, menu, [notification, window] {
        // This tests whether a window was asked for, not whether it still exists: once the window
        // is gone the command is still posted as a window command, with null, and never turns into
        // one for the active window.
        if (window)
            postWindowCommand(notification, window->data());
        else
            postMenuNotification(notification);
    });
    return action;
}

} // namespace

GoMenu::GoMenu(QWidget* parent)
    : QMenu(tr("&Go"), parent)
{
    setObjectName(QStringLiteral("goMenu"));
    setToolTipsVisible(true);

    addSection(tr("Search"));
    m_commandPalette = addCommand(this, tr("Command Palette"), shortcuts::commandPalette(),
                                  notify::openCommandPalette, QStringLiteral("commandPaletteAction"));
    sheetkeyboard::reachFromEveryWindow(*m_commandPalette);
    m_keyboardShortcuts = addCommand(this, tr("Keyboard Shortcuts"), shortcuts::keyboardShortcuts(),
                                     notify::openShortcutsSheet, QStringLiteral("keyboardShortcutsAction"));
    addCommand(this, tr("Find App in Sidebar…"), shortcuts::findAppInSidebar(), notify::focusSidebarFilter,
               QStringLiteral("findAppInSidebarAction"));

    addWorkspaces();
    addAppCommands();
    refresh();
    connect(&prefs(), &Prefs::changed, this, [this](const pref::KeyBase& key) {
        if (key == pref::HasActiveApp || key == pref::ActiveView)
            refresh();
    });
    // Without a window app refresh() takes no push as running, so there would be nothing to
    // update.
    connect(&PushRuns::shared(), &PushRuns::changed, this, [this] {
        if (m_windowApp)
            refresh();
    });
}

void GoMenu::followWindowApp(std::function<const AppRecord*()> windowApp)
{
    // The function is kept and called again on later refreshes, so whatever it captures must stay
    // valid as long as this menu uses it. Refreshing at once shows a push that is already running.
    m_windowApp = std::move(windowApp);
    refresh();
}

void GoMenu::addWorkspaces()
{
    addSection(tr("Workspaces"));
    // Checkable entries in one exclusive group: the style draws the mark of the current one in the menu's own
    // check column, so every entry of the menu starts in one column whatever the font.
    auto* group = new QActionGroup(this);
    group->setExclusive(true);
    for (AppView view : appview::kAll) {
        QAction* action = addAction(appview::title(view));
        action->setObjectName(appview::rawValue(view) + QStringLiteral("WorkspaceAction"));
        action->setShortcut(shortcuts::workspace(view));
        action->setCheckable(true);
        group->addAction(action);
        // Qt has already moved the check to the clicked entry when this runs. Refreshing first
        // puts it back on the stored view, so a switch that never happens leaves the mark where it
        // was.
        connect(action, &QAction::triggered, this, [this, view] {
            // The check follows the stored workspace, not the click: refresh() sets it when the switch lands.
            refresh();
            Notifications::center().post(notify::switchWorkspace, QVariant::fromValue(view));
        });
        // refresh() finds an entry by the numeric value of its view, so appview::kAll must list
        // the views in value order, from 0 and without gaps.
        m_workspaces.append(action);
    }
}

void GoMenu::addAppCommands()
{
    addSection(tr("This app"));
    const auto add = [this](const QString& title, const QKeySequence& shortcut, const QString& notification,
                            const QString& objectName, const QString& activeToolTip, const QString& inactiveToolTip,
                            std::function<bool()> exists, std::optional<QPointer<QWidget>> window = std::nullopt) {
        // The shortcut's label goes into the active tooltip once, here, while `exists` is kept and
        // asked at each refresh.
        m_appCommands.append({addCommand(this, title, shortcut, notification, objectName, window),
                              activeToolTip.arg(shortcuts::label(shortcut)), inactiveToolTip, std::move(exists)});
    };
    const auto always = [] { return true; };
    // These return a question, not an answer: the registry is asked at refresh time, so what is
    // registered after the menu is built counts from the next refresh.
    const auto offered = [](AppIntent::Kind kind) {
        return [kind] { return WorkspaceRegistry::shared().offers(kind); };
    };
    // The brief editor is the Overview's.
    const auto workspace = [](AppView view) {
        return [view] { return WorkspaceRegistry::shared().hasWorkspace(view); };
    };
    // Pushing and the activity log act on the app of this menu's window, never on another window's.
    const QPointer<QWidget> window(parentWidget() ? parentWidget()->window() : nullptr);
    // The window was looked up just now and is not looked up again, so the parent must already sit
    // in its final window when the menu is made.
    add(tr("Push to App Store Connect…"), shortcuts::pushToASC(), notify::pushToASC, QStringLiteral("pushToASCAction"),
        tr("Review and push the selected app's unpushed locale edits to the store (%1)."),
        tr("Select an app in the sidebar first — there's nothing to push without one."), always, window);
    // Takes the entry appended last, so this has to stay directly after the push command is added.
    m_push = m_appCommands.last().action;
    if (window) {
        // A disabled action's shortcut does not fire, so during a push this second one keeps the
        // key working. Two enabled shortcuts on one key would be ambiguous to Qt and neither would
        // activate normally, hence it starts disabled and refresh() enables it just while the menu
        // entry is off.
        m_pushWhilePushing = new QShortcut(shortcuts::pushToASC(), window);
        m_pushWhilePushing->setEnabled(false);
        connect(m_pushWhilePushing, &QShortcut::activated, this,
                [window] { postWindowCommand(notify::pushToASC, window.data()); });
    }
    add(tr("Activity Log"), shortcuts::activityLog(), notify::openActivityLog, QStringLiteral("activityLogAction"),
        tr("Open the selected app's activity log — pushes, syncs, locale changes, version creates (%1)."),
        tr("Select an app in the sidebar first — the activity log is per-app."),
        offered(AppIntent::Kind::openActivityLog), window);
    // No window is passed for this command and the next, so they go to whichever window is active.
    add(tr("New Keyword"), shortcuts::newKeyword(), notify::focusNewKeywordField, QStringLiteral("newKeywordAction"),
        tr("Jump to Research and focus the new-keyword field (%1) — works from any workspace."),
        tr("Select an app in the sidebar first — keywords are per-app."),
        [] { return WorkspaceRegistry::shared().hasFocusTarget(WorkspaceRegistry::FocusTarget::newKeywordField); });
    add(tr("Edit App Brief"), shortcuts::editAppBrief(), notify::editAppBrief, QStringLiteral("editAppBriefAction"),
        tr("Open the App Brief editor on Overview — the brief flows into every AI generation as primary context "
           "(%1)."),
        tr("Select an app in the sidebar first — the brief is per-app."), workspace(AppView::overview));
}

void GoMenu::refresh()
{
    const bool hasActiveApp = prefs().get(pref::HasActiveApp);
    // A stored value that names no known view counts as the overview, so one entry is still
    // checked.
    const AppView current = appview::fromRaw(prefs().get(pref::ActiveView)).value_or(AppView::overview);
    for (AppView view : appview::kAll) {
        QAction* action = m_workspaces[qsizetype(view)];
        action->setChecked(view == current);
        action->setEnabled(hasActiveApp);
        action->setToolTip(hasActiveApp ? tr("Switch the selected app's workspace to %1 (%2).")
                                              .arg(appview::title(view), shortcuts::label(shortcuts::workspace(view)))
                                        : tr("Select an app in the sidebar first — workspaces switch per-app."));
    }
    for (const AppCommand& command : std::as_const(m_appCommands)) {
        const bool exists = command.exists();
        command.action->setEnabled(hasActiveApp && exists);
        // A command that does not exist yet says so even when no app is selected, since selecting
        // one would not enable it.
        command.action->setToolTip(!exists        ? WorkspaceRegistry::notAvailableYet(command.action->text())
                                   : hasActiveApp ? command.activeToolTip
                                                  : command.inactiveToolTip);
    }
    // A push asked for while one of the window's app runs would wait for it or be refused.
    const bool pushing = hasActiveApp && m_windowApp && PushService::isPushing(m_windowApp());
    // Has to follow the loop, which has just set the push entry as if nothing were running. That
    // same loop restores its state and tooltip at the first refresh after the push ends.
    if (pushing) {
        m_push->setEnabled(false);
        m_push->setToolTip(tr("A push of this app is under way; push the rest once it has ended."));
    }
    // Null when the menu was made without a parent.
    if (m_pushWhilePushing)
        m_pushWhilePushing->setEnabled(pushing);
}
