// Windows of every kind on two screens side by side, a 1280×800 one and a smaller 1024×640 one to its right (the
// program runs on the offscreen platform with a file that describes both): each opens inside the screen it opens on,
// frame and all, with its least size within it, however large it asks to be; and a sheet is fitted when it opens and
// when it grows, never moved back from where its user put it.
#include "support/Wait.h"
#include "ui/content/DesktopChooser.h"
#include "ui/content/SheetPresenter.h"
#include "ui/widgets/ErrorLine.h"
#include "ui/widgets/PopupPlacement.h"
#include "ui/widgets/ScreenFit.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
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

// Made smaller than its content asks by its user (its own least size lets them), a sheet keeps the size they gave it
// as its content changes without growing; when its content grows, it grows by as much, not back to all it asks.
TEST_F(ScreenFitTest, ASheetItsUserMadeSmallerGrowsOnlyByWhatItsContentGrows)
{
    standOn(QGuiApplication::screens()[0]);
    auto* sheet = new QDialog;
    const QPointer<QDialog> shown(sheet);
    sheet->setMinimumSize(300, 120);
    auto* layout = new QVBoxLayout(sheet);
    auto* status = new QLabel(QStringLiteral("Nothing checked yet"), sheet);
    layout->addWidget(status);
    for (int row = 0; row < 6; ++row)
        layout->addWidget(new QLabel(QStringLiteral("A row of the form"), sheet));
    layout->addWidget(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, sheet));
    sheet->resize(420, 400);
    SheetPresenter::of(&window).present(sheet);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    settle();
    const auto needed = [&] { return layout->totalMinimumSize().height(); };
    ASSERT_GT(needed(), 160) << "the sheet's content asks for more than its user leaves it";

    sheet->resize(420, 160);  // its user's drag
    settle();
    ASSERT_EQ(sheet->height(), 160);

    // A change that asks for no more room.
    status->setText(QStringLiteral("Checked just now"));
    settle();
    EXPECT_EQ(sheet->height(), 160) << "it grew back to " << sheet->height() << " for content that asks " << needed();
    EXPECT_EQ(sheet->width(), 420);

    // A line more: taller by the line's room, the rest of the squeeze its user chose kept.
    const int before = needed();
    layout->insertWidget(1, new QLabel(QStringLiteral("One more row"), sheet));
    settle();
    const int grown = needed() - before;
    ASSERT_GT(grown, 0);
    EXPECT_TRUE(waitUntil([&] { return sheet->height() == 160 + grown; }))
        << "it is " << sheet->height() << " tall, its content growing by " << grown << " from 160";
    EXPECT_EQ(sheet->width(), 420);
    sheet->reject();
    EXPECT_TRUE(waitUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return shown.isNull();
    }));
}

// Partly past the bottom of the screen where its user left it, a sheet that grows again and again, by a line of its
// own or by its failure's message, is moved back each time by what that growth took past the edge, no further.
TEST_F(ScreenFitTest, ASheetPartlyPastTheBottomIsMovedBackByEachGrowthAlone)
{
    const QScreen* screen = QGuiApplication::screens()[0];
    standOn(screen);
    const QRect area = screen->availableGeometry();
    auto* sheet = new QDialog;
    const QPointer<QDialog> shown(sheet);
    sheet->setMinimumSize(440, 120);  // a sheet's own least size, as every sheet has
    auto* layout = new QVBoxLayout(sheet);
    layout->addWidget(new QLabel(QStringLiteral("Create a version"), sheet));
    auto* failure = new ErrorLine(sheet);
    failure->hide();
    layout->addWidget(failure);
    layout->addStretch(1);
    layout->addWidget(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, sheet));
    SheetPresenter::of(&window).present(sheet);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sheet));
    settle();

    const QPoint pastTheEdge(area.left() + 200, area.bottom() + 1 - sheet->frameGeometry().height() / 2);
    sheet->move(pastTheEdge);
    settle();
    ASSERT_EQ(sheet->pos(), pastTheEdge);
    const int past = sheet->frameGeometry().bottom() - area.bottom();
    ASSERT_GT(past, 0);

    const auto aLine = [&] {
        layout->insertWidget(1, new QLabel(QStringLiteral("A paragraph more\n").repeated(8).trimmed(), sheet));
    };
    const auto aFailure = [&](int words) {
        failure->setText(QStringLiteral("HTTP 409: ") + QStringLiteral("version 1.1 already exists ").repeated(words));
        failure->show();
    };
    const struct {
        const char* growth;
        std::function<void()> make;
    } growths[] = {
        {"a line", aLine},
        {"a failure", [&] { aFailure(1); }},
        {"another line", aLine},
        {"a longer failure", [&] { aFailure(12); }},
        {"a line again", aLine},
    };
    for (const auto& g : growths) {
        SCOPED_TRACE(g.growth);
        const int height = sheet->frameGeometry().height();
        g.make();
        ASSERT_TRUE(waitUntil([&] { return sheet->frameGeometry().height() > height; }))
            << "it did not grow from " << height << " needing " << layout->totalMinimumSize().height() << " least "
            << sheet->minimumHeight() << " at " << said(sheet->frameGeometry()).toStdString();
        settle();
        EXPECT_EQ(sheet->frameGeometry().bottom() - area.bottom(), past)
            << "its frame at " << said(sheet->frameGeometry()).toStdString() << " on " << said(area).toStdString();
        EXPECT_EQ(sheet->x(), pastTheEdge.x());
    }
    sheet->reject();
    EXPECT_TRUE(waitUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return shown.isNull();
    }));
}

} // namespace
