/*
 * Runs windowfit::fit over a table of screens, frames and wanted placements and compares the size
 * and position it returns. Both describe the window inside its frame, so the frame's margins come
 * off the available area before the window is placed. Where there is a position, windowfit::fits
 * has to agree that the result lies inside.
 */
#include "platform/system/WindowFit.h"

#include <gtest/gtest.h>

namespace {

struct FitCase {
    const char* name;
    QRect available;
    QMargins frame;
    WindowPlacement wanted;
    WindowPlacement expected;
};

// A 1280×800 laptop screen with a 27-pixel top panel, and a window manager's frame of a 25-pixel title bar and
// 1-pixel borders.
const QRect kLaptop(0, 27, 1280, 773);
const QMargins kFrame(1, 25, 1, 1);

// On the laptop the frame leaves 1280 - 2 = 1278 by 773 - 26 = 747. For a 900 by 600 window, x is
// at most 1280 - 1 - 900 = 379 and y at most 800 - 1 - 600 = 199, while the title bar keeps y at
// 27 + 25 = 52 or more.
const FitCase kCases[] = {
    {"the default size on a laptop shrinks by the frame and the panel", kLaptop, kFrame, {QSize(1280, 800), {}},
     {QSize(1278, 747), {}}},
    {"the default size on a wide screen is kept", QRect(0, 0, 1920, 1080), kFrame, {QSize(1280, 800), {}},
     {QSize(1280, 800), {}}},
    {"a stored place that fits is kept", kLaptop, kFrame, {QSize(900, 600), QPoint(200, 100)},
     {QSize(900, 600), QPoint(200, 100)}},
    {"a frame spilling over the bottom right moves in", kLaptop, kFrame, {QSize(900, 600), QPoint(600, 300)},
     {QSize(900, 600), QPoint(379, 199)}},
    {"a title bar above the panel moves down", kLaptop, kFrame, {QSize(900, 600), QPoint(10, 30)},
     {QSize(900, 600), QPoint(10, 52)}},
    {"a stored window too large for the screen shrinks and moves in", kLaptop, kFrame,
     {QSize(1900, 1000), QPoint(-50, 0)}, {QSize(1278, 747), QPoint(1, 52)}},
    {"a window restored to the whole screen inside its frame shrinks by the frame", QRect(0, 0, 1280, 800),
     QMargins(5, 29, 5, 5), {QSize(1280, 800), QPoint(5, 29)}, {QSize(1270, 766), QPoint(5, 29)}},
    {"the second screen's own area counts", QRect(1920, 0, 1280, 800), QMargins(), {QSize(1280, 800), QPoint(100, 0)},
     {QSize(1280, 800), QPoint(1920, 0)}},
    {"a frame not yet known counts as none", kLaptop, QMargins(), {QSize(1280, 800), {}}, {QSize(1280, 773), {}}},
    {"no screen keeps what was asked", QRect(), kFrame, {QSize(1280, 800), QPoint(5, 5)},
     {QSize(1280, 800), QPoint(5, 5)}},
};

TEST(WindowFitTest, KeepsTheWholeWindowInsideTheAvailableArea)
{
    for (const FitCase& c : kCases) {
        const WindowPlacement placed = windowfit::fit(c.available, c.frame, c.wanted);
        EXPECT_EQ(placed.size, c.expected.size) << c.name;
        EXPECT_EQ(placed.position, c.expected.position) << c.name;
        // A placement without a position has nothing to test here, and a null screen rectangle is
        // not valid and can hold no window.
        if (placed.position && c.available.isValid()) {
            EXPECT_TRUE(windowfit::fits(c.available, c.frame, QRect(*placed.position, placed.size))) << c.name;
        }
    }
}

} // namespace
