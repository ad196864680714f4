#include "app/WindowBehaviour.h"
#include "support/LoopbackOnly.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quorvix"));
    QApplication::setOrganizationName(QStringLiteral("Quorvix"));
    // Layouts that choose a form by width must not depend on which fonts the machine happens to have: fontconfig's
    // "sans-serif" changes as font packages are installed. DejaVu Sans comes with the dependencies everywhere.
    QFont font = QApplication::font();
    font.setFamily(QStringLiteral("DejaVu Sans"));
    QApplication::setFont(font);
    windowbehaviour::install(app);  // widgets under test draw, read and take keys as the program's windows do
    testsupport::TempHome processHome;
    testsupport::refuseOtherHosts();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
