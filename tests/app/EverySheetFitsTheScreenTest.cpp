// Every sheet the running program can open, as the walk finds it, on a small laptop's 960×700 screen with the main
// window filling it: the sheet lies inside the screen's available geometry, its window frame included; every button
// of it shows whole where it stands (one on a page that scrolls counts as shown where the page is in view, as
// scrolling brings it there); and Tab brings every control it reaches into view. So when it opens, and again once its
// work has filled it (its default button pressed and the answer in: a draft, a result, a next page).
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
#include <QPushButton>
#include <QScreen>

#include <gtest/gtest.h>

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

// The widget that cuts `button` short in `sheet`: the innermost one round it that does not hold it whole. A page that
// scrolls stands for what it holds: it is the page that must show whole. None when the button shows whole.
const QWidget* cutterOf(const QWidget& button, const QWidget& sheet)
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
        if (around == &sheet)
            break;
    }
    return nullptr;
}

// What is wrong with how `sheet` stands on its screen and shows its buttons, each line naming `when`.
QStringList fitProblems(QDialog& sheet, const QString& when)
{
    QStringList problems;
    const QRect area = sheet.screen()->availableGeometry();
    if (!area.contains(sheet.frameGeometry()))
        problems << QStringLiteral("%1: its frame at %2 leaves the screen's %3")
                        .arg(when, said(sheet.frameGeometry()), said(area));
    for (const QAbstractButton* button : sheet.findChildren<QAbstractButton*>()) {
        // A field's own buttons (clearing it, say) are the field's to place.
        if (button->window() != &sheet || !button->isVisible()
            || qobject_cast<const QLineEdit*>(button->parentWidget()))
            continue;
        if (const QWidget* cutter = cutterOf(*button, sheet)) {
            problems << QStringLiteral("%1: %2 at %3 in the sheet is cut short by %4 at %5")
                            .arg(when, testsupport::clipped::where(button),
                                 said(QRect(button->mapTo(&sheet, QPoint()), button->size())),
                                 testsupport::clipped::where(cutter),
                                 said(QRect(cutter->mapTo(&sheet, QPoint()), cutter->size())));
        } else if (button->height() < button->minimumSizeHint().height()) {
            problems << QStringLiteral("%1: %2 is squeezed to %3 px of its %4")
                            .arg(when, testsupport::clipped::where(button))
                            .arg(button->height())
                            .arg(button->minimumSizeHint().height());
        }
    }
    for (const QString& problem : testsupport::focusOutOfSightProblems(sheet))
        problems << when + QStringLiteral(": ") + problem;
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
    }
    QSize windowSize() const override { return QSize(960, 700); }
};

TEST_F(EverySheetFitsTheScreenTest, EverySheetFitsTheScreenWithItsButtonsInView)
{
    QStringList faults;
    int sheets = 0;
    int worked = 0;
    sheetwalk::walkEverySheet(*this, [&](sheetwalk::Visit& visit) {
        ++sheets;
        testsupport::shoot(visit.sheet, QStringLiteral("sheet-960x700-%1.png").arg(sheets, 2, 10, QLatin1Char('0')));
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
        testsupport::shoot(sheet, QStringLiteral("sheet-960x700-%1-worked.png").arg(sheets, 2, 10, QLatin1Char('0')));
        for (const QString& problem : fitProblems(*sheet, QStringLiteral("once its work is in")))
            faults << visit.name + QStringLiteral(": ") + problem;
    });
    EXPECT_GE(sheets, 30);
    EXPECT_GE(worked, 3);
    EXPECT_TRUE(faults.isEmpty()) << faults.size() << " faults:\n" << faults.join(u'\n').toStdString();
}

} // namespace
