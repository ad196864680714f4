#pragma once

#include "support/AccessibilityProblems.h"

#include <QCoreApplication>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QWidget>

// Whether a person at the keyboard sees where Tab went.
namespace testsupport {

// Every control that Tab reaches round `window` as it is shown now and that draws itself the same with the keyboard
// focus as without it, one line each, naming it. Each control is drawn while it has the focus, and again once the
// focus has gone on to a control outside it (a pane that holds the next control would show that one's ring). A
// control that the round takes apart (a row built again) is not looked at again.
inline QStringList focusRingProblems(QWidget& window)
{
    QStringList problems;
    // Focus from the keyboard, as the ring shows for that alone.
    QWidget* start = window.focusWidget() ? window.focusWidget() : &window;
    QTest::keyClick(start, Qt::Key_Tab);
    QCoreApplication::processEvents();
    QList<QPointer<QWidget>> stops;
    QList<QImage> focused;
    for (QWidget* current = window.focusWidget(); current && current->window() == &window && !stops.contains(current)
                                                  && stops.size() < 500;
         current = window.focusWidget()) {
        stops.append(current);
        focused.append(current->grab().toImage());
        QTest::keyClick(current, Qt::Key_Tab);
        QCoreApplication::processEvents();
        if (window.focusWidget() == current)
            break;  // the tab order's own check says so
    }
    // Two passes, as the control the round ends on holds the focus during the first.
    for (int pass = 0; pass < 2; ++pass) {
        QWidget* focus = window.focusWidget();
        for (qsizetype i = 0; i < stops.size(); ++i) {
            if (!stops[i] || focused[i].isNull() || focus == stops[i] || stops[i]->isAncestorOf(focus))
                continue;
            if (stops[i]->grab().toImage() == focused[i]) {
                problems.append(QStringLiteral("%1 looks the same with the keyboard focus as without it")
                                    .arg(accessibilitycheck::described(stops[i])));
            }
            focused[i] = QImage();
        }
        if (!focus)
            break;
        QTest::keyClick(focus, Qt::Key_Tab);
        QCoreApplication::processEvents();
    }
    return problems;
}

} // namespace testsupport
