#include "app/QuorvixApp.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvix"));
    QApplication::setOrganizationName(QStringLiteral("Quorvix"));
    QApplication::setApplicationDisplayName(QStringLiteral("Quorvix"));
    QApplication::setApplicationVersion(QStringLiteral(QUORVIX_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("quorvix"));

    QuorvixApp quorvix;
    quorvix.openMainWindow();
    return app.exec();
}
