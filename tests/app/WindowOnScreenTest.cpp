// The main windows open inside the available area of the screen, their frames included. The program runs on a
// 1280×800 screen, where the default window and its frame do not fit, and on a 1920×1080 one, where they do.
#include "app/MainWindow.h"
#include "app/QuorvixApp.h"
#include "app/RunningAppTest.h"
#include "model/ModelContainer.h"
#include "platform/update/UpdaterController.h"
#include "support/TempHome.h"
#include "support/WindowWalk.h"

#include <QAction>
#include <QScreen>

#include <gtest/gtest.h>

#include <chrono>

namespace {

class WindowOnScreenTest : public RunningAppTest {
protected:
    // Inside the available area, frame included, and at the default size wherever that fits.
    static void expectFitted(const MainWindow* window, const char* which)
    {
        const QRect available = window->screen()->availableGeometry();
        const QRect frame = window->frameGeometry();
        const QString shown = QStringLiteral("%1x%2+%3+%4 on %5x%6")
                                  .arg(frame.width()).arg(frame.height()).arg(frame.x()).arg(frame.y())
                                  .arg(available.width()).arg(available.height());
        ASSERT_GT(frame.width(), window->width()) << which << ": the offscreen platform frames its windows";
        EXPECT_TRUE(available.contains(frame)) << which << ": the frame is " << shown.toStdString();
        const QSize room = available.size().shrunkBy(window->windowHandle()->frameMargins());
        EXPECT_EQ(window->size(), MainWindow::kDefaultSize.boundedTo(room)) << which << ": " << shown.toStdString();
    }
};

TEST_F(WindowOnScreenTest, TheFirstWindowAndANewWindowFitTheScreen)
{
    MainWindow* first = app->openMainWindow();
    testsupport::settle();
    expectFitted(first, "the first window");
    first->findChild<QAction*>(QStringLiteral("newWindowAction"))->trigger();
    ASSERT_EQ(app->mainWindows().size(), 2);
    testsupport::settle();
    expectFitted(app->mainWindows().last(), "the new window");
}

// Once open, the window is where its user puts it.
TEST_F(WindowOnScreenTest, AWindowThatFitsKeepsItsSizeAndPlace)
{
    MainWindow* window = app->openMainWindow();
    testsupport::settle();
    const QRect available = window->screen()->availableGeometry();
    const QRect placed(available.topLeft() + QPoint(40, 60), QSize(1000, 680));
    window->setGeometry(placed);
    testsupport::settle();
    EXPECT_EQ(window->geometry(), placed);
}

// A window manager that maximised a window because it asked for the whole screen at its first showing keeps that
// size to restore it to: larger than the screen once the frame is counted. Restored, the window fits again.
TEST_F(WindowOnScreenTest, ARestoredWindowFitsTheScreen)
{
    MainWindow* window = app->openMainWindow();
    testsupport::settle();
    const QRect available = window->screen()->availableGeometry();
    const QMargins frame = window->windowHandle()->frameMargins();
    window->setGeometry(QRect(available.topLeft() + QPoint(frame.left(), frame.top()), available.size()));
    testsupport::settle();
    ASSERT_FALSE(available.contains(window->frameGeometry()));  // what the manager would give back
    window->showMaximized();
    ASSERT_TRUE(testsupport::waitUntil([&] { return window->isMaximized(); }));

    window->showNormal();
    const auto shown = [&] {
        const QRect outer = window->frameGeometry();
        return QStringLiteral("a %1x%2 client in a %3x%4 frame at %5,%6")
            .arg(window->width()).arg(window->height()).arg(outer.width()).arg(outer.height())
            .arg(outer.x()).arg(outer.y()).toStdString();
    };
    EXPECT_TRUE(testsupport::waitUntil([&] { return available.contains(window->frameGeometry()); },
                                       std::chrono::seconds(10)))
        << "restored to " << shown();
    EXPECT_EQ(window->size(), available.size().shrunkBy(frame)) << "restored to " << shown();
}

} // namespace
