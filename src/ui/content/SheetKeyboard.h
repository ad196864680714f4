#pragma once

class QApplication;

// The keyboard in the program's sheets and the dialogs raised from them, for every dialog whoever opens it (the
// sheet presenter, a view's own open(), a confirmation), so that no sheet needs a call of its own. Installed once,
// at start-up.
//
// Return as Linux desktops take it: the key presses the button that has the keyboard focus, of whatever kind (a
// push button that is not auto-default, a tool button, an icon-only button, a check box), and a dialog's default
// button takes it only while no other button has the focus. Left to Qt, a focused button that is not auto-default,
// and every tool button, hands Return on to the dialog, which presses its default button: Tab to "Cancel", press
// Return, and the sheet's store action ran instead.
//
// The keyboard stays with the sheet: a window that a shown window-modal dialog blocks hands its activation on to
// that dialog, and a dialog raised from a sheet gives the keyboard back to the sheet when it closes (the sheet's
// focus is where it was).
namespace sheetkeyboard {

void install(QApplication& application);

} // namespace sheetkeyboard
