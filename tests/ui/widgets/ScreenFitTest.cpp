// Windows of every kind on two screens side by side, a 1280×800 one and a smaller 1024×640 one to its right (the
// program runs on the offscreen platform with a file that describes both): each opens inside the screen it opens on,
// frame and all, with its least size within it, however large it asks to be; and a sheet is fitted when it opens and
// when it grows, never moved back from where its user put it.
#include "support/Wait.h"
#include "ui/content/DesktopChooser.h"
#include "ui/content/SheetPresenter.h"
#include "ui/widgets/PopupPlacement.h"
#include "ui/widgets/ScreenFit.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

namespace {

using testsupport::waitUntil;

// Asks for more than either screen has, as its size and as its least.
constexpr QSize kHuge{3000, 2000};

QString said(const QRect& r)
{
    return QStringLiteral("%1,%2 %3×%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

QDialog* hugeSheet()
{
    auto* sheet = new QDialog;
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, sheet);
    auto* layout = new QVBoxLayout(sheet);
    layout->addStretch(1);
    layout->addWidget(buttons);
    sheet->setMinimumSize(kHuge);
    sheet->resize(kHuge);
    return sheet;
}

// One kind of window, opened from `window` (a main window standing on the screen in question): the window it
// opened.
struct ScreenFitKind {
    const char* name;
    std::function<QWidget*(QWidget& window)> open;
};

const ScreenFitKind kScreenFitKinds[] = {
    {"a main window",
     [](QWidget& window) -> QWidget* {
         auto* other = new QMainWindow;
         other->setAttribute(Qt::WA_DeleteOnClose);
         other->setCentralWidget(new QWidget);
         other->centralWidget()->setMinimumSize(kHuge);
         other->resize(kHuge);
         other->move(window.pos());
         screenfit::hold(*other);
         other->show();
         return other;
     }},
    {"a window of its own",
     [](QWidget& window) -> QWidget* {
         auto* other = new QWidget(nullptr, Qt::Window);
         other->setAttribute(Qt::WA_DeleteOnClose);
         other->setMinimumSize(kHuge);
         other->move(window.pos());
         screenfit::hold(*other);
         other->show();
         return other;
     }},
    {"a sheet",
     [](QWidget& window) -> QWidget* {
         QDialog* sheet = hugeSheet();
         SheetPresenter::of(&window).present(sheet);
         return sheet;
     }},
    {"a prompt",
     [](QWidget& window) -> QWidget* {
         auto* prompt = new QMessageBox(QMessageBox::Question, QStringLiteral("Remove?"), QStringLiteral("Remove?"),
                                        QMessageBox::Yes | QMessageBox::No);
         prompt->setMinimumSize(kHuge);
         SheetPresenter::of(&window).present(prompt);
         return prompt;
     }},
    {"a chooser",
     [](QWidget& window) -> QWidget* {
         QDialog* chooser = hugeSheet();
         chooser->setParent(&window, Qt::Dialog);
         desktopchooser::open(chooser, &window, [] {});
         return chooser;
     }},
    {"a popover",
     [](QWidget& window) -> QWidget* {
         auto* popover = new QFrame(&window, Qt::Popup);
         popover->setAttribute(Qt::WA_DeleteOnClose);
         auto* layout = new QVBoxLayout(popover);
         layout->addWidget(new QPushButton(QStringLiteral("Use"), popover));
         popover->setMinimumSize(kHuge);
         popupplacement::openBelow(*popover, QStringLiteral("Versions"), window);
         return popover;
     }},
};

class ScreenFitTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(QGuiApplication::screens().size(), 2) << "the test's screen file describes two"; }

    // A window standing on `screen`, shown.
    void standOn(const QScreen* screen)
    {
        window.resize(500, 300);
        window.move(screen->availableGeometry().topLeft() + QPoint(60, 40));
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // A sheet of 400×300 presented over the window, shown.
    QDialog* smallSheet()
    {
        auto* sheet = new QDialog;
        auto* layout = new QVBoxLayout(sheet);
        layout->addWidget(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, sheet));
        sheet->resize(400, 300);
        SheetPresenter::of(&window).present(sheet);
        EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet));
        QCoreApplication::processEvents();
        return sheet;
    }

    static void settle()
    {
        for (int turn = 0; turn < 3; ++turn) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
    }

    QWidget window;
};

