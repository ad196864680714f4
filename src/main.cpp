#include "app/MainWindow.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvix"));
    QApplication::setOrganizationName(QStringLiteral("Quorvix"));
    QApplication::setApplicationDisplayName(QStringLiteral("Quorvix"));
    QGuiApplication::setDesktopFileName(QStringLiteral("quorvix"));

    MainWindow window;
    window.show();
    return app.exec();
}
