#pragma once

#include <QList>

#include <functional>
#include <iosfwd>

class MainWindow;
class QObject;
class QuorvixApp;

// Every way the program is asked to end, as a user or the desktop asks it, for the tests that walk them all: each
// rule of ending holds for every one of them, so a test of such a rule takes its cases from here, never a few by hand.
namespace waysofending {

struct Way {
    const char* name;
    int signal;       // the signal sent to the program; 0 when the program is ended from inside
    bool asks;        // the sheets that ask before they close ask first (nobody may be there to answer a signal)
    bool pastASheet;  // can be taken while a sheet covers the main window, whose keys and close it then blocks
};

// Calls `then` every few milliseconds, while `owner` lives, until it says it is done.
void poll(QObject* owner, std::function<bool()> then);

// By its name, in a test's name.
void PrintTo(const Way& way, std::ostream* os);

// quitKey                      Ctrl+Q in the window that has the keyboard
// windowManagerClose           the window manager closes the main window (its close button, Alt+F4)
// closeWindowKey               File ▸ Close Window's key in the main window
// settingsWindowLast           the settings window, opened beforehand, is closed by the window manager once the
//                              main window has closed
// sessionEnd                   the desktop session ends, which reaches the program as a Quit event
// quitThenWindowManagerClose   Ctrl+Q, then, while the program waits for its work, the window manager's close
// SIGTERM, SIGINT, SIGHUP      a service manager or the session, a terminal's Ctrl+C, a terminal closed
const QList<Way>& every();
// Those of `every` a user can take while a sheet is up.
QList<Way> pastASheet();
// The way named `name`; null when there is none.
const Way* named(const char* name);

// Opens what `way` needs open beforehand: the settings window for settingsWindowLast.
void prepare(const Way& way, QuorvixApp& quorvix);
// Ends the program `way` once the event loop runs. The program ends on termination signals
// (QuorvixApp::endOnTerminationSignals), and `prepare` has run.
void end(const Way& way, QuorvixApp& quorvix, MainWindow* window);

} // namespace waysofending
