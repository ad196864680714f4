#pragma once

#include "support/ClippedText.h"
#include "support/WindowWalk.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QColor>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringList>
#include <QWheelEvent>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

// Strips that scroll sideways with no scroll bar (a row of chips): they must say that they go on.
namespace testsupport {

namespace strip {

// Whether `area` is such a strip holding more than it shows: sideways it has somewhere to scroll, with no bar.
inline bool goesOn(const QAbstractScrollArea* area)
{
    const QScrollBar* bar = area->horizontalScrollBar();
    return area->isVisible() && !bar->isVisible() && bar->maximum() > bar->minimum()
           && area->verticalScrollBar()->maximum() <= area->verticalScrollBar()->minimum();
}

// The window's pixels down the column `x` (in the window) from `top` to `bottom`, on a shot that may hold more than
// one pixel to each of the window's (a screen drawn at 200 %).
inline QList<QColor> column(const QImage& shot, int x, int top, int bottom)
{
    const qreal ratio = shot.devicePixelRatio();
    QList<QColor> colours;
    for (int y = top; y <= bottom; ++y)
        colours.append(shot.pixelColor(QPoint(int(x * ratio), int(y * ratio))));
    return colours;
}

// The part of `widget` that `window` shows, in the window's coordinates: what every widget round it leaves of it.
inline QRect shownPart(const QWidget& widget, const QWidget& window)
{
    QRect part = widget.rect();
    const QWidget* inner = &widget;
    for (const QWidget* around = widget.parentWidget(); around; around = around->parentWidget()) {
        part = part.translated(inner->pos()) & around->rect();
        inner = around;
        if (around == &window)
            break;
    }
    return part;
}

// Whether two columns of pixels look alike.
inline bool alike(const QList<QColor>& a, const QList<QColor>& b)
{
    for (qsizetype i = 0; i < std::min(a.size(), b.size()); ++i) {
        if (std::max({std::abs(a[i].red() - b[i].red()), std::abs(a[i].green() - b[i].green()),
                      std::abs(a[i].blue() - b[i].blue())})
            > 6)
            return false;
    }
    return true;
}

} // namespace strip

// Every strip under `root` (in `window`) that scrolls sideways with no scroll bar and holds more than it shows: no item
// of it is wider than the strip shows; the wheel, turned as a mouse's turns, is the page's, and with Shift scrolls the
// strip; and at each edge it goes on past (its end at rest, its start once scrolled to its end) what it holds fades
// out into what it stands on, the column of pixels at the edge being the strip's own background, not an item cut
// sharp. Each strip is left at its start. One line for each problem.
inline QStringList unfadedStripEdges(QWidget& window, const QWidget& root)
{
    QStringList found;
    for (QAbstractScrollArea* area : root.findChildren<QAbstractScrollArea*>()) {
        auto* scroll = qobject_cast<QScrollArea*>(area);
        if (!scroll || !scroll->widget() || !strip::goesOn(area))
            continue;
        const QString where = clipped::where(area);
        QWidget* viewport = area->viewport();
        for (const QWidget* item : scroll->widget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (item->isVisible() && item->width() > viewport->width())
                found << QStringLiteral("%1: %2 is %3 px wide in a strip that shows %4")
                             .arg(where, clipped::where(item))
                             .arg(item->width())
                             .arg(viewport->width());
        }
        QScrollBar* bar = area->horizontalScrollBar();
        // What the window shows of the strip, which a page round it may hold partly out of view: only that can be
        // read off the window's pixels.
        const QRect whole(viewport->mapTo(&window, QPoint()), viewport->size());
        const QRect shown = strip::shownPart(*viewport, window);
        // The edge's column with the strip's content drawn, and without it: what the strip stands on.
        const auto edgeProblem = [&](int x, const char* edge) {
            if (shown.isEmpty() || x < shown.left() || x > shown.right())
                return;
            settle();
            const QImage with = window.grab().toImage();
            scroll->widget()->hide();
            settle();
            const QImage without = window.grab().toImage();
            scroll->widget()->show();
            settle();
            if (!strip::alike(strip::column(with, x, shown.top(), shown.bottom()),
                              strip::column(without, x, shown.top(), shown.bottom())))
                found << QStringLiteral("%1: what it holds is cut sharp at its %2, where it goes on").arg(where, edge);
        };
        bar->setValue(bar->minimum());
        edgeProblem(whole.right(), "end");
        // As a mouse's wheel turns over it: alone, it is the page's; with Shift, the strip's.
        const auto turn = [viewport](Qt::KeyboardModifiers modifiers) {
            QWheelEvent wheel(QPointF(viewport->rect().center()),
                              QPointF(viewport->mapToGlobal(viewport->rect().center())), QPoint(),
                              QPoint(0, -QWheelEvent::DefaultDeltasPerStep), Qt::NoButton, modifiers, Qt::NoScrollPhase,
                              false);
            QApplication::sendEvent(viewport, &wheel);
        };
        turn(Qt::NoModifier);
        if (bar->value() != bar->minimum())
            found << where + QStringLiteral(": the wheel alone scrolls it, not the page it stands in");
        bar->setValue(bar->minimum());
        turn(Qt::ShiftModifier);
        if (bar->value() == bar->minimum())
            found << where + QStringLiteral(": Shift and the wheel do not scroll it");
        bar->setValue(bar->maximum());
        edgeProblem(whole.left(), "start");
        bar->setValue(bar->minimum());
        settle();
    }
    return found;
}

} // namespace testsupport
