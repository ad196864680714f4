#pragma once

#include <QMenu>

class QAction;

// The Help menu: the getting-started tour, the two search commands it shares with the Go menu, and the two
// store web sites, always enabled. The window's menus (menus::install) add the update check and About after them.
class HelpMenu : public QMenu {
    Q_OBJECT
    Q_DISABLE_COPY(HelpMenu)
public:
    static const char* const kAppStoreConnectSite;
    static const char* const kPlayConsoleSite;

    // The Go menu's actions for the command palette and the shortcuts sheet: one action in both menus keeps
    // one binding per shortcut.
    HelpMenu(QAction* commandPalette, QAction* keyboardShortcuts, QWidget* parent = nullptr);
};
