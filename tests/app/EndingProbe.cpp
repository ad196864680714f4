// The program as main() starts it, on the store of the data folder it is given, told what to do through its standard
// input, for the tests of every way it ends. It says "ready" on its standard output once its main window shows. Then:
//   "push <app id>"  opens the app in the main window and starts its push, as Retry Push does; says "pushing <app id>";
//   "create <app id> <version>"  opens the app and asks for a new App Store version, as the create-version sheet does;
//                    says "creating <app id>";
//   "remove <app id> <locale>"  removes the App Store locale, as the removal sheet's delete button does; says
//                    "removing <app id> <locale>";
//   "watch"          from now on says what each window's message reads while the program waits for its work
//                    (NoticeWatch below); says "watching"
//   "end"            ends the program the way its first argument names, one of tests/app/WaysOfEnding.h
// A signal from outside ends it too. Its exit code is the program's.
#include "app/MainWindow.h"
#include "app/QuorvixApp.h"
#include "app/WaysOfEnding.h"
#include "app/WindowBehaviour.h"
#include "app/root/RootController.h"
#include "app/root/views/RootView.h"
#include "clients/asc/ASCClient.h"
#include "locales/LocaleRemoval.h"
#include "model/ModelContainer.h"
#include "model/ModelContext.h"
#include "model/records/AppRecord.h"
#include "model/records/Localization.h"
#include "platform/http/SharedNetwork.h"
#include "ui/widgets/Banner.h"
#include "workspace/views/WorkspaceFrameController.h"
#include "workspace/views/WorkspaceFrameView.h"

#include <QApplication>
#include <QByteArray>
#include <QEvent>
#include <QList>
#include <QPointer>
#include <QSocketNotifier>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace {

void say(const QByteArray& line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// Once told to watch: says what the message over a window reads once it first shows while the program waits for its
// work ("notice <window> <text>", its lines joined by " / ").
class NoticeWatch : public QObject {
public:
    explicit NoticeWatch(QObject* parent)
        : QObject(parent)
    {
        qApp->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->objectName() == QLatin1String("windDownNotice")) {
            auto* notice = qobject_cast<Banner*>(watched);
            if (notice && !m_covered.contains(notice->window())) {
                m_covered.append(notice->window());
                say("notice " + notice->window()->objectName().toUtf8() + ' '
                    + notice->text().replace(u'\n', QStringLiteral(" / ")).toUtf8());
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QList<QPointer<QWidget>> m_covered;
};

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
    const waysofending::Way* way = waysofending::named(argc > 1 ? argv[1] : "");
    if (!way) {
        std::fprintf(stderr, "EndingProbe: no way \"%s\"\n", argc > 1 ? argv[1] : "");
        return 3;
    }
    QuorvixApp quorvix(std::move(container));
    quorvix.endOnTerminationSignals();
    const QPointer<MainWindow> window = quorvix.openMainWindow();
    waysofending::prepare(*way, quorvix);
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
                waysofending::poll(&quorvix, [window, appId] {
                    auto* frame = window ? window->findChild<WorkspaceFrameView*>() : nullptr;
                    if (!frame || !frame->controller().app() || frame->controller().app()->ascId() != appId)
                        return false;
                    frame->controller().startRetryPush();
                    say("pushing " + appId.toUtf8());
                    return true;
                });
            } else if (line.startsWith("create ")) {
                const QList<QByteArray> words = line.split(' ');
                const QString appId = QString::fromUtf8(words.value(1));
                const QString version = QString::fromUtf8(words.value(2));
                root.openApp(root.context().fetchFirst<AppRecord>(field("ascId") == appId));
                waysofending::poll(&quorvix, [window, appId, version] {
                    auto* frame = window ? window->findChild<WorkspaceFrameView*>() : nullptr;
                    if (!frame || !frame->controller().app() || frame->controller().app()->ascId() != appId)
                        return false;
                    frame->controller().startCreateVersion(version);
                    say("creating " + appId.toUtf8());
                    return true;
                });
            } else if (line.startsWith("remove ")) {
                const QList<QByteArray> words = line.split(' ');
                AppRecord* app = root.context().fetchFirst<AppRecord>(field("ascId") == QString::fromUtf8(words.value(1)));
                Localization* locale = app ? app->localization(QString::fromUtf8(words.value(2))) : nullptr;
                if (locale) {
                    // Kept alive by its own run, as the sheet's is when the sheet goes.
                    auto removal = std::make_shared<LocaleRemoval>(root.context(), *app, *locale,
                                                                   ASCClient(http::sharedNetwork()));
                    removal->run();
                    say("removing " + words.value(1) + ' ' + words.value(2));
                }
            } else if (line == "watch") {
                new NoticeWatch(&quorvix);
                say("watching");
            } else if (line == "end") {
                waysofending::end(*way, quorvix, window);
            }
        }
    });
    // However long a busy machine takes to show it.
    waysofending::poll(&quorvix, [window] {
        if (!window || !window->windowHandle() || !window->windowHandle()->isExposed())
            return false;
        say("ready");
        return true;
    });
    return app.exec();
}
