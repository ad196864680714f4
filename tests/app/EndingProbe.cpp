// The program as main() starts it, on the store of the data folder it is given, told what to do through its standard
// input, for the tests of every way it ends. It says "ready" on its standard output once its main window shows. Then:
//   "push <app id>"  opens the app in the main window and starts its push, as Retry Push does; says "pushing <app id>";
//   "end"            ends the program the way its first argument names (see below).
// A signal from outside ends it too. Its exit code is the program's.
//
// The ways, each as a user or the desktop does it:
//   quitKey                      Ctrl+Q in the main window
//   windowManagerClose           the window manager closes the main window (its close button, Alt+F4)
//   closeWindowKey               File ▸ Close Window's key in the main window
//   settingsWindowLast           the settings window, opened at the start, is closed by the window manager once the
//                                main window has closed
//   sessionEnd                   the desktop session ends, which reaches the program as a Quit event
//   quitThenWindowManagerClose   Ctrl+Q, then, while the program waits for its work, the window manager's close
#include "app/MainWindow.h"
#include "app/QuorvixApp.h"
#include "app/SettingsWindow.h"
#include "app/WindowBehaviour.h"
#include "app/root/RootController.h"
#include "app/root/views/RootView.h"
#include "model/ModelContainer.h"
#include "model/ModelContext.h"
#include "model/records/AppRecord.h"
#include "platform/system/QuitWindDown.h"
#include "workspace/views/WorkspaceFrameController.h"
#include "workspace/views/WorkspaceFrameView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QPointer>
#include <QSocketNotifier>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <functional>
#include <unistd.h>

namespace {

void say(const QByteArray& line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// What the window manager sends when the user closes a window.
void closeAsTheWindowManagerDoes(QWidget* window)
{
    QCloseEvent close;
    QCoreApplication::sendEvent(window->windowHandle(), &close);
}

// Once `window` has the keyboard, as a person's key press finds it; `then` follows the key.
void pressIn(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers, std::function<void()> then = {})
{
    window->activateWindow();
    auto* waiting = new QTimer(window);
    QObject::connect(waiting, &QTimer::timeout, window, [waiting, window, key, modifiers, then] {
        if (QApplication::activeWindow() != window)
            return;
        waiting->stop();
        waiting->deleteLater();
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus && focus->window() == window ? focus : window, key, modifiers);
        if (then)
            then();
    });
    waiting->start(5);
}

// Calls `then` every few milliseconds until it says it is done.
void poll(QObject* owner, std::function<bool()> then)
{
    auto* waiting = new QTimer(owner);
    QObject::connect(waiting, &QTimer::timeout, owner, [waiting, then] {
        if (!then())
            return;
        waiting->stop();
        waiting->deleteLater();
    });
    waiting->start(5);
}

void end(const QByteArray& way, QuorvixApp& quorvix, const QPointer<MainWindow>& window)
{
    if (way == "quitKey") {
        pressIn(window, Qt::Key_Q, Qt::ControlModifier);
    } else if (way == "windowManagerClose") {
        closeAsTheWindowManagerDoes(window);
    } else if (way == "closeWindowKey") {
        pressIn(window, Qt::Key_W, Qt::ControlModifier);
    } else if (way == "settingsWindowLast") {
        window->close();  // not the last window: it closes as it always does
        QTimer::singleShot(0, &quorvix, [&quorvix] { closeAsTheWindowManagerDoes(quorvix.settingsWindow()); });
    } else if (way == "sessionEnd") {
        QEvent quit(QEvent::Quit);
        QCoreApplication::sendEvent(qApp, &quit);
    } else if (way == "quitThenWindowManagerClose") {
        pressIn(window, Qt::Key_Q, Qt::ControlModifier, [&quorvix, window] {
            poll(&quorvix, [&quorvix, window] {
                if (!window || !quorvix.quitWindDown().isRunning())
                    return false;
                closeAsTheWindowManagerDoes(window);
                return true;
            });
        });
    } else {
        std::fprintf(stderr, "EndingProbe: no way \"%s\"\n", way.constData());
        QCoreApplication::exit(3);
    }
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvix"));
    QApplication::setOrganizationName(QStringLiteral("Quorvix"));
    windowbehaviour::install(app);
    std::unique_ptr<ModelContainer> container = QuorvixApp::openStoreOrExplain();
    if (!container)
        return EXIT_FAILURE;
    const QByteArray way = argc > 1 ? QByteArray(argv[1]) : QByteArray();
    QuorvixApp quorvix(std::move(container));
    quorvix.endOnTerminationSignals();
    const QPointer<MainWindow> window = quorvix.openMainWindow();
    if (way == "settingsWindowLast")
        quorvix.openSettings();
    RootController& root = window->findChild<RootView*>()->controller();

    QByteArray typed;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &quorvix, [&] {
        char buffer[256];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            input.setEnabled(false);
            return;
        }
        typed.append(buffer, got);
        for (qsizetype newline = typed.indexOf('\n'); newline >= 0; newline = typed.indexOf('\n')) {
            const QByteArray line = typed.left(newline).trimmed();
            typed.remove(0, newline + 1);
            if (line.startsWith("push ")) {
                const QString appId = QString::fromUtf8(line.mid(5));
                root.openApp(root.context().fetchFirst<AppRecord>(field("ascId") == appId));
                // The app's workspace is shown on a later turn.
                poll(&quorvix, [window, appId] {
                    auto* frame = window ? window->findChild<WorkspaceFrameView*>() : nullptr;
                    if (!frame || !frame->controller().app() || frame->controller().app()->ascId() != appId)
                        return false;
                    frame->controller().startRetryPush();
                    say("pushing " + appId.toUtf8());
                    return true;
                });
            } else if (line == "end") {
                end(way, quorvix, window);
            }
        }
    });
    // However long a busy machine takes to show it.
    poll(&quorvix, [window] {
        if (!window || !window->windowHandle() || !window->windowHandle()->isExposed())
            return false;
        say("ready");
        return true;
    });
    return app.exec();
}
