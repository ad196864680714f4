#pragma once

#include "settings/SettingsTab.h"

// How any screen brings up the one settings window. The window shows the tab stored under
// "settings.selectedTab" and follows that preference, so storing a tab first opens it there (and switches a
// window that is already open). The application answers "Quorvix.openSettings" by showing the window, made
// on first use, and bringing it forward.
namespace opensettings {

// Shows the settings window on the tab it showed last.
void open();
// Stores `tab` as the selected tab, then shows the settings window.
void openOn(SettingsTab tab);

} // namespace opensettings
