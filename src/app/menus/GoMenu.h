#pragma once

#include "nav/AppView.h"

#include <QList>
#include <QMenu>

#include <functional>

class AppRecord;
class QAction;
class QShortcut;

// The Go menu: search commands, the six workspaces and the commands for the selected app. It sees no
// window's navigation state; it follows the preferences "nav.hasActiveApp" and "nav.activeView", which the
// root views keep current, and updates its titles, enabled states and tooltips as soon as they change. A command
// whose screen or sheet the program does not have yet (WorkspaceRegistry) stays disabled and says so.
class GoMenu : public QMenu {
    Q_OBJECT
    Q_DISABLE_COPY(GoMenu)
public:
    explicit GoMenu(QWidget* parent = nullptr);

    // Shared with the Help menu, which lists the same two commands with the same shortcuts.
    QAction* commandPaletteAction() const { return m_commandPalette; }
    QAction* keyboardShortcutsAction() const { return m_keyboardShortcuts; }

    // The app this menu's window shows (none without one): its push command is disabled while a push of that app
    // runs, and its shortcut then asks the window all the same, which says why nothing starts. The window calls
    // refresh() when it shows another app.
    void followWindowApp(std::function<const AppRecord*()> windowApp);
    void refresh();

private:
    struct AppCommand {
        QAction* action;
        QString activeToolTip;
        QString inactiveToolTip;
        std::function<bool()> exists;  // whether what the command opens is there
    };
    void addWorkspaces();
    void addAppCommands();

    QAction* m_commandPalette;
    QAction* m_keyboardShortcuts;
    QList<QAction*> m_workspaces;  // in AppView order
    QList<AppCommand> m_appCommands;
    QAction* m_push = nullptr;
    // The push command's keys while the command is disabled for a push under way: a disabled action's shortcut
    // reaches nothing, and the keys would go unanswered.
    QShortcut* m_pushWhilePushing = nullptr;
    std::function<const AppRecord*()> m_windowApp;
};
