#include "app/MainWindow.h"
#include "model/ModelContainer.h"
#include "model/StoreError.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvix"));
    QApplication::setOrganizationName(QStringLiteral("Quorvix"));
    QApplication::setApplicationDisplayName(QStringLiteral("Quorvix"));
    QGuiApplication::setDesktopFileName(QStringLiteral("quorvix"));

    // The program never runs without its store: when none can be opened it says why and ends.
    std::unique_ptr<ModelContainer> container;
    try {
        container = makeModelContainer();
    } catch (const StoreError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Quorvix"), e.description(), QMessageBox::Ok);
        QObject::connect(&box, &QMessageBox::finished, &app, &QApplication::quit);
        box.show();
        app.exec();
        return EXIT_FAILURE;
    }

    MainWindow window;
    window.show();
    return app.exec();
}
