#include "ui/widgets/PopupPlacement.h"

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QFrame>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// A popup of 320×380 opened from a button anywhere on the screen: it hangs below the button, or above it where
// there is no room below, and lies inside the screen's available area, however near an edge the button is; it
// stays inside when it grows while open.
TEST(PopupPlacementTest, APopupOpensInsideTheScreenBesideItsButton)
{
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.show();
    const QRect area = window.screen()->availableGeometry();
    const QSize buttonSize(90, 24);
    const QList<QPoint> places{area.topLeft(),
                               QPoint(area.right() - 100, area.top() + 200),
                               QPoint(area.right() - buttonSize.width() + 1, area.top()),
                               QPoint(area.left(), area.bottom() - buttonSize.height() + 1),
                               QPoint(area.right() - buttonSize.width() + 1, area.bottom() - buttonSize.height() + 1),
                               area.center()};
    for (const QPoint& place : places) {
        const std::string where = std::to_string(place.x()) + "," + std::to_string(place.y());
        window.setGeometry(QRect(place, buttonSize));
        auto* popup = new QFrame(&window, Qt::Popup);
        popup->setAttribute(Qt::WA_DeleteOnClose);
        popup->setFixedSize(320, 380);
        const QRect button(window.mapToGlobal(QPoint(0, 0)), buttonSize);
        popupplacement::open(*popup, QStringLiteral("Versions"), button);
        ASSERT_TRUE(popup->isVisible()) << where;
        QCoreApplication::processEvents();  // where the platform has put the window it showed
        const QRect shown = popup->frameGeometry();
        EXPECT_TRUE(area.contains(shown)) << where;
        const bool roomBelow = button.bottom() + 1 + shown.height() <= area.bottom() + 1;
        if (roomBelow) {
            EXPECT_EQ(shown.top(), button.bottom() + 1) << where;
        } else {
            EXPECT_EQ(shown.bottom(), button.top() - 1) << where;
        }
        if (button.left() + shown.width() <= area.right() + 1) {
            EXPECT_EQ(shown.left(), button.left()) << where;
        }

        popup->setFixedSize(480, 460);
        QCoreApplication::processEvents();
        EXPECT_TRUE(area.contains(popup->frameGeometry())) << where << ", grown";
        popup->close();
    }
}

// A popover opens named by what it is and with the keyboard on its first control, never on the frame itself (which
// shows no ring and reads as nothing); Tab goes round its controls only.
TEST(PopupPlacementTest, APopupIsNamedAndOpensOnItsFirstControl)
{
    QWidget window;
    window.show();
    auto* popup = new QFrame(&window, Qt::Popup);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setFocusPolicy(Qt::StrongFocus);
    auto* column = new QVBoxLayout(popup);
    auto* first = new QPushButton(QStringLiteral("Done"), popup);
    auto* second = new QPushButton(QStringLiteral("Generate"), popup);
    column->addWidget(first);
    column->addWidget(second);
    popupplacement::openBelow(*popup, QStringLiteral("AI suggestions"), window);
    ASSERT_TRUE(popup->isVisible());
    EXPECT_EQ(QAccessible::queryAccessibleInterface(popup)->text(QAccessible::Name), QStringLiteral("AI suggestions"));
    EXPECT_EQ(QApplication::focusWidget(), first);
    QTest::keyClick(first, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), second);
    QTest::keyClick(second, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), first) << "Tab stopped on the popup itself";
    popup->close();
}

} // namespace