TEST_F(ScreenFitTest, EveryKindOfWindowOpensInsideTheScreenItOpensOn)
{
    for (const ScreenFitKind& kind : kScreenFitKinds) {
        for (const QScreen* screen : QGuiApplication::screens()) {
            standOn(screen);
            const QRect area = screen->availableGeometry();
            const QPointer<QWidget> opened = kind.open(window);
            ASSERT_TRUE(opened) << kind.name;
            ASSERT_TRUE(waitUntil([&] { return opened->isVisible(); })) << kind.name;
            settle();
            const QString where = QStringLiteral("%1 on %2").arg(QLatin1String(kind.name), screen->name());
            EXPECT_TRUE(area.contains(opened->frameGeometry()))
                << where.toStdString() << ": its frame at " << said(opened->frameGeometry()).toStdString()
                << " leaves " << said(area).toStdString();
            const QSize room = area.size().shrunkBy(opened->windowHandle()->frameMargins());
            EXPECT_TRUE(opened->minimumWidth() <= room.width() && opened->minimumHeight() <= room.height())
                << where.toStdString() << ": its least size " << opened->minimumWidth() << "×"
                << opened->minimumHeight() << " in a room of " << room.width() << "×" << room.height();
            opened->close();
            if (opened && opened->isVisible())
                qobject_cast<QDialog*>(opened.data())->reject();
            ASSERT_TRUE(waitUntil([&] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return !opened || !opened->isVisible();
            })) << where.toStdString();
        }
    }
}

// Dragged onto the other screen, or partly past an edge of it, a sheet stays where its user put it as its content
// changes; growing, it is held to the screen it stands on, and moved back only as far as its growth took it past an
// edge.
TEST_F(ScreenFitTest, ASheetStaysWhereItsUserPutItAndGrowsInsideTheScreenItStandsOn)
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    standOn(screens[0]);
    const QPointer<QDialog> sheet = smallSheet();
    ASSERT_TRUE(sheet);
    auto* layout = qobject_cast<QVBoxLayout*>(sheet->layout());
    const auto changeContent = [&](const QString& text) {
        layout->insertWidget(0, new QLabel(text, sheet));
        settle();
    };
    const QRect right = screens[1]->availableGeometry();

    const QPoint onTheOther = right.topLeft() + QPoint(300, 100);
    sheet->move(onTheOther);
    settle();
    changeContent(QStringLiteral("A line more"));
    EXPECT_EQ(sheet->pos(), onTheOther) << "moved from the other screen to " << sheet->x() << "," << sheet->y();

    // Past the bottom of the other screen, where no screen is, by a third of its height.
    const QPoint pastTheEdge(right.left() + 300, right.bottom() + 1 - 2 * sheet->frameGeometry().height() / 3);
    sheet->move(pastTheEdge);
    settle();
    changeContent(QStringLiteral("Another line"));
    EXPECT_EQ(sheet->pos(), pastTheEdge) << "moved from past the edge to " << sheet->x() << "," << sheet->y();

    // Its work makes it 100 px taller: moved up by as much, no further, and not sideways.
    const int pastBefore = sheet->frameGeometry().bottom() - right.bottom();
    sheet->setMinimumHeight(sheet->height() + 100);
    EXPECT_TRUE(waitUntil([&] { return sheet->frameGeometry().bottom() - right.bottom() <= pastBefore; }))
        << "its frame at " << said(sheet->frameGeometry()).toStdString() << " on " << said(right).toStdString();
    EXPECT_EQ(sheet->frameGeometry().bottom() - right.bottom(), pastBefore);
    EXPECT_EQ(sheet->x(), pastTheEdge.x());

    // It asks for more height than the screen it stands on has: as tall as that one, not sent back to the first,
    // and still as far past the edge as its user left it.
    sheet->setMinimumHeight(right.height() + 200);
    EXPECT_TRUE(waitUntil([&] { return sheet->frameGeometry().height() == right.height(); }))
        << "its frame at " << said(sheet->frameGeometry()).toStdString() << " on " << said(right).toStdString();
    EXPECT_EQ(sheet->frameGeometry().bottom() - right.bottom(), pastBefore);
    EXPECT_EQ(sheet->x(), pastTheEdge.x());
    sheet->reject();
}

} // namespace
