#pragma once

#include <QAccessible>

#include <functional>

class QObject;
class QString;
class QWidget;

// How the program's windows read to assistive tools (screen readers and the like), for the whole program at once:
// - Every accessible name, description and help text a widget or an item of one (a row, a cell, a tab) gives is
//   plain text, as the person sees it: without the directional isolates (U+2066 to U+2069) that the program sets
//   around outside text, and a tooltip's or a label's markup read as the words it shows (AccessibleTexts.h). The
//   drawn texts keep both; a voice would read them out, and a tool that matches names would miss.
// - A control with no name of its own is called by its label, its placeholder, or an icon button's tooltip; a
//   table's cell that says nothing (its delegate draws a placeholder, a chip), and a field that edits a cell in
//   place, by the header over the column (never by its placeholder). Such a field is in the tree where the person
//   is: the cell of a table or a list lists it among its children while it is open, and it hangs from that cell.
// - A window of no kind of its own (the settings window, a popover) is a window.
// - A pane that hands its focus to a control (a tab widget to its tab bar, a scroll area's viewport to the area) is
//   neither focusable nor focused: the control is.
// - The program lists its open popovers among its windows, so what they show can be read.
// - A RowWidgetList lists its rows' widgets, in the rows' order, so the controls inside a row can be reached.
// - A message announced as an alert (announceAlert) reads as one; a widget given a role (setRole) reads as that.
namespace accessibility {

// Once, at start-up, after the QApplication is made and after any factory of a feature's own (whose interfaces the
// names above then cover too: an interface factory installed later is asked before these).
void install();

// Announces `message` to assistive tools as an alert, as it stands now: a message that explains what the program is
// doing while the person waits, which a screen reader must say without the person going to look for it. Call it
// when the message appears and whenever its text changes; from then on it reads as an alert message.
void announceAlert(QWidget& message);

// When a notice given to announceWhenShown is said.
enum class Say {
    // Each time it is shown, and whenever its words change while it shows: a failure, the end of a run, which may
    // come again in the same words and is news each time.
    eachShowing,
    // Whenever it shows words other than those it said last, and not for showing again in the same words: a hint
    // under a field, which hides and shows again as the person types, is said once for each thing it says.
    newWords,
};

// Has `notice`, a message that shows by itself rather than because the person asked to see it (a banner a failure or a
// run puts up, the words a sheet's run ends with, what the frame says of a change the store never answered), said to
// assistive tools as the waiting quit's message is: as an alert, when it shows and whenever its words change while it
// shows (`when` says whether showing again in the same words is said again). Said once per change: a window, pane or
// toolbar that hides and shows it again around it (closed and opened, swapped for its compact form as the window
// narrows) has it say nothing new; words that several notices show at once (the same failure in every window) are
// said once. `words` is what it says, read once the turn that showed or changed it has ended; its accessible name
// follows them. Banner and ErrorLine tell of their own changes; another notice calls noticeChanged. Notices that
// stand for one another in places of which one shows at a time (the same chip in the wide and in the compact toolbar)
// are given the same `together` object and the same object name: what one has said, the other does not say again
// when it takes its place. Lives as long as `notice`.
void announceWhenShown(QWidget& notice, std::function<QString()> words, Say when = Say::eachShowing,
                       QObject* together = nullptr);

// Changes when `notice`, given to announceWhenShown (as every ErrorLine is), is said.
void sayWhen(QWidget& notice, Say when);

// The words of `notice` may have changed: said again, if it is announced and shown and they have. Nothing for a
// widget that announceWhenShown was not given.
void noticeChanged(QWidget& notice);

// Sets the accessible name of `widget` when it differs from the one it has, and does nothing otherwise. Qt announces
// every call to a screen reader as a change, so a view that shows its state again on every key would have the
// reader told, on every key, that nothing changed. Views that set a name as they render use this.
void setName(QWidget& widget, const QString& name);

// Has a widget that is none of Qt's controls read as what it shows: a row of a list made of widgets (a list item),
// the list that holds them. Its name and its focus stay the widget's own.
void setRole(QWidget& widget, QAccessible::Role role);

} // namespace accessibility
