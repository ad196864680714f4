#pragma once

#include <QRect>

class QWidget;

// The program's own popups (a window with Qt::Popup: a popover, a small form opened from a button) hang from the
// control that opens them, and Qt keeps only its own menus and lists inside the screen: a popup placed by hand at
// a button near the screen's edge opened partly off it. Every popup of the program is shown through here.
namespace popupplacement {

// Shows `popup` `gap` pixels below `anchor` (a rectangle on the screen), its left edge on the anchor's left
// (`Qt::AlignHCenter`: centred under it); above the anchor where there is no room below; then moved only as far as
// it takes to lie inside the available area of the anchor's screen. While it is open it keeps to this whenever its
// size changes.
void open(QWidget& popup, const QRect& anchor, int gap = 0, Qt::Alignment alignment = Qt::AlignLeft);
// The same, hung from `anchor`'s outline.
void openBelow(QWidget& popup, const QWidget& anchor, int gap = 0);

} // namespace popupplacement
