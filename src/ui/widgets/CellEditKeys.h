#pragma once

class QApplication;

// The keyboard opens every cell a mouse can edit, in every list and table of the program: F2 and Return open the
// editor of the current cell, and in a table a printable key opens it with that key typed, as a spreadsheet's
// cells do. Escape leaves the editor (Qt's delegates close it and write nothing back). A view that opens its editors
// from its delegate on a click (a note field in a cell) sets no edit triggers, so Qt's own keys never reached
// them, and on Linux Qt opens nothing on Return at all; a keyboard user could not change what a mouse user could.
// What the model marks editable is what opens: it is what the view's own editing asks of a cell. Lists in popups
// (a picker's) keep their keys, which pick an entry.
namespace celleditkeys {

// Start-up only (it watches every event of the application). The application owns what it installs.
void install(QApplication& application);

} // namespace celleditkeys
