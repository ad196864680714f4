#pragma once

#include "support/FocusInSight.h"

#include <QAbstractScrollArea>
#include <QPlainTextEdit>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QTextEdit>
#include <QWidget>

// Whether the caret of a multi-line field is where a person typing in it can see it.
namespace testsupport {

// The caret of `field` in its viewport's coordinates; null for a widget that is not a multi-line field.
inline QRect caretRect(const QAbstractScrollArea& field)
{
    if (const auto* plain = qobject_cast<const QPlainTextEdit*>(&field))
        return plain->cursorRect();
    if (const auto* rich = qobject_cast<const QTextEdit*>(&field))
        return rich->cursorRect();
    return QRect();
}

// Why a person cannot see the caret of `field`: empty when it shows whole in what the field's viewport, and every
// widget the field is inside (the pages it stands in, its pane, the window), leave in view.
inline QString caretOutOfSight(const QAbstractScrollArea& field)
{
    const QWidget* viewport = field.viewport();
    const QWidget* window = field.window();
    const QRect caret = caretRect(field);
    const QRect shown = caret.translated(viewport->mapTo(window, QPoint(0, 0)));
    const QRect around = insight::room(*viewport) & QRect(viewport->mapTo(window, QPoint(0, 0)), viewport->size());
    if (around.contains(shown))
        return QString();
    return QStringLiteral("the caret stands at %1,%2 (%3 px high) where %4 shows %5,%6 to %7,%8 of the window")
        .arg(shown.x())
        .arg(shown.y())
        .arg(shown.height())
        .arg(clipped::where(insight::hiddenBy(*viewport, shown)))
        .arg(around.left())
        .arg(around.top())
        .arg(around.right() + 1)
        .arg(around.bottom() + 1);
}

} // namespace testsupport
