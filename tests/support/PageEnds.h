#pragma once

#include "support/ClippedText.h"
#include "support/WindowWalk.h"

#include <QList>
#include <QPoint>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <algorithm>

namespace testsupport {

// Every page under `root` (a scroll area whose content is taller than it shows) scrolled to its end, once the window
// has settled there: the content ends at its last part (a card, a row), not a stretch of nothing below it. One line
// for each page that shows more than a margin's room of nothing under its lowest shown part. Each page is left at
// its end.
//
// The pages are looked at with the program at rest, where scrolling may make a list's rows as they come into view
// but nothing makes a page anew: a page, or the content it scrolls, deleted or replaced meanwhile is a view rebuilt at
// rest (it loses the reader's place and focus, and flickers), and a line of its own, naming the view as it was.
inline QStringList emptyPageEnds(const QWidget& root)
{
    // A column's own margin and a panel's padding under its last line (40 under a setup card or an empty state).
    constexpr int kMargin = 64;
    QStringList found;
    settle();
    struct Page {
        QPointer<QScrollArea> area;
        QPointer<QWidget> content;
        QString name;
        bool rebuilt = false;
    };
    // Held by guards, so that a page or content gone by the time it is looked at is told, not touched.
    QList<Page> pages;
    for (QScrollArea* area : root.findChildren<QScrollArea*>())
        pages.append({area, area->widget(), clipped::where(area)});
    const auto findRebuilt = [&] {
        for (Page& page : pages) {
            if (page.rebuilt)
                continue;
            if (!page.area)
                found << QStringLiteral("%1 was deleted while the program was at rest").arg(page.name);
            else if (page.area->widget() != page.content)
                found << QStringLiteral("%1 had its content made anew while the program was at rest").arg(page.name);
            page.rebuilt = !page.area || page.area->widget() != page.content;
        }
    };
    for (qsizetype i = 0; i < pages.size(); ++i) {
        const Page& page = pages.at(i);
        findRebuilt();
        if (page.rebuilt || !page.area->isVisible() || !page.content || page.area->verticalScrollBar()->maximum() <= 0)
            continue;
        page.area->verticalScrollBar()->setValue(page.area->verticalScrollBar()->maximum());
        settle();
        findRebuilt();
        if (page.rebuilt)
            continue;
        page.area->verticalScrollBar()->setValue(page.area->verticalScrollBar()->maximum());
        const QWidget* content = page.content;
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
                         .arg(page.name)
                         .arg(nothing)
                         .arg(page.area->viewport()->height());
    }
    return found;
}

} // namespace testsupport
