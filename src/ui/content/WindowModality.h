#pragma once

class QWidget;

// How the program's dialogs cover its windows: a sheet or prompt is window-modal to the window it was raised from
// (its parent's), and one raised from it in turn covers both.
namespace windowmodality {

// The shown window-modal dialog raised from `window` that has no shown window-modal dialog raised from it in turn:
// the one window of the chain that takes the keyboard and the next sheet. None while no such dialog is shown.
QWidget* innermostOver(const QWidget& window);

} // namespace windowmodality
