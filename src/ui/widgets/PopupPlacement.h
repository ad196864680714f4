#pragma once

#include <QRect>
#include <QString>

class QWidget;

// The program's own popups (a window with Qt::Popup: a popover, a small form opened from a button) hang from the
// control that opens them, and Qt keeps only its own menus and lists inside the screen: a popup placed by hand at
// a button near the screen's edge opened partly off it. Every popup of the program is shown through here, and so
// read and worked alike:
// - it is named by what it is (`title`: its heading), as assistive tools list it among the program's windows;
// - it takes no focus of its own: a frame shows no ring and reads as nothing, so Tab goes round its controls
//   only, and the keyboard starts on its first control, or on the first to show where it has none yet (a list
//   still loading); a caller may then give it to another control, a field to type in.
//   Keys its controls do not use still reach the popup.
namespace popupplacement {

// Shows `popup`, named `title`, `gap` pixels below `anchor` (a rectangle on the screen), its left edge on the
// anchor's left (`Qt::AlignHCenter`: centred under it); above the anchor where there is no room below; then moved
// only as far as it takes to lie inside the available area of the anchor's screen. While it is open it keeps to
// this whenever its size changes.
void open(QWidget& popup, const QString& title, const QRect& anchor, int gap = 0,
          Qt::Alignment alignment = Qt::AlignLeft);
// The same, hung from `anchor`'s outline.
void openBelow(QWidget& popup, const QString& title, const QWidget& anchor, int gap = 0);

} // namespace popupplacement
