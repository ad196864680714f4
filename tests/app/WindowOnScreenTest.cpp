// The main windows and Settings open inside the available area of the screen, their frames included, and what the
// first start asks for fits in them. The program runs on a 1280×800 screen, where the default window and its frame do
// not fit, on a 1920×1080 one, where they do, and on a laptop's 1366×768 drawn at 125 % and a 1920×1080 screen drawn at
// 200 % (960×540 as the program counts), where neither would at its old least size.
#include "app/MainWindow.h"
#include "app/QuorvixApp.h"
#include "app/RunningAppTest.h"
#include "app/SettingsWindow.h"
#include "model/ModelContainer.h"
#include "onboarding/views/OnboardingView.h"
#include "platform/update/UpdaterController.h"
#include "support/AccessibilityProblems.h"
#include "support/Click.h"
#include "support/Shot.h"
#include "support/TabOrderProblems.h"
#include "support/TempHome.h"
#include "support/WindowWalk.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <gtest/gtest.h>

#include <chrono>

namespace {

class WindowOnScreenTest : public RunningAppTest {
protected:
    // Inside the available area, frame included, at the default size wherever that fits, and no larger than the
    // available area at its least: what its content needs beyond that scrolls.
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
        const QSize least = window->layout()->totalMinimumSize();
        EXPECT_TRUE(least.width() <= room.width() && least.height() <= room.height())
            << which << ": its least size " << least.width() << "x" << least.height() << " in a room of "
            << room.width() << "x" << room.height();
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

// Settings opens inside the screen too, at its default size wherever that fits, its least size within the room.
TEST_F(WindowOnScreenTest, SettingsFitsTheScreen)
{
    app->openMainWindow();
    app->openSettings();
    QWidget* settings = app->settingsWindow();
    ASSERT_TRUE(settings && QTest::qWaitForWindowExposed(settings));
    testsupport::settle();
    const QRect available = settings->screen()->availableGeometry();
    const QSize room = available.size().shrunkBy(settings->windowHandle()->frameMargins());
    EXPECT_TRUE(available.contains(settings->frameGeometry()))
        << settings->frameGeometry().width() << "x" << settings->frameGeometry().height() << "+"
        << settings->frameGeometry().x() << "+" << settings->frameGeometry().y() << " on " << available.width() << "x"
        << available.height();
    EXPECT_EQ(settings->size(), SettingsWindow::kDefaultSize.boundedTo(room));
    EXPECT_TRUE(settings->minimumSizeHint().width() <= room.width()
                && settings->minimumSizeHint().height() <= room.height());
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

// A new user's first start: the window opens on the onboarding, they choose the App Store, and the form shows its
// save button without any scrolling (on the laptop screen too), reads to a screen reader, and takes Tab in the
// order it is drawn: from "Key ID" on to "Issuer ID", where the next thing typed belongs.
TEST_F(WindowOnScreenTest, TheFirstStartFormShowsItsSaveButtonAndTabsInTheOrderItIsDrawn)
{
    MainWindow* window = app->openMainWindow();
    testsupport::settle();
    auto* onboarding = window->findChild<OnboardingView*>(QStringLiteral("onboardingView"));
    ASSERT_NE(onboarding, nullptr);
    ASSERT_TRUE(testsupport::click(onboarding->findChild<QPushButton*>(QStringLiteral("pickAppStoreButton"))));
    testsupport::settle();

    testsupport::shoot(window, QStringLiteral("first-start-app-store-form.png"));
    auto* save = onboarding->findChild<QPushButton*>(QStringLiteral("saveASCButton"));
    ASSERT_NE(save, nullptr);
    ASSERT_TRUE(save->isVisible());
    auto* scroll = onboarding->findChild<QAbstractScrollArea*>(QStringLiteral("onboardingScroll"));
    const QRect shown = scroll->viewport()->rect();
    const QRect button(save->mapTo(scroll->viewport(), QPoint(0, 0)), save->size());
    EXPECT_TRUE(shown.contains(button)) << "the save button at " << button.y() << ".." << button.bottom()
                                        << " of a view " << shown.height() << " high, in a window "
                                        << window->width() << "x" << window->height();

    auto* keyId = onboarding->findChild<QLineEdit*>(QStringLiteral("keyIdField"));
    keyId->setFocus();
    QTest::keyClick(keyId, Qt::Key_Tab);
    EXPECT_EQ(window->focusWidget(), onboarding->findChild<QLineEdit*>(QStringLiteral("issuerIdField")));
    EXPECT_EQ(testsupport::tabOrderProblems(*window, onboarding), QStringList());
    EXPECT_EQ(testsupport::accessibilityProblems(*onboarding), QStringList());
}

} // namespace
