#include "keywords/views/KeywordTableAccessible.h"
#include "support/LoopbackOnly.h"
#include "support/TempHome.h"
#include "ui/content/SheetKeyboard.h"
#include "ui/widgets/Accessibility.h"
#include "ui/widgets/FocusRingStyle.h"
#include "ui/widgets/ToolTipFit.h"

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
    QApplication::setStyle(new FocusRingStyle);  // widgets under test draw as the program's windows do
    tooltipfit::install(app);  // and show their tooltips as the program does
    keywordtableaccessible::install();  // and read to assistive tools as they do
    accessibility::install();
    sheetkeyboard::install(app);  // and their sheets take the keyboard as the program's do
    testsupport::TempHome processHome;
    testsupport::refuseOtherHosts();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
