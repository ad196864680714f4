#pragma once

#include "support/AccessibilityProblems.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QList>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRect>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringList>
#include <QTest>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>

// Whether Tab walks a window in the order a person reads it.
namespace testsupport {

namespace taborder {

inline const QWidget* commonAncestor(const QWidget* a, const QWidget* b)
{
    for (const QWidget* w = a; w; w = w->parentWidget()) {
        if (w == b || w->isAncestorOf(b))
            return w;
    }
    return b->window();
}

// The child of `ancestor` that holds `widget` (the widget itself when `ancestor` is its parent).
inline const QWidget* branchOf(const QWidget* widget, const QWidget* ancestor)
{
    const QWidget* branch = widget;
    while (branch->parentWidget() && branch->parentWidget() != ancestor)
        branch = branch->parentWidget();
    return branch;
}

// Whether `next` is drawn before `from`, judged by the two parts of their closest common container that hold them:
// wholly above where the two share some width, or in the same row (their heights overlap by half the lower one) and
// wholly before in the reading direction. Parts side by side (panes, columns) are in no order by height, and where
// the parts of a scroll area's content are scrolled to says nothing: what compares is the area, or its content's
// parts.
inline bool drawnBefore(const QWidget* next, const QWidget* from)
{
    const QWidget* ancestor = commonAncestor(next, from);
    if (ancestor == next || ancestor == from)
        return false;  // one holds the other
    const QWidget* a = branchOf(from, ancestor);
    const QWidget* b = branchOf(next, ancestor);
    const QRect ra = a->geometry();
    const QRect rb = b->geometry();
    const bool shareWidth = rb.left() < ra.right() && ra.left() < rb.right();
    if (rb.bottom() < ra.top() && shareWidth)
        return true;
    const int overlap = std::min(ra.bottom(), rb.bottom()) - std::max(ra.top(), rb.top());
    if (overlap < std::min(ra.height(), rb.height()) / 2)
        return false;
    return ancestor->isRightToLeft() ? rb.left() > ra.right() : rb.right() < ra.left();
}

// Where `widget` is drawn in `window`, the content of a scroll area that scrolls counting as the outermost such area
// it is in. (Content that fits its area, a column that scrolls only on a short screen, is drawn where it stands.)
inline QRect placeIn(const QWidget* widget, const QWidget* window)
{
    const QWidget* shown = widget;
    for (const QWidget* w = widget->parentWidget(); w && w != window; w = w->parentWidget()) {
        if (const auto* area = qobject_cast<const QAbstractScrollArea*>(w->parentWidget());
            area && area->viewport() == w
            && (area->verticalScrollBar()->maximum() > 0 || area->horizontalScrollBar()->maximum() > 0)) {
            shown = area;
        }
    }
    return QRect(shown->mapTo(window, QPoint(0, 0)), shown->size());
}

// A text field that keeps Tab for itself, as a tab character.
inline bool takesTab(const QWidget* widget)
{
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
        return !plain->tabChangesFocus() && !plain->isReadOnly();
    if (const auto* rich = qobject_cast<const QTextEdit*>(widget))
        return !rich->tabChangesFocus() && !rich->isReadOnly();
    return false;
}

// Whether Tab has anywhere to go from `current` in `window`: another shown, enabled control it stops at.
inline bool hasOtherStop(const QWidget& window, const QWidget& current)
{
    for (const QWidget* w = current.nextInFocusChain(); w && w != &current; w = w->nextInFocusChain()) {
        if (w != &window && w->window() == &window && w->isVisible() && w->isEnabled()
            && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy())
            return true;
    }
    return false;
}

// Where a round of Tab in `window` starts: the control with the focus, pressing Tab first when nothing has it or
// when the window or a click gave it to a control Tab never comes back to. None when nothing takes the focus.
inline QWidget* firstStop(QWidget& window)
{
    if (!window.focusWidget())
        QTest::keyClick(&window, Qt::Key_Tab);
    QWidget* first = window.focusWidget();
    if (first && !(first->focusPolicy() & Qt::TabFocus)) {
        QTest::keyClick(first, Qt::Key_Tab);
        first = window.focusWidget();
    }
    return first;
}

} // namespace taborder

// Every place where Tab, pressed from control to control round `window` as it is shown now, goes against the order
// the window draws them in, one line each, naming both controls: a step to a control drawn above (where the two share
// some width) or before it in the same row. The step from the last control back to the first is the round's end, not
// a fault; the round is read from the control drawn topmost. Also a Tab that stays on a control (a text field that
// types it, a table that walks its cells) or leaves the window, and a list or table that Tab stops in more than once
// (at the rows' own controls, say). Side-by-side panes, whose tops need not line up, are not compared by height, and
// a scroll area's content compares with what is outside it as the area. With `part`, only the steps between the
// controls inside it count (a form in a window whose other panes are not under test).
inline QStringList tabOrderProblems(QWidget& window, const QWidget* part = nullptr)
{
    using namespace taborder;
    QStringList problems;
    QList<QPointer<QWidget>> stops;
    QWidget* first = firstStop(window);
    if (!first)
        return problems;  // nothing takes the focus
    stops.append(first);
    for (int presses = 0; presses < 2000; ++presses) {
        QWidget* current = window.focusWidget();
        if (takesTab(current)) {
            problems.append(QStringLiteral("Tab stays in %1, which takes it as a tab character")
                                .arg(accessibilitycheck::described(current)));
            return problems;
        }
        QTest::keyClick(current, Qt::Key_Tab);
        QCoreApplication::processEvents();
        QWidget* next = window.focusWidget();
        if (!next || next->window() != &window) {
            problems.append(
                QStringLiteral("Tab leaves the window from %1").arg(accessibilitycheck::described(current)));
            return problems;
        }
        if (next == current) {
            if (!hasOtherStop(window, *current))
                break;  // the window's one control: a prompt's OK, a search field over a list the keys move in
            // A table that walks its cells with Tab keeps it too: its cells are no stops of the window.
            const QString stays = qobject_cast<const QAbstractItemView*>(current)
                                      ? QStringLiteral("Tab stays in %1, moving from item to item")
                                      : QStringLiteral("Tab stays on %1");
            problems.append(stays.arg(accessibilitycheck::described(current)));
            return problems;
        }
        if (next == first)
            break;
        if (stops.contains(next)) {
            problems.append(QStringLiteral("Tab goes round from %1 without coming back to %2")
                                .arg(accessibilitycheck::described(next), accessibilitycheck::described(first)));
            return problems;
        }
        stops.append(next);
    }
    if (part) {
        stops.removeIf([part](const QPointer<QWidget>& stop) {
            return !stop || !(stop == part || part->isAncestorOf(stop));
        });
        if (stops.isEmpty())
            return problems;
    }
    // A list or a table is one stop, whatever its rows hold, its own controls or widgets of their own in each row:
    // the arrow keys move inside it, and Tab goes on past it in one press.
    for (const QAbstractItemView* list : window.findChildren<QAbstractItemView*>()) {
        if (!list->isVisible() || list->window() != &window)
            continue;
        const auto inside = std::count_if(stops.cbegin(), stops.cend(), [list](const QWidget* stop) {
            return stop && (stop == list || list->isAncestorOf(stop));
        });
        if (inside > 1) {
            problems.append(QStringLiteral("Tab stops %1 times in %2, which is one stop with the arrow keys inside")
                                .arg(inside)
                                .arg(accessibilitycheck::described(list)));
        }
    }
    // A page that scrolls is walked by its controls, and follows the focus to each; a stop of its own before them
    // is one press that shows nothing a person could act on.
    for (const QWidget* stop : std::as_const(stops)) {
        if (!qobject_cast<const QScrollArea*>(stop))
            continue;
        const bool holdsStops = std::any_of(stops.cbegin(), stops.cend(), [stop](const QWidget* other) {
            return other && other != stop && stop->isAncestorOf(other);
        });
        if (holdsStops) {
            problems.append(QStringLiteral("Tab stops at %1 itself as well as at the controls it scrolls")
                                .arg(accessibilitycheck::described(stop)));
        }
    }
    // The round, from the control drawn topmost (then first in the reading direction).
    // A scroll area comes before what it holds, wherever Tab has scrolled that to.
    const auto topmost = std::min_element(stops.cbegin(), stops.cend(), [&window](const QWidget* a, const QWidget* b) {
        if (a->isAncestorOf(b) || b->isAncestorOf(a))
            return a->isAncestorOf(b);
        const QRect pa = placeIn(a, &window);
        const QRect pb = placeIn(b, &window);
        if (pa.top() != pb.top())
            return pa.top() < pb.top();
        const QRect ia(a->mapTo(&window, QPoint(0, 0)), a->size());
        const QRect ib(b->mapTo(&window, QPoint(0, 0)), b->size());
        if (ia.top() != ib.top())
            return ia.top() < ib.top();
        return window.isRightToLeft() ? ia.right() > ib.right() : ia.left() < ib.left();
    });
    std::rotate(stops.begin(), stops.begin() + (topmost - stops.cbegin()), stops.end());
    for (qsizetype i = 0; i + 1 < stops.size(); ++i) {
        if (stops[i] && stops[i + 1] && drawnBefore(stops[i + 1], stops[i])) {
            problems.append(QStringLiteral("Tab goes from %1 back to %2, drawn before it")
                                .arg(accessibilitycheck::described(stops[i]),
                                     accessibilitycheck::described(stops[i + 1])));
        }
    }
    return problems;
}

} // namespace testsupport
