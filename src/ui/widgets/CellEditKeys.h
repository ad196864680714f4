#pragma once

class QAbstractItemView;
class QApplication;

// Which keys open an editor in place of a cell is each view's own to say, and nothing program-wide says it for
// it: F2 where the view's edit triggers hold EditKeyPressed, a typed key (the editor then holds it) where they hold
// AnyKeyPressed, as Qt's item views take both. Return is no edit trigger of Qt's: a view activates its current item
// on it (a file chooser enters the folder), so a view of ours whose cells also open on Return declares it with
// openOnReturn(). Every key that reaches any view passes here, and here it is left to the view unless the view
// declared Return and Return opens an editor there: Qt's own dialogs, a view that turned editing off, and a key
// that opens nothing keep their keys.
namespace celleditkeys {

// Start-up only (it watches every key of the application). The application owns what it installs.
void install(QApplication& application);

// Return and keypad Enter on the current cell of `view` open its editor, as F2 does, while the view's own edit
// triggers let F2 open it (EditKeyPressed); on a cell that opens nothing they stay the view's activation.
void openOnReturn(QAbstractItemView& view);

} // namespace celleditkeys
