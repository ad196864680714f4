/*
 * Shows a main window by itself and checks its title and opening size.
 */
#include "app/MainWindow.h"

#include <gtest/gtest.h>

namespace {

TEST(MainWindowTest, OpensAtItsDefaultSizeWithTheProgramTitle)
{
    MainWindow window;
    window.show();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Quorvix"));
    // size() leaves out the window manager's frame.
    EXPECT_EQ(window.size(), QSize(1280, 800));
}

} // namespace
