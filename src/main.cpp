#include "app/QuorvixApp.h"
#include "model/ModelContainer.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvix"));
    QApplication::setOrganizationName(QStringLiteral("Quorvix"));
    QApplication::setApplicationDisplayName(QStringLiteral("Quorvix"));
    QApplication::setApplicationVersion(QStringLiteral(QUORVIX_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("quorvix"));

    // The program never runs without its store: when none can be opened it says why and ends.
    std::unique_ptr<ModelContainer> container = QuorvixApp::openStoreOrExplain();
    if (!container)
        return EXIT_FAILURE;

    QuorvixApp quorvix(std::move(container));
    quorvix.endOnTerminationSignals();
    quorvix.openMainWindow();
    return app.exec();
}
