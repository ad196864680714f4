#pragma once

#include "support/AccessibilityProblems.h"
#include "support/ClippedText.h"
#include "support/TabOrderProblems.h"

#include <QCoreApplication>
#include <QPoint>
#include <QRect>
#include <QSet>
#include <QStringList>
#include <QTest>
#include <QWidget>

// Whether the control Tab gives the focus to is where a person can see it.
namespace testsupport {

namespace insight {

// The room `widget` is shown in, in its window's coordinates: what every widget it is inside leaves of it (a scroll
// area's viewport, a pane, the window itself).
inline QRect room(const QWidget& widget)
{
    const QWidget* window = widget.window();
    QRect shown(QPoint(0, 0), window->size());
    for (const QWidget* a = widget.parentWidget(); a && a != window; a = a->parentWidget())
        shown &= QRect(a->mapTo(window, QPoint(0, 0)), a->size());
    return shown;
}

// The innermost widget `widget` is inside that does not hold `whole` (its rectangle in the window): the one that hides
// part of it. The window itself when none does.
inline const QWidget* hiddenBy(const QWidget& widget, const QRect& whole)
{
    const QWidget* window = widget.window();
    for (const QWidget* a = widget.parentWidget(); a && a != window; a = a->parentWidget()) {
        if (!QRect(a->mapTo(window, QPoint(0, 0)), a->size()).contains(whole))
            return a;
    }
    return window;
}

// Why a person cannot see `widget`, which has the focus; empty when it shows whole, or, when it is larger than the
// room it is shown in, when it shows at all.
inline QString outOfSight(const QWidget& widget)
{
    const QRect whole(widget.mapTo(widget.window(), QPoint(0, 0)), widget.size());
    const QRect around = room(widget);
    const QRect seen = whole & around;
    const bool fits = whole.width() <= around.width() && whole.height() <= around.height();
    if (fits ? seen == whole : !seen.isEmpty())
        return QString();
    return QStringLiteral("Tab takes the focus to %1 out of sight: it stands at %2,%3 (%4×%5) where %6 shows %7,%8 "
                          "to %9,%10 of it")
        .arg(accessibilitycheck::described(&widget))
        .arg(whole.x())
        .arg(whole.y())
        .arg(whole.width())
        .arg(whole.height())
        .arg(clipped::where(hiddenBy(widget, whole)))
        .arg(around.left())
        .arg(around.top())
        .arg(around.right() + 1)
        .arg(around.bottom() + 1);
}

} // namespace insight

// Every control that Tab, pressed round `window` twice as it is shown now, gives the focus to where it is not in
// sight, or not whole: above or below the part of a scrolled page or list that shows, past an edge of its pane or of
// the window. Twice, as a page scrolled on the first round stays scrolled when Tab comes back into it from outside.
// One line for each such control.
inline QStringList focusOutOfSightProblems(QWidget& window)
{
    QStringList problems;
    QWidget* first = taborder::firstStop(window);
    if (!first)
        return problems;
    QSet<QString> named;
    int rounds = 0;
    for (int presses = 0; rounds < 2 && presses < 1000; ++presses) {
        QWidget* current = window.focusWidget();
        QTest::keyClick(current, Qt::Key_Tab);
        QCoreApplication::processEvents();
        QWidget* next = window.focusWidget();
        if (!next || next->window() != &window || next == current)
            break;  // the tab order's own check says why
        const QString problem = insight::outOfSight(*next);
        if (!problem.isEmpty() && !named.contains(accessibilitycheck::described(next))) {
            named.insert(accessibilitycheck::described(next));
            problems.append(problem);
        }
        if (next == first)
            ++rounds;
    }
    return problems;
}

} // namespace testsupport
