// Every window the running program can open, as the walk finds it, on the screens people have: a small laptop's
// 960×700, a laptop's 1366×768 drawn at 125 % and a 1920×1080 screen drawn at 200 % (960×540 as the program counts;
// the test runs once on each), with the main window filling the screen. Each sheet, prompt, popover, Settings on each
// of its tabs and the main window on each workspace lies inside the screen's available geometry, its window frame
// included, and asks no more than that room as its least size; every button of it shows whole where it stands (one
// on a page that scrolls counts as shown where the page is in view, as scrolling brings it there) and is not squeezed;
// and Tab brings every control of a sheet or of Settings into view. Sheets so when they open, and again once their
// work has filled them (the default button pressed and the answer in: a draft, a result, a next page).
#include "app/SheetWalk.h"
#include "support/ClippedText.h"
#include "support/FakeModelDrafts.h"
#include "support/FocusInSight.h"
#include "support/NetworkIdle.h"
#include "support/Shot.h"
#include "support/Wait.h"
#include "support/WindowWalk.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

QString said(const QRect& r)
{
    return QStringLiteral("%1,%2 %3×%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// Whether `widget` is the viewport of a scroll area: what it holds scrolls, and may lie outside it.
bool scrollsWhatItHolds(const QWidget* widget)
{
    const auto* area = qobject_cast<const QAbstractScrollArea*>(widget->parentWidget());
    return area && area->viewport() == widget;
}

// The widget that cuts `button` short in `window`: the innermost one round it that does not hold it whole. A page that
// scrolls stands for what it holds: it is the page that must show whole. None when the button shows whole.
const QWidget* cutterOf(const QWidget& button, const QWidget& window)
{
    QRect part = button.rect();
    const QWidget* inner = &button;
    for (const QWidget* around = button.parentWidget(); around; around = around->parentWidget()) {
        const QRect inAround = part.translated(inner->pos());
        if (scrollsWhatItHolds(around)) {
            part = around->rect();
        } else if (!around->rect().contains(inAround)) {
            return around;
        } else {
            part = inAround;
        }
        inner = around;
        if (around == &window)
            break;
    }
    return nullptr;
}

// The least size `window` asks for: what is set outright, and what its layout needs where nothing in it wraps (Qt
// measures what wraps at its narrowest, where a row of buttons stands as a column: how it fits at the width it has is
// seen by the buttons it cuts or squeezes).
QSize leastOf(const QWidget& window)
{
    const QLayout* layout = window.layout();
    const QSize laidOut = layout && !layout->hasHeightForWidth() ? layout->totalMinimumSize() : QSize();
    return laidOut.expandedTo(window.minimumSize());
}

// What is wrong with how `window` stands on its screen and shows its buttons, each line naming `when`; with
// `keyboard`, where Tab takes the focus too.
QStringList fitProblems(QWidget& window, const QString& when, bool keyboard = true)
{
    QStringList problems;
    const QRect area = window.screen()->availableGeometry();
    if (!area.contains(window.frameGeometry()))
        problems << QStringLiteral("%1: its frame at %2 leaves the screen's %3")
                        .arg(when, said(window.frameGeometry()), said(area));
    const QSize room = area.size().shrunkBy(window.windowHandle()->frameMargins());
    const QSize least = leastOf(window);
    if (least.width() > room.width() || least.height() > room.height())
        problems << QStringLiteral("%1: its least size %2×%3 is larger than the %4×%5 the screen leaves it")
                        .arg(when)
                        .arg(least.width())
                        .arg(least.height())
                        .arg(room.width())
                        .arg(room.height());
    for (const QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        // A field's own buttons (clearing it, say) are the field's to place.
        if (button->window() != &window || !button->isVisible()
            || qobject_cast<const QLineEdit*>(button->parentWidget()))
            continue;
        if (const QWidget* cutter = cutterOf(*button, window)) {
            problems << QStringLiteral("%1: %2 at %3 in the window is cut short by %4 at %5")
                            .arg(when, testsupport::clipped::where(button),
                                 said(QRect(button->mapTo(&window, QPoint()), button->size())),
                                 testsupport::clipped::where(cutter),
                                 said(QRect(cutter->mapTo(&window, QPoint()), cutter->size())));
        } else if (const int needs = std::min(button->minimumSizeHint().height(), button->maximumHeight());
                   button->height() < needs) {
            // (One held to a size of its own, an icon's, is not squeezed.)
            problems << QStringLiteral("%1: %2 is squeezed to %3 px of its %4")
                            .arg(when, testsupport::clipped::where(button))
                            .arg(button->height())
                            .arg(needs);
        }
    }
    if (keyboard) {
        for (const QString& problem : testsupport::focusOutOfSightProblems(window))
            problems << when + QStringLiteral(": ") + problem;
    }
    return problems;
}

// The button Return presses in `sheet`, shown and enabled: the one that does its work.
QPushButton* workButtonOf(QDialog& sheet)
{
    for (QPushButton* button : sheet.findChildren<QPushButton*>()) {
        if (button->window() == &sheet && button->isDefault() && button->isVisible() && button->isEnabled())
            return button;
    }
    return nullptr;
}

class EverySheetFitsTheScreenTest : public sheetwalk::SheetProgramTest {
public:
    void SetUp() override
    {
        sheetwalk::SheetProgramTest::SetUp();
        // A model that answers, so that a sheet that drafts shows its draft.
        fake::answerEveryPromptKind(openRouter);
        // The main window fills the screen, its frame inside it.
        const QMargins frame = window->windowHandle()->frameMargins();
        window->setGeometry(window->screen()->availableGeometry().marginsRemoved(frame));
        testsupport::settle();
    }

    // The screen, as the program counts it: "960x540".
    QString screenName() const
    {
        const QSize size = window->screen()->size();
        return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
    }
};

TEST_F(EverySheetFitsTheScreenTest, EveryWindowFitsTheScreenWithItsButtonsInView)
{
    QStringList faults;
    int sheets = 0;
    int worked = 0;
    QStringList looked;
    const auto look = [&](QWidget& shown, const QString& name) {
        looked << name;
        testsupport::shoot(&shown, QStringLiteral("window-%1-%2.png")
                                       .arg(screenName())
                                       .arg(looked.size(), 2, 10, QLatin1Char('0')));
        // The main window's and a popover's keyboard are walked elsewhere, the main window's at every size.
        const bool keyboard = &shown != window && shown.windowType() != Qt::Popup;
        for (const QString& problem : fitProblems(shown, QStringLiteral("as it shows"), keyboard))
            faults << name + QStringLiteral(": ") + problem;
    };
    const sheetwalk::Summary summary = sheetwalk::walkEverySheet(*this, [&](sheetwalk::Visit& visit) {
        ++sheets;
        testsupport::shoot(visit.sheet,
                           QStringLiteral("sheet-%1-%2.png").arg(screenName()).arg(sheets, 2, 10, QLatin1Char('0')));
        for (const QString& problem : fitProblems(*visit.sheet, QStringLiteral("as it opens")))
            faults << visit.name + QStringLiteral(": ") + problem;
        QPushButton* work = workButtonOf(*visit.sheet);
        if (!work)
            return;
        const QPointer<QDialog> sheet = visit.sheet;
        work->click();
        // Its answer in, and what that shows laid out.
        testsupport::waitUntil(testsupport::sharedNetworkIdle, std::chrono::seconds(10));
        sheetwalk::quiesce();
        testsupport::settle();
        if (!sheet || !sheet->isVisible())
            return;
        ++worked;
        testsupport::shoot(sheet, QStringLiteral("sheet-%1-%2-worked.png")
                                      .arg(screenName())
                                      .arg(sheets, 2, 10, QLatin1Char('0')));
        for (const QString& problem : fitProblems(*sheet, QStringLiteral("once its work is in")))
            faults << visit.name + QStringLiteral(": ") + problem;
    }, look);
    EXPECT_GE(sheets, 30);
    EXPECT_GE(worked, 3);
    // The main window on each workspace, Settings on each tab, and popovers.
    EXPECT_GE(looked.filter(QStringLiteral("Settings › ")).size(), 4) << looked.join(u'\n').toStdString();
    EXPECT_FALSE(summary.popovers.isEmpty());
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join(u'\n').toStdString();
}

} // namespace
