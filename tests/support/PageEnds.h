#pragma once

#include "support/ClippedText.h"
#include "support/WindowWalk.h"

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace testsupport {

// Every page under `root` (a scroll area whose content is taller than it shows) scrolled to its end, once the window
// has settled there: the content ends at its last part (a card, a row), not a stretch of nothing below it. One line
// for each page that shows more than a margin's room of nothing under its lowest shown part. Each page is left at
// its end.
inline QStringList emptyPageEnds(const QWidget& root)
{
    // A column's own margin and a panel's padding under its last line (40 under a setup card or an empty state).
    constexpr int kMargin = 64;
    QStringList found;
    // Held by guards: settling lets the program lay out and make parts of a page anew, and a page or its content may
    // be gone by the time it is looked at.
    QList<QPointer<QScrollArea>> pages;
    for (QScrollArea* page : root.findChildren<QScrollArea*>())
        pages.append(page);
    for (const QPointer<QScrollArea>& page : std::as_const(pages)) {
        if (!page || !page->isVisible() || !page->widget() || page->verticalScrollBar()->maximum() <= 0)
            continue;
        page->verticalScrollBar()->setValue(page->verticalScrollBar()->maximum());
        settle();
        if (!page)
            continue;
        page->verticalScrollBar()->setValue(page->verticalScrollBar()->maximum());
        const QWidget* content = page->widget();
        if (!content)
            continue;
        // The lowest part that shows something: a widget that holds no other shown widget.
        int lowest = 0;
        for (const QWidget* part : content->findChildren<QWidget*>()) {
            if (part->isWindow() || !part->isVisibleTo(content))
                continue;
            const QList<QWidget*> inner = part->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
            const bool holdsShown = std::any_of(inner.cbegin(), inner.cend(),
                                                [](const QWidget* w) { return !w->isWindow() && w->isVisible(); });
            if (!holdsShown)
                lowest = std::max(lowest, part->mapTo(content, QPoint(0, part->height())).y());
        }
        const int nothing = content->height() - lowest;
        if (nothing > kMargin)
            found << QStringLiteral("%1 scrolled to its end shows %2 px of nothing under its last part, in a %3 px "
                                    "view")
                         .arg(clipped::where(page))
                         .arg(nothing)
                         .arg(page->viewport()->height());
    }
    return found;
}

} // namespace testsupport
