#pragma once

#include <functional>

class QDialog;
class QWidget;

// The desktop's own choosers (files, a folder, a colour), opened from a live view or sheet. A chooser is no sheet:
// its buttons and its Return are its own, so the sheet presenter does not take it. It is shown window-modal over the
// asker's window with open(), so no event loop of its own runs while it is up, and whatever ends meanwhile (a pull,
// an app removed) may take the asker away without the chooser returning into it. Every chooser of the program opens
// through here.
namespace desktopchooser {

// Opens `chooser`, made with `asker` as its parent so that it goes with it. `answered` runs when the user accepts it,
// never once the asker is gone, and reads the answer from the chooser (deleted only after that). The chooser is
// deleted once it has closed. Once it has closed, however it closed, the asker's window is active again and the
// keyboard is back on the control that had it when the chooser opened (the one that opened it, for a keyboard
// user); when that control is gone, hidden or disabled by then, on the window's first control, unless the answer
// put it on another.
void open(QDialog* chooser, QWidget* asker, std::function<void()> answered);

} // namespace desktopchooser
