// A real window manager's round trip: xfwm4 on a 1280×800 screen (tests/app/with-window-manager starts both).
// A main window that asks for the whole screen at its first showing, its frame not yet known, is maximised by
// the manager, which keeps the size asked for to restore the window to. Restored, by the title bar or by the
// program, the window fits the available area with its frame, as at its first showing.
#include "app/MainWindow.h"
#include "app/QuorvixApp.h"
#include "app/RunningAppTest.h"
#include "support/Wait.h"

#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QWindow>

#include <gtest/gtest.h>

#include <chrono>
#include <iostream>
#include <ostream>
#include <string>

namespace {

using testsupport::waitFor;

// The figures the manager's frame gives the window: client size and place, frame margins, frame size.
QString shown(const MainWindow* window)
{
    const QMargins frame = window->windowHandle()->frameMargins();
    const QRect outer = window->frameGeometry();
    const QRect available = window->screen()->availableGeometry();
    return QStringLiteral("a %1x%2 client at %3,%4 inside a %5/%6/%7/%8 frame: %9x%10 at %11,%12, on %13x%14")
        .arg(window->width()).arg(window->height()).arg(window->geometry().x()).arg(window->geometry().y())
        .arg(frame.left()).arg(frame.right()).arg(frame.top()).arg(frame.bottom())
        .arg(outer.width()).arg(outer.height()).arg(outer.x()).arg(outer.y())
        .arg(available.width()).arg(available.height());
}

bool framedAndMaximised(const MainWindow* window)
{
    return window->isMaximized() && !window->windowHandle()->frameMargins().isNull();
}

bool fits(const MainWindow* window)
{
    return window->screen()->availableGeometry().contains(window->frameGeometry());
}

struct Restore {
    const char* name;
    const char* testName;
    // Restores the maximised window; false when the tool it needs is missing.
    bool (*run)(MainWindow* window);
};

void PrintTo(const Restore& restore, std::ostream* out)
{
    *out << restore.name;
}

// What a person does: a double click on the title bar, which the manager answers with the size it kept.
bool doubleClickTitleBar(MainWindow* window)
{
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    if (xdotool.isEmpty())
        return false;
    const QRect outer = window->frameGeometry();
    const QPoint titleBar(outer.x() + outer.width() / 3, outer.y() + window->windowHandle()->frameMargins().top() / 2);
    // A busy machine may space the two clicks wider than a double click: then they were two clicks, and the
    // double click is tried again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        QProcess::execute(xdotool, {QStringLiteral("mousemove"), QString::number(titleBar.x()),
                                    QString::number(titleBar.y()), QStringLiteral("click"),
                                    QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
                                    QStringLiteral("60"), QStringLiteral("1")});
        if (testsupport::waitUntil([&] { return !window->isMaximized(); }, std::chrono::seconds(5)))
            break;
    }
    return true;
}

bool showNormal(MainWindow* window)
{
    window->showNormal();
    return true;
}

class MaximisedWindowTest : public RunningAppTest, public ::testing::WithParamInterface<Restore> {
protected:
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs a window manager: runs through tests/app/with-window-manager, as ctest runs it";
        RunningAppTest::SetUp();
    }
};

TEST_P(MaximisedWindowTest, ARestoredWindowFitsTheScreenWithItsFrame)
{
    MainWindow* window = app->openMainWindow();
    const auto seen = [&] { return shown(window); };
    ASSERT_TRUE(waitFor("the window manager to maximise the window", [&] { return framedAndMaximised(window); }, seen));
    ASSERT_TRUE(fits(window)) << "maximised: " << shown(window).toStdString();

    const QRect maximised = window->geometry();
    if (!GetParam().run(window))
        GTEST_SKIP() << "xdotool is not installed";
    // The program's own request changes the state at once, before the manager has given the window its size.
    ASSERT_TRUE(waitFor("the window to be restored",
                        [&] { return !window->isMaximized() && window->geometry() != maximised; }, seen));
    EXPECT_TRUE(waitFor("the restored window to fit the available area", [&] { return fits(window); }, seen,
                        std::chrono::seconds(10)));
    // The figures, for whoever reads the log of a run under a real window manager.
    std::cout << "restored by " << GetParam().name << ": " << shown(window).toStdString() << '\n';
}

INSTANTIATE_TEST_SUITE_P(Restores, MaximisedWindowTest,
                         ::testing::Values(Restore{"a double click on the title bar", "TitleBarDoubleClick",
                                                   doubleClickTitleBar},
                                           Restore{"the program", "ShowNormal", showNormal}),
                         [](const ::testing::TestParamInfo<Restore>& info) { return std::string(info.param.testName); });

} // namespace
