#pragma once

#include "support/ClippedText.h"

#include <QAbstractScrollArea>
#include <QHeaderView>
#include <QPoint>
#include <QRect>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringList>
#include <QTableView>
#include <QWidget>

// How the pages of a window scroll: only up and down, and never a page inside another that scrolls the same way.
namespace testsupport {

namespace pagescroll {

// A row of chips that scrolls sideways with no bar and fades where it goes on (sidewaysstrip::setUp marks it).
inline bool isStrip(const QAbstractScrollArea& area)
{
    return area.findChild<QObject*>(QStringLiteral("sidewaysStrip"), Qt::FindDirectChildrenOnly) != nullptr;
}

// A table whose columns, titled in its header, scroll sideways under their titles: a table's own way.
inline bool scrollsItsColumns(const QAbstractScrollArea& area)
{
    const auto* table = qobject_cast<const QTableView*>(&area);
    return table && table->horizontalHeader()->isVisible();
}

inline bool scrollsDown(const QAbstractScrollArea& area)
{
    return area.isVisible() && area.verticalScrollBar()->maximum() > area.verticalScrollBar()->minimum();
}

} // namespace pagescroll

// Every shown scroll area under `root` that scrolls sideways, with a bar or without one (what it holds then cut at its
// side): one line each. A strip of chips and a table's titled columns go sideways by design.
inline QStringList sidewaysScrolls(const QWidget& root)
{
    QStringList found;
    for (const QAbstractScrollArea* area : root.findChildren<QAbstractScrollArea*>()) {
        if (!area->isVisible() || pagescroll::isStrip(*area) || pagescroll::scrollsItsColumns(*area))
            continue;
        const QScrollBar* bar = area->horizontalScrollBar();
        if (bar->isVisible() || bar->maximum() > bar->minimum())
            found << QStringLiteral("%1, %2 px wide, scrolls %3 px sideways%4")
                         .arg(clipped::where(area))
                         .arg(area->width())
                         .arg(bar->maximum() - bar->minimum())
                         .arg(bar->isVisible() ? QStringLiteral(" with a bar") : QString());
    }
    return found;
}

// Every shown page under `root` (a scroll area holding one widget) that scrolls up and down inside another scroll area
// that does so too: one line each.
inline QStringList pagesInScrollingPages(const QWidget& root)
{
    QStringList found;
    for (const QScrollArea* page : root.findChildren<QScrollArea*>()) {
        if (!pagescroll::scrollsDown(*page))
            continue;
        for (const QWidget* around = page->parentWidget(); around && around != &root; around = around->parentWidget()) {
            const auto* outer = qobject_cast<const QAbstractScrollArea*>(around);
            if (outer && pagescroll::scrollsDown(*outer)) {
                found << QStringLiteral("%1 scrolls up and down inside %2, which scrolls so too")
                             .arg(clipped::where(page), clipped::where(outer));
                break;
            }
        }
    }
    return found;
}

// The part of `widget` its window shows, in the window's coordinates: what every widget round it leaves of it.
inline QRect shownPart(const QWidget& widget)
{
    QRect part = widget.rect();
    const QWidget* inner = &widget;
    for (const QWidget* around = widget.parentWidget(); around; around = around->parentWidget()) {
        part = part.translated(inner->pos()) & around->rect();
        inner = around;
        if (around->isWindow())
            break;
    }
    return part;
}

} // namespace testsupport
