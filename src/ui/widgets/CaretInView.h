#pragma once

class QApplication;

// The caret of a multi-line field stays where a person can see it while they work in the field. A field that grows
// with its text does not scroll itself: the page it stands in does, and Qt's scroll area follows the focus, not the
// caret, so Ctrl+End, the arrow keys, a typed line or a paste left the caret below the part of the page that shows.
// Whenever the caret moves, the text changes or the field is laid out anew while it has the focus, every page the
// field stands in scrolls, the innermost first, as far as it takes to show the caret with a line's room around it.
// A caret that shows already moves nothing, so a click never scrolls what is under the pointer. Qt's own dialogs are
// left to themselves.
namespace caretinview {

// Start-up only (it watches every event of the application). The application owns what it installs.
void install(QApplication& application);

} // namespace caretinview
