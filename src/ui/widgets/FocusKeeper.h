#pragma once

class QApplication;

// The keyboard stays where the person was working when the view it was in is replaced: a placeholder by the content
// it stood for, a pull's button by the pull's progress and that by the listing it pulled, a workspace by another.
// Left to Qt, the focus of a control that is deleted goes to nothing (no control has the keyboard until a Tab, which
// then starts at the window's first control), and that of a control that is hidden goes on to the next control of
// the window as if by Tab, wherever that is: the sidebar, a toolbar. So, once for every window: when the control
// that had the keyboard goes, the keyboard goes to the view that took its place, the nearest of the control's
// containers still shown, and there to its first control that Tab reaches. Until the view has one (its content is
// still being built), the view holds the keyboard and hands it on to the first control that shows in it. Where Qt
// put the focus inside that view, or where the program put it on purpose once the control went, it stays.
//
// A window that becomes active with no control holding the keyboard gives it to its first control, as soon as it
// has one. Qt's own dialogs (a file, colour or font chooser, an input or progress dialog) are left to themselves.
namespace focuskeeper {

// Start-up only (it watches every event of the application). The application owns what it installs.
void install(QApplication& application);

} // namespace focuskeeper
