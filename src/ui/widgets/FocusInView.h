#pragma once

class QApplication;

// A control that takes the keyboard focus comes into view: every scroll area it is inside scrolls to show it
// whole, the innermost first, and a list or table whose row holds it scrolls to that row. Qt's scroll area follows
// the focus only while Tab moves inside it; Tab from outside (from a pane beside it, round from the window's end,
// from the tab bar above a page) left the control where the page had been scrolled to, above or below the part
// shown, and nothing on screen changed. So it is done once for every window, whichever way the keyboard or the
// program moved the focus. A click moves nothing: what is under the pointer stays where it is. Nor does a window
// that comes back to the front, which gives the focus back where it was, wherever the person had scrolled.
namespace focusinview {

// Start-up only (it watches every event of the application). The application owns what it installs.
void install(QApplication& application);

} // namespace focusinview
