#pragma once

#include "support/ClippedText.h"
#include "support/ElidedText.h"
#include "support/ShownText.h"
#include "support/ToolTips.h"

#include <QLabel>
#include <QRect>
#include <QStringList>
#include <QWidget>

// Finding names cut where they show without saying so. A text from outside, a store's app name say, may be far
// longer than the room it is given: shown in a label, it must end in "…" where it is cut, and what the pointer
// rests on must show it whole.
namespace testsupport {

namespace cut {

// The part of `widget`, in its own coordinates, that the widgets it stands in leave in view (a scroll area's
// viewport, a popup's edge), up to its window.
inline QRect inView(const QWidget* widget)
{
    QRect part = widget->rect();
    for (const QWidget* w = widget->parentWidget(); w; w = w->parentWidget()) {
        part &= QRect(-widget->mapTo(w, QPoint()), w->size());
        if (w->isWindow())
            break;
    }
    return part;
}

// The tooltip shown when the pointer rests on `widget`: the pointer passes through a widget that takes no mouse
// events, and a widget without a tooltip shows that of the nearest widget it stands in.
inline QString toolTipFor(const QWidget* widget)
{
    const QWidget* pointed = widget;
    for (const QWidget* w = widget; w && !w->isWindow(); w = w->parentWidget()) {
        if (w->testAttribute(Qt::WA_TransparentForMouseEvents))
            pointed = w->parentWidget();
    }
    for (const QWidget* w = pointed; w; w = w->parentWidget()) {
        if (!w->toolTip().isEmpty())
            return apptest::shownToolTip(w->toolTip());
        if (w->isWindow())
            break;
    }
    return {};
}

} // namespace cut

// Every label shown under `root` whose plain text is cut without a "…": painted past what is in view of it, or
// shown only in part; and every one shortened with "…" whose whole text no tooltip shows. One line each: where it
// is, what is wrong and the beginning of its text.
inline QStringList cutTexts(QWidget* root)
{
    QStringList found;
    for (QLabel* label : root->findChildren<QLabel*>()) {
        // Only plain text is painted as it is written.
        if (!label->isVisible() || label->text().isEmpty() || label->textFormat() == Qt::RichText
            || label->textFormat() == Qt::MarkdownText
            || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text())))
            continue;
        const QRect view = cut::inView(label);
        if (view.isEmpty())
            continue;
        const QString whole = apptest::withoutIsolates(label->text());
        QString painted;
        QString problem;
        for (const elided::PaintedLine& line : elided::paintedLines(label)) {
            painted += line.text;
            if (line.left < view.left() - 1 || line.left + line.width > view.right() + 2)
                problem = QStringLiteral("runs past its edge (%1 px of text in %2 px in view)")
                              .arg(int(line.width))
                              .arg(view.width());
        }
        painted = apptest::withoutIsolates(painted);
        if (problem.isEmpty() && !showsWholeOrBeginning(painted, whole))
            problem = QStringLiteral("shows \"%1\" with no \u2026").arg(painted.left(40));
        if (problem.isEmpty() && withoutSpaces(painted) != withoutSpaces(whole)
            && !withoutSpaces(apptest::withoutIsolates(cut::toolTipFor(label))).contains(withoutSpaces(whole)))
            problem = QStringLiteral("is shortened but no tooltip shows it whole");
        if (!problem.isEmpty())
            found << QStringLiteral("%1 %2: %3").arg(clipped::where(label), problem, whole.left(40));
    }
    return found;
}

} // namespace testsupport
