#pragma once

class QAbstractButton;
class QAction;
class QApplication;
class QWidget;

// The keyboard in every window of the program: the main windows, the settings window, the sheets and the dialogs
// raised from them, whoever opens them (the sheet presenter, a view's own open(), a confirmation), so that no window
// needs a call of its own. Installed once, at start-up.
//
// Return as Linux desktops take it: the key presses the button that has the keyboard focus, of whatever kind (a
// push button that is not auto-default, a tool button, an icon-only button, a check box), in a dialog or not, and a
// dialog's default button takes it only while no other button has the focus. Left to Qt, a focused push button
// outside a dialog, and every tool button anywhere, does nothing on Return, and in a dialog hands it on to the
// dialog, which presses its default button: Tab to "Cancel", press Return, and the sheet's store action ran instead.
// In a field that has an action of its own (pressOnReturn), Return runs that action, not the default button's.
//
// The application's shortcuts (reachFromEveryWindow) work from every window the program opens, not only from the
// main window that holds their menu: Qt offers a window's shortcuts only while that window is the active one, and
// never while a sheet blocks it.
//
// The keyboard stays with the sheet: a window that a shown window-modal dialog blocks hands its activation on to
// that dialog, and a dialog raised from a sheet gives the keyboard back to the sheet when it closes. When a dialog
// closes, the focus goes back to the control that had it when the dialog opened (the button that opened it), so
// that a keyboard user goes on from where they were.
namespace sheetkeyboard {

void install(QApplication& application);

// Return in `field` presses `button` while it is shown and enabled, and does nothing else (a dialog's default button
// is not pressed): the field's own action, as "Apply" beside an address or "Add" beside a tag. The button may go
// before the field; the declaration then lapses.
void pressOnReturn(QWidget& field, QAbstractButton& button);

// The button Return in `field` presses; none for a field without an action of its own.
QAbstractButton* returnButtonOf(const QWidget& field);

// Makes `action`'s shortcut the application's: besides the window whose menu holds it, every other window the
// program opens takes it while it is the active one (the settings window, each sheet, a prompt raised from one).
// For commands that act on the program as a whole (Quit, the command palette), not on one window's content.
void reachFromEveryWindow(QAction& action);

} // namespace sheetkeyboard
