#pragma once

class MainWindow;
class UpdaterController;

// Installs the menu bar of a main window: the application menu (New Window, About, "Check for Updates…",
// Settings, Quit), the View menu with the sidebar command, Go, Tools and Help. Menu items never call a view: they post
// notifications, open web pages, or ask the window (see MainWindow's signals).
namespace menus {

void install(MainWindow* window, UpdaterController& updater);

} // namespace menus
