#pragma once

#include "support/ClippedText.h"
#include "support/ElidedText.h"
#include "support/ShownText.h"
#include "support/ToolTips.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QTextEdit>
#include <QStringList>
#include <QWidget>

#include <functional>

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

// How much of the beginning of a known whole text marks a line as showing it: enough letters that no other text
// shares them, and few enough that a text cut in its middle still shows them.
inline constexpr qsizetype kQuotedHead = 12;

// What shows on screen of `text` for comparing with what was painted: no isolates, no spaces, no line breaks.
inline QString compared(const QString& text)
{
    return withoutSpaces(apptest::withoutIsolates(text));
}

// The item view whose rows `widget` paints (its viewport), if it is one.
inline QAbstractItemView* viewOf(QWidget* widget)
{
    auto* view = qobject_cast<QAbstractItemView*>(widget->parentWidget());
    return view && view->viewport() == widget ? view : nullptr;
}

// Whether `widget` is a field that scrolls the text typed into it (or a part of one).
inline bool editsText(const QWidget* widget)
{
    for (const QWidget* w = widget; w && !w->isWindow(); w = w->parentWidget()) {
        if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w)
            || qobject_cast<const QTextEdit*>(w) || qobject_cast<const QPlainTextEdit*>(w))
            return true;
    }
    return false;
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

// Where one of `wholes`, texts from outside known whole (an app's name of 300 letters), shows under `root` cut short,
// whoever cut it: a label given a shortened text, a row its delegate paints, a prompt's sentence. Each line that
// shows its beginning but not the rest (what a widget or a row paints, read across its lines) must be one that the
// pointer, resting on it, shows whole in a tooltip; and no accessible name or description of the tree under `root`
// may hold the text cut, since a screen reader has no tooltip to hover. One line each: where, and what is wrong.
inline QStringList quotedCut(QWidget* root, const QStringList& wholes)
{
    QStringList found;
    QList<QPointer<QWidget>> widgets{root};
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        if (!widget->isWindow())
            widgets.append(widget);
    }
    for (const QPointer<QWidget>& widget : std::as_const(widgets)) {
        if (!widget || !widget->isVisible() || widget->width() <= 0 || cut::inView(widget).isEmpty())
            continue;
        QAbstractItemView* view = cut::viewOf(widget);
        // A list's rows are read one by one: two rows do not make one name whole.
        QMap<QPersistentModelIndex, QList<elided::PaintedLine>> parts;
        for (const elided::PaintedLine& line : elided::paintedLines(widget)) {
            const QPoint at(int(line.left) + 2, int(line.baseline) - 2);
            parts[view ? QPersistentModelIndex(view->indexAt(at)) : QPersistentModelIndex()].append(line);
        }
        for (auto part = parts.cbegin(); part != parts.cend(); ++part) {
            QString painted;
            for (const elided::PaintedLine& line : *part)
                painted += line.text;
            painted = cut::compared(painted);
            for (const QString& whole : wholes) {
                const QString all = cut::compared(whole);
                const QString head = all.left(cut::kQuotedHead);
                if (!painted.contains(head))
                    continue;
                // Shown whole or cut, it shows inside what is in view of its widget: a text run past the window's
                // edge is lost. A field scrolls what is typed into it.
                const QRect room = cut::inView(widget);
                for (const elided::PaintedLine& line : *part) {
                    if (cut::editsText(widget) || !cut::compared(line.text).contains(head.left(cut::kQuotedHead / 2)))
                        continue;
                    if (line.left < room.left() - 1 || line.left + line.width > room.right() + 2)
                        found << QStringLiteral("%1 paints \"%2\" %3 px wide at %4, past what shows of it (%5 to %6)")
                                     .arg(clipped::where(widget), whole.left(40))
                                     .arg(int(line.width))
                                     .arg(int(line.left))
                                     .arg(room.left())
                                     .arg(room.right() + 1);
                }
                if (painted.contains(all))
                    continue;
                const elided::PaintedLine* shown = nullptr;
                for (const elided::PaintedLine& line : *part) {
                    if (cut::compared(line.text).contains(head.left(cut::kQuotedHead / 2)))
                        shown = &line;
                }
                QString tip = cut::toolTipFor(widget);
                if (view && shown) {
                    QLabel* label = hoverForToolTip(widget, QPoint(int(shown->left) + 2, int(shown->baseline) - 2));
                    tip = label ? toolTipReading(label) : QString();
                    hideToolTip();
                }
                if (!cut::compared(tip).contains(all))
                    found << QStringLiteral("%1 shows \"%2\" cut short, and no tooltip shows it whole")
                                 .arg(clipped::where(widget), whole.left(40));
            }
        }
    }
    QSet<const QAccessibleInterface*> walked;
    const std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
        if (!node || walked.contains(node) || walked.size() > 20000)
            return;
        walked.insert(node);
        for (const QAccessible::Text kind : {QAccessible::Name, QAccessible::Description}) {
            const QString said = cut::compared(node->text(kind));
            for (const QString& whole : wholes) {
                const QString all = cut::compared(whole);
                if (said.contains(all.left(cut::kQuotedHead)) && !said.contains(all)) {
                    const QObject* object = node->object();
                    const QString where = object && object->isWidgetType()
                                              ? clipped::where(static_cast<const QWidget*>(object))
                                              : QStringLiteral("an item");
                    found << QStringLiteral("%1: the accessible %2 holds \"%3\" cut short")
                                 .arg(where, kind == QAccessible::Name ? QStringLiteral("name")
                                                                       : QStringLiteral("description"),
                                      whole.left(40));
                }
            }
        }
        for (int i = 0; i < node->childCount(); ++i)
            walk(node->child(i));
    };
    walk(QAccessible::queryAccessibleInterface(root));
    return found;
}

} // namespace testsupport
