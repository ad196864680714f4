// A strip of chips that scrolls sideways, standing in a page that scrolls up and down: the wheel turned as a mouse
// turns it scrolls the page under the pointer, wherever the strip stands and however far it could still go; Shift and
// the wheel, or a sideways wheel, scroll the strip, and a sideways turn at its end leaves the page where it is.
#include "ui/widgets/SidewaysStrip.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWindow>

#include <qpa/qwindowsysteminterface.h>

#include <gtest/gtest.h>

namespace {

// A page three times the height it shows, with a strip of twenty chips far wider than it shows in its middle.
class SidewaysStripTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        page = new QScrollArea(&window);
        page->setWidgetResizable(true);
        auto* content = new QWidget;
        auto* column = new QVBoxLayout(content);
        column->addSpacing(400);
        strip = new QScrollArea(content);
        strip->setFrameShape(QFrame::NoFrame);
        strip->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        strip->setWidgetResizable(true);
        auto* chips = new QWidget;
        auto* row = new QHBoxLayout(chips);
        row->setContentsMargins(0, 0, 0, 0);
        for (int i = 0; i < 20; ++i)
            row->addWidget(new QPushButton(QStringLiteral("Chip number %1").arg(i), chips));
        strip->setWidget(chips);
        strip->setFixedHeight(chips->sizeHint().height());  // one row: it has nowhere to go up or down
        sidewaysstrip::setUp(*strip);
        column->addWidget(strip);
        column->addSpacing(400);
        page->setWidget(content);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(page);
        window.resize(360, 300);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        page->ensureWidgetVisible(strip);
        ASSERT_GT(stripBar()->maximum(), 0);
        ASSERT_EQ(strip->verticalScrollBar()->maximum(), 0);
        ASSERT_GT(pageBar()->maximum(), pageBar()->value());
        ASSERT_GT(pageBar()->value(), 0);
    }

    QScrollBar* pageBar() const { return page->verticalScrollBar(); }
    QScrollBar* stripBar() const { return strip->horizontalScrollBar(); }

    // One notch of a mouse's wheel over the middle of the strip, `delta` up or down, or sideways, as the window system
    // delivers it: to the chip under the pointer, and on to the widgets under it while none takes it.
    void turn(QPoint delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        const QPoint at = strip->viewport()->mapTo(&window, strip->viewport()->rect().center());
        ASSERT_TRUE(qobject_cast<QPushButton*>(window.childAt(at)));
        QWindowSystemInterface::handleWheelEvent(window.windowHandle(), QPointF(at), QPointF(window.mapToGlobal(at)),
                                                 QPoint(), delta, modifiers);
        QWindowSystemInterface::flushWindowSystemEvents();
    }

    const QPoint down{0, -QWheelEvent::DefaultDeltasPerStep};
    const QPoint right{-QWheelEvent::DefaultDeltasPerStep, 0};
    QWidget window;
    QScrollArea* page = nullptr;
    QScrollArea* strip = nullptr;
};

TEST_F(SidewaysStripTest, TheWheelScrollsThePageUnderTheStrip)
{
    const int pageBefore = pageBar()->value();
    turn(down);
    EXPECT_GT(pageBar()->value(), pageBefore);
    EXPECT_EQ(stripBar()->value(), 0);
    // Up again, past the strip's start: the page still follows.
    turn(-down);
    turn(-down);
    EXPECT_LT(pageBar()->value(), pageBefore);
    EXPECT_EQ(stripBar()->value(), 0);
}

TEST_F(SidewaysStripTest, ShiftAndTheWheelOrASidewaysWheelScrollTheStrip)
{
    const int pageBefore = pageBar()->value();
    turn(down, Qt::ShiftModifier);
    const int once = stripBar()->value();
    EXPECT_GT(once, 0);
    turn(-down, Qt::ShiftModifier);
    EXPECT_EQ(stripBar()->value(), 0);
    turn(right);
    EXPECT_GT(stripBar()->value(), 0);
    EXPECT_EQ(pageBar()->value(), pageBefore);

    // At the strip's end a sideways turn goes nowhere; the page stays where it is.
    stripBar()->setValue(stripBar()->maximum());
    turn(down, Qt::ShiftModifier);
    EXPECT_EQ(stripBar()->value(), stripBar()->maximum());
    EXPECT_EQ(pageBar()->value(), pageBefore);
}

} // namespace
