#pragma once

class QAbstractButton;
class QAction;
class QApplication;
class QDialog;
class QWidget;

// The keyboard in every window of the program: the main windows, the settings window, the sheets and the dialogs
// raised from them, whoever opens them (the sheet presenter, a view's own open(), a confirmation), so that no window
// needs a call of its own. Installed once, at start-up.
//
// Return as Linux desktops take it: the key presses the button that has the keyboard focus, of whatever kind (a
// push button that is not auto-default, a tool button, an icon-only button), in a dialog or not, and a dialog's
// default button takes it only while no other button has the focus. Left to Qt, a focused push button outside a
// dialog, and every tool button anywhere, does nothing on Return, and in a dialog hands it on to the dialog, which
// presses its default button: Tab to "Cancel", press Return, and the sheet's store action ran instead. A check box or
// a radio button is a choice, not an action: Space makes it, and in a dialog Return goes on to the default button,
// as it does from a field (outside a dialog, with no default button to press, Return makes the choice). In a field
// that has an action of its own (pressOnReturn), Return runs that action, not the default button's.
//
// The application's shortcuts (reachFromEveryWindow) work from every window the program opens, not only from the
// main window that holds their menu: Qt offers a window's shortcuts only while that window is the active one, and
// never while a sheet blocks it.
//
// A dialog opens with the keyboard where it asks for something, on the control startKeyboard names, showing the ring
// Tab would show: whoever opened it, by the keyboard or the mouse, a person sees where Return and typing go.
//
// The keyboard stays with the sheet: a window that a shown window-modal dialog blocks hands its activation on to
// that dialog, and a dialog raised from a sheet gives the keyboard back to the sheet when it closes. When a dialog
// closes, the focus goes back to the control that had it when the dialog opened (the button that opened it), or, where
// that control's view was built anew meanwhile, to the control of the same name that took its place, so that a
// keyboard user goes on from where they were; where it went with nothing in its place (a locale removed with its
// card), to where a person looks next in the same view (the next locale's), never to another pane of the window.
//
// A control that loses the keyboard because it can hold it no more (disabled while its work runs, hidden, deleted)
// hands it to the next named control in the views it stands in, not to whatever Tab order reaches first in the window
// (a tab bar, the sidebar's filter, a pane that only scrolls); disabled for a while ("Verifying…"), it takes the
// keyboard back once it can act again, if the person has not moved it meanwhile.
namespace sheetkeyboard {

void install(QApplication& application);

// Puts the keyboard of `dialog` on its first field in Tab order (a text field, a picker, a spin box); without one, on
// its default button; without an enabled one, on its first control that is not a push button (a list, a choice), or
// else on its first control. A pane that only scrolls what it holds (a page of cards, rows made of widgets) is no
// such control: a screen reader would name nothing there, and Return would do nothing; the keyboard starts there
// only in a dialog that has nothing else. Left to Qt, it started on the first control of the focus chain, often a
// header's Close: Return at once closed the sheet its default button promised to act. Every dialog but the desktop's own
// choosers gets it as it shows; the sheet presenter, which settles a sheet's default button once it has opened, asks
// again. A window of its own that asks for something starts its keyboard the same way, in the part of it that asks
// (the settings window's tab, not its tab bar).
void startKeyboard(QWidget& dialog);

// Return in `field` presses `button` while it is shown and enabled, and does nothing else (a dialog's default button
// is not pressed): the field's own action, as "Apply" beside an address or "Add" beside a tag. The button may go
// before the field; the declaration then lapses.
void pressOnReturn(QWidget& field, QAbstractButton& button);

// The button Return in `field` presses; none for a field without an action of its own.
QAbstractButton* returnButtonOf(const QWidget& field);

// Marks `field` as one that handles Return itself, in a way no button stands for: its dialog's default button is not
// drawn as such while the field has the keyboard.
void takesReturn(QWidget& field);

// Whether Return with the keyboard on `focus` stays away from its dialog's default button: a field's own action
// (pressOnReturn) or a button that presses itself takes it, a field of several lines takes it as a new line. A
// dialog's default button is drawn as such only while Return would press it.
bool keepsReturnFromDefault(const QWidget& focus);

// For a window's focusNextPrevChild: where the control that has the keyboard in `window` can hold it no more
// (disabled, hidden) and Qt is passing it on in Tab order across the window, puts it where a person looks next
// instead, in one move that a screen reader hears once; true when it did. A window that does not ask has its
// keyboard moved there as well, once Qt has passed it on.
bool handOnFromLost(QWidget& window);

// Marks `area` as a part of its window a person works in on its own (a workspace): where a control in it loses the
// keyboard (gone with its view, disabled while its work runs, or the sheet it opened closing after it went), the
// keyboard goes to the next control a person looks at, in the nearest view of it still shown and never beyond this
// area (never to the sidebar's filter, say), nor to a pane or a control a screen reader does not name.
void keepWithin(QWidget& area);

// Makes `action`'s shortcut the application's: besides the window whose menu holds it, every other window the
// program opens takes it while it is the active one (the settings window, each sheet, a prompt raised from one).
// For commands that act on the program as a whole (Quit, the command palette), not on one window's content.
void reachFromEveryWindow(QAction& action);

} // namespace sheetkeyboard
