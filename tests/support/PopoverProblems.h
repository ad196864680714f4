#pragma once

#include "support/AccessibilityProblems.h"
#include "support/FocusRingProblems.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QLabel>
#include <QList>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QTextEdit>
#include <QWidget>

// Whether a person at the keyboard, or with a screen reader, can work a popover of the program (a popup opened from
// a button: a small form, a list to read).
namespace testsupport {

namespace popovercheck {

// A pane that only scrolls what it holds: holding the keyboard, it shows no ring and reads as a nameless filler,
// and nothing in it is reached.
inline bool isFiller(const QWidget* widget)
{
    return qobject_cast<const QAbstractScrollArea*>(widget) && !qobject_cast<const QAbstractItemView*>(widget)
        && !qobject_cast<const QTextEdit*>(widget) && !qobject_cast<const QPlainTextEdit*>(widget);
}

// The controls Tab stops at round `popover`, from the one that has the keyboard, in order; the focus is left where
// it was.
inline QList<QPointer<QWidget>> tabStops(QWidget& popover)
{
    QList<QPointer<QWidget>> stops;
    const QPointer<QWidget> start = popover.focusWidget();
    for (QWidget* current = start; current && current->window() == &popover && !stops.contains(current)
                                   && stops.size() < 500;
         current = popover.focusWidget()) {
        stops.append(current);
        QTest::keyClick(current, Qt::Key_Tab);
        QCoreApplication::processEvents();
    }
    if (start)
        start->setFocus(Qt::PopupFocusReason);
    return stops;
}

// Whether `control` is reached from `stops`: a stop itself, a part of one, or inside a list one of whose rows (or
// which itself) is a stop, where the arrow keys move.
inline bool reached(const QWidget* control, const QList<QPointer<QWidget>>& stops)
{
    for (const QPointer<QWidget>& stop : stops) {
        if (!stop)
            continue;
        if (stop == control || stop->isAncestorOf(control))
            return true;
        for (const QWidget* w = control->parentWidget(); w; w = w->parentWidget()) {
            if (qobject_cast<const QAbstractItemView*>(w) && (w == stop || w->isAncestorOf(stop)))
                return true;
        }
    }
    return false;
}

} // namespace popovercheck

// Everything wrong with how `popover` is worked, as it is shown now, one line each: what the accessibility checks
// find (accessibilityProblems: it is a named window the program lists, each control named); the keyboard starting
// on nothing, on the popover itself or on a pane that only scrolls what it holds, rather than on a control; a Tab
// stop that is such a pane; a control that draws itself the same with the focus as without it (focusRingProblems);
// and a control a person works (a button, a field, a list) that neither Tab nor, inside a list, the arrow keys reach.
// A popover still loading what it shows may have no control yet: look once it has one.
inline QStringList popoverProblems(QWidget& popover)
{
    using accessibilitycheck::described;
    QStringList problems = accessibilityProblems(popover);
    QWidget* focus = popover.focusWidget();
    if (!focus || focus == &popover || !focus->isVisible())
        problems.append(QStringLiteral("%1 opens with the keyboard on no control of its own").arg(described(&popover)));
    else if (popovercheck::isFiller(focus))
        problems.append(QStringLiteral("%1 opens with the keyboard on %2, a pane that only scrolls what it holds")
                            .arg(described(&popover), described(focus)));
    const QList<QPointer<QWidget>> stops = popovercheck::tabStops(popover);
    for (const QPointer<QWidget>& stop : stops) {
        if (stop && stop != focus && popovercheck::isFiller(stop))
            problems.append(QStringLiteral("Tab stops at %1, a pane that only scrolls what it holds").arg(described(stop)));
    }
    // A text shown to read (one the pointer may select) is read where it stands; only what is worked must be reached.
    for (const QWidget* control : popover.findChildren<QWidget*>()) {
        if (control->window() != &popover || !control->isVisible() || !control->isEnabled()
            || !accessibilitycheck::isControl(control) || popovercheck::isFiller(control)
            || qobject_cast<const QLabel*>(control))
            continue;
        if (!popovercheck::reached(control, stops))
            problems.append(QStringLiteral("%1 is reached neither by Tab nor by the arrow keys").arg(described(control)));
    }
    problems.append(focusRingProblems(popover));
    return problems;
}

} // namespace testsupport
