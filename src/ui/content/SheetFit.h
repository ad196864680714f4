#pragma once

#include <QMargins>
#include <QRect>

class QWidget;

// A sheet fits the screen it opens on: the available geometry of the screen of the window it opens over, with its
// window-manager frame where the platform knows it. What a sheet holds beyond that scrolls inside it (each sheet
// keeps its long content in a scroll page between its fixed header and footer), so capping the sheet's size keeps
// its buttons in view. A sheet sized for a laptop's screen (760×720, say) would otherwise open with its footer
// below a small screen's edge, where Tab reaches its buttons unseen.
namespace sheetfit {

// Holds `sheet` inside the room the screen of `over` leaves it: its size and its least size capped to that room
// now, before it shows, and again whenever it grows while it shows (its work filling it), and moved back inside
// when it stands past an edge. The sheet owns what this installs.
void hold(QWidget& sheet, const QWidget& over);

// The rectangle a window's frame may take on the screen of `over`: that screen's available geometry.
QRect area(const QWidget& over);

// The frame the window manager draws round `window`, once known; before that, that of `over`, the window it opens
// over, as the best guess.
QMargins frameOf(const QWidget& window, const QWidget& over);

} // namespace sheetfit
