#include "ui/widgets/PopupPlacement.h"

#include <QCoreApplication>
#include <QFrame>
#include <QPushButton>
#include <QScreen>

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
        popupplacement::open(*popup, button);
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

} // namespace
