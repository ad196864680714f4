/*
 * Ends the running program as a person, the window manager, the desktop session or a signal would.
 * A table holds the ways, and tests pick from it by list or by name. prepare() has to come first,
 * while the program is up; end() then only queues the ending and returns, so the caller must run
 * the event loop for anything to happen. Steps that depend on a window becoming active or on the
 * quit being under way are retried by poll() until they can be done.
 */
#include "app/WaysOfEnding.h"

#include "app/MainWindow.h"
#include "app/QuorvixApp.h"
#include "app/SettingsWindow.h"
#include "platform/system/QuitWindDown.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <csignal>
#include <cstring>
#include <functional>
#include <ostream>

namespace waysofending {

// Calls `then` every 5 ms until it returns true, the first time from the event loop and not from
// within this call. There is no time limit: the timer goes on until then or until `owner` is
// destroyed, which takes the timer with it.
void poll(QObject* owner, std::function<bool()> then)
{
    auto* waiting = new QTimer(owner);
    QObject::connect(waiting, &QTimer::timeout, owner, [waiting, then] {
        if (!then())
            return;
        // deleteLater() waits for the event loop, so the timer is stopped at once to keep it from
        // firing again.
        waiting->stop();
        waiting->deleteLater();
    });
    waiting->start(5);
}

namespace {

// What the window manager sends when the user closes a window.
void closeAsTheWindowManagerDoes(QWidget* window)
{
    // Sent to the native window's QWindow rather than through QWidget::close(). The window must
    // have been shown before, since windowHandle() is null until a native window exists.
    QCloseEvent close;
    QCoreApplication::sendEvent(window->windowHandle(), &close);
}

// Once `window` has the keyboard, as a person's key press finds it; `then` follows the key.
void pressIn(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers, std::function<void()> then = {})
{
    // Activation is only a request that the desktop grants later, hence the poll before the key is
    // sent.
    window->activateWindow();
    const QPointer<QWidget> target(window);
    poll(window, [target, key, modifiers, then] {
        if (!target || QApplication::activeWindow() != target)
            return false;
        QWidget* focus = QApplication::focusWidget();
        // The key goes to the focused widget if that is in the target window, and to the window
        // itself if not.
        QTest::keyClick(focus && focus->window() == target ? focus : target.data(), key, modifiers);
        if (then)
            then();
        return true;
    });
}

// The window a person's keys reach: the sheet or prompt in front, which blocks the windows under it, or else the
// active window, or else `window`.
QWidget* inFront(MainWindow* window)
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    QWidget* active = QApplication::activeWindow();
    return active ? active : window;
}

} // namespace

void PrintTo(const Way& way, std::ostream* os)
{
    *os << way.name;
}

// Built on the first call, so it is ready even when test suites are instantiated during static
// initialization. A signal of 0 marks a way that end() carries out by its name.
const QList<Way>& every()
{
    static const QList<Way> ways{
        {"quitKey", 0, true, true},
        {"windowManagerClose", 0, true, false},
        {"closeWindowKey", 0, true, false},
        {"settingsWindowLast", 0, true, false},
        {"sessionEnd", 0, false, true},
        {"quitThenWindowManagerClose", 0, true, false},
        {"SIGTERM", SIGTERM, false, true},
        {"SIGINT", SIGINT, false, true},
        {"SIGHUP", SIGHUP, false, true},
    };
    return ways;
}

QList<Way> pastASheet()
{
    QList<Way> ways;
    for (const Way& way : every()) {
        if (way.pastASheet)
            ways.append(way);
    }
    return ways;
}

// The pointer leads into the static list of every(), so it stays valid; an unknown name gives
// null.
const Way* named(const char* name)
{
    for (const Way& way : every()) {
        if (std::strcmp(way.name, name) == 0)
            return &way;
    }
    return nullptr;
}

// Opens Settings ahead of time, so that closing the main window leaves one window for end() to
// close last.
void prepare(const Way& way, QuorvixApp& quorvix)
{
    if (std::strcmp(way.name, "settingsWindowLast") == 0)
        quorvix.openSettings();
}

// The timers have `quorvix` as their context, so they are dropped if it is destroyed first, and
// `main` is checked again when they fire.
void end(const Way& way, QuorvixApp& quorvix, MainWindow* window)
{
    const QByteArray name(way.name);
    const QPointer<MainWindow> main(window);
    if (way.signal != 0) {
        // As a signal from outside arrives: whatever the program is doing when it comes.
        QTimer::singleShot(0, &quorvix, [signal = way.signal] { ::raise(signal); });
    } else if (name == "quitKey") {
        // inFront() is asked when the timer fires, so a sheet opened since the call gets the key.
        QTimer::singleShot(0, &quorvix, [main] {
            if (main)
                pressIn(inFront(main), Qt::Key_Q, Qt::ControlModifier);
        });
    } else if (name == "windowManagerClose") {
        QTimer::singleShot(0, &quorvix, [main] {
            if (main)
                closeAsTheWindowManagerDoes(main);
        });
    } else if (name == "closeWindowKey") {
        QTimer::singleShot(0, &quorvix, [main] {
            if (main)
                pressIn(main, Qt::Key_W, Qt::ControlModifier);
        });
    } else if (name == "settingsWindowLast") {
        QTimer::singleShot(0, &quorvix, [main, &quorvix] {
            if (main)
                main->close();  // not the last window: it closes as it always does
            // A further turn of the event loop lets the main window's closing finish first.
            QTimer::singleShot(0, &quorvix, [&quorvix] {
                if (quorvix.settingsWindow())
                    closeAsTheWindowManagerDoes(quorvix.settingsWindow());
            });
        });
    } else if (name == "sessionEnd") {
        QTimer::singleShot(0, &quorvix, [] {
            QEvent quit(QEvent::Quit);
            QCoreApplication::sendEvent(qApp, &quit);
        });
    } else if (name == "quitThenWindowManagerClose") {
        QTimer::singleShot(0, &quorvix, [main, &quorvix] {
            if (!main)
                return;
            pressIn(inFront(main), Qt::Key_Q, Qt::ControlModifier, [main, &quorvix] {
                // Owned by `quorvix`, not by the window that got the key, so it outlasts a sheet
                // that closes. The close is sent only once the wind-down is running.
                poll(&quorvix, [main, &quorvix] {
                    if (!main || !quorvix.quitWindDown().isRunning())
                        return false;
                    closeAsTheWindowManagerDoes(main);
                    return true;
                });
            });
        });
    }
}

} // namespace waysofending
