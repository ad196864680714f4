#pragma once

#include <functional>

class QDialog;
class QWidget;

// The desktop's own choosers (files, a folder, a colour), opened from a live view or sheet. A chooser is no sheet:
// its buttons and its Return are its own, so the sheet presenter does not take it. It is shown window-modal over the
// asker's window with open(), so no event loop of its own runs while it is up, and whatever ends meanwhile (a pull,
// an app removed) may take the asker away without the chooser returning into it.
namespace desktopchooser {

// Opens `chooser`, made with `asker` as its parent so that it goes with it. `answered` runs when the user accepts it,
// never once the asker is gone, and reads the answer from the chooser (deleted only after that). The chooser is
// deleted once it has closed.
void open(QDialog* chooser, QWidget* asker, std::function<void()> answered);

} // namespace desktopchooser
