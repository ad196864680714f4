#include "app/CommandLine.h"
#include "app/QuorvixApp.h"
#include "app/WindowBehaviour.h"
#include "model/ModelContainer.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char* argv[])
{
    QApplication::setApplicationName(QStringLiteral("Quorvix"));
    QApplication::setOrganizationName(QStringLiteral("Quorvix"));
    QApplication::setApplicationVersion(QStringLiteral(QUORVIX_VERSION));
    // Before QApplication, which needs a display.
    if (const std::optional<int> answered = commandline::answerBeforeStart(argc, argv))
        return *answered;

    QApplication app(argc, argv);
    if (const std::optional<int> refused = commandline::refuseUnknownOptions(QApplication::arguments()))
        return *refused;
    if (const std::optional<int> checked = commandline::answerAfterStart(QApplication::arguments()))
        return *checked;
    QApplication::setApplicationDisplayName(QStringLiteral("Quorvix"));
    windowbehaviour::install(app);
    // One id names the installed desktop entry and icon, so that desktops (Wayland's by this name) match the
    // windows to them; the icon comes from the installed theme.
    QGuiApplication::setDesktopFileName(QStringLiteral(QUORVIX_APP_ID));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral(QUORVIX_APP_ID)));

    // The program never runs without its store: when none can be opened it says why and ends.
    std::unique_ptr<ModelContainer> container = QuorvixApp::openStoreOrExplain();
    if (!container)
        return EXIT_FAILURE;

    QuorvixApp quorvix(std::move(container));
    quorvix.endOnTerminationSignals();
    quorvix.openMainWindow();
    return app.exec();
}
