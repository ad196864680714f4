#pragma once

#include "support/ClippedText.h"
#include "support/ElidedText.h"
#include "support/StripEdges.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QList>
#include <QRect>
#include <QScrollBar>
#include <QStringList>
#include <QTableView>
#include <QWidget>

#include <algorithm>

namespace testsupport {

namespace cut {

inline QString span(const QRect& r)
{
    return QStringLiteral("%1–%2").arg(r.left()).arg(r.right() + 1);
}

// Whether `widget` is the viewport of a strip that scrolls sideways with no bar (a row of chips): what it holds goes
// on past its sides, where its edges fade (unfadedStripEdges checks that).
inline bool stripViewport(const QWidget* widget)
{
    const auto* area = qobject_cast<const QAbstractScrollArea*>(widget->parentWidget());
    return area && area->viewport() == widget && strip::goesOn(area);
}

// The first widget between `widget` and `root` (`root` included) whose sides cut `widget` off: its left or right
// edge stands inside the control's. Inside a scroll area the content may run past the viewport's foot, never past
// its sides, but in a strip that scrolls sideways.
inline const QWidget* cutterOf(const QWidget* widget, const QWidget* root)
{
    const QRect own(widget->mapTo(root, QPoint()), widget->size());
    for (const QWidget* a = widget->parentWidget(); a; a = a->parentWidget()) {
        const QRect room(a->mapTo(root, QPoint()), a->size());
        if (stripViewport(a))
            return nullptr;  // the strip's to scroll to
        if (own.left() < room.left() || own.right() > room.right())
            return a;
        if (a == root)
            break;
    }
    return nullptr;
}

// A table whose columns, titled in its header, outnumber its width scrolls them sideways under their titles: that
// is a table's own way to show its columns, not a pane of the window running out of room.
inline bool scrollsItsColumns(const QAbstractScrollArea* area)
{
    const auto* table = qobject_cast<const QTableView*>(area);
    return table && table->horizontalHeader()->isVisible();
}

// Whether `label` paints its text shortened with "…": a text that says it goes on is not cut off, and whether it
// also shows itself whole elsewhere is for the checks of shortened texts.
inline bool endsInEllipsis(QWidget* label)
{
    const QList<elided::PaintedLine> lines = elided::paintedLines(label);
    return std::any_of(lines.cbegin(), lines.cend(),
                       [](const elided::PaintedLine& line) { return line.text.trimmed().endsWith(u'…'); });
}

} // namespace cut

// The shown controls under `root` that do not fit their room, each as "<class>/<object names>: <why>": a scroll
// area that scrolls sideways (a table's columns under their titles aside), a control a parent or `root` cuts off at
// a side (not again for what lies inside one already named), a button narrower than its title, a label or picker
// whose text runs out of its room with no "…" and no tooltip to show it whole.
inline QStringList cutControls(const QWidget* root)
{
    QStringList found;
    QList<const QWidget*> named;
    const auto within = [&named](const QWidget* widget) {
        for (const QWidget* w : named) {
            if (w->isAncestorOf(widget))
                return true;
        }
        return false;
    };
    for (const QWidget* widget : root->findChildren<QWidget*>()) {
        if (!widget->isVisible() || widget->isWindow() || widget->width() <= 0 || within(widget))
            continue;
        const QString where = clipped::where(widget);
        if (const auto* area = qobject_cast<const QAbstractScrollArea*>(widget);
            area && area->horizontalScrollBar()->isVisible() && !cut::scrollsItsColumns(area)) {
            found << where + QStringLiteral(": scrolls sideways");
            named << widget;
            continue;
        }
        if (const QWidget* cutter = cut::cutterOf(widget, root)) {
            found << where + QStringLiteral(": %1 cut off by %2 %3")
                                 .arg(cut::span(QRect(widget->mapTo(root, QPoint()), widget->size())),
                                      clipped::where(cutter),
                                      cut::span(QRect(cutter->mapTo(root, QPoint()), cutter->size())));
            named << widget;
            continue;
        }
        // A button's tooltip says what it does, not its title: only the whole title in it excuses a cut one.
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget);
            button && clipped::buttonIsCut(button) && !button->toolTip().contains(button->text())) {
            found << where + QStringLiteral(": \"%1\" in %2 px").arg(button->text()).arg(button->width());
            continue;
        }
        if (!widget->toolTip().isEmpty())
            continue;
        if (const auto* label = qobject_cast<const QLabel*>(widget);
            label && clipped::labelIsCut(label) && !cut::endsInEllipsis(const_cast<QLabel*>(label)))
            found << where + QStringLiteral(": \"%1\" cut").arg(label->text());
        else if (const auto* combo = qobject_cast<const QComboBox*>(widget); combo && clipped::comboIsCut(combo))
            found << where + QStringLiteral(": \"%1\" cut").arg(combo->currentText());
    }
    return found;
}

} // namespace testsupport
