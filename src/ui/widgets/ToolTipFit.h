#pragma once

class QApplication;

// Every tooltip of the program (a widget's, a list row's, a tab's, a menu item's, one a view shows itself) reaches
// the screen through Qt's one tooltip label, and that label lays a word out on one line however long it is: a
// store's 300-letter name made a tooltip wider than the screen. Installed once at start-up, this keeps each
// tooltip inside the available area of its screen: lines wrap between words at about the width Qt gives a
// wrapped rich-text tooltip (never wider than the screen), inside a word where one word is longer than a line
// (only between whole characters as a person sees them: never inside a surrogate pair, a combining sequence or an
// emoji sequence), and a text too long for the screen even so ends in "…". The text stays as it was given: plain
// text is not read as markup, and markup does not show its tags. The tip is placed by the pointer as Qt places
// it, with its new size, and moved inside the screen's available area.
namespace tooltipfit {

// Start-up only (it watches every event of the application). The application owns what it installs.
void install(QApplication& app);

} // namespace tooltipfit
