#pragma once

class MainWindow;
class UpdaterController;

// Installs the menu bar of a main window as this desktop lays it out: File (New Window, Close Window, Quit), Edit
// (Settings), View with the sidebar command, Go, Tools, and Help, which ends with "Check for Updates…" and About.
// Menu items never call a view: they post notifications, open web pages, or ask the window (see MainWindow's
// signals); Close Window closes the window as its title bar would.
namespace menus {

void install(MainWindow* window, UpdaterController& updater);

} // namespace menus
