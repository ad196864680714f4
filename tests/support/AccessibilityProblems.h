#pragma once

#include "support/ClippedText.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCoreApplication>
#include <QLabel>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QWidget>

#include <algorithm>
#include <functional>

// What assistive tools (screen readers and the like) find in a shown window, checked the way they read it: through
// the accessible interfaces, from the window down.
namespace testsupport {

namespace accessibilitycheck {

inline bool hasIsolate(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(),
                       [](QChar c) { return c.unicode() >= 0x2066 && c.unicode() <= 0x2069; });
}

// Markup a voice would read out: a tag ("<p>", "</b>", "<br />") or a character reference ("&amp;", "&#8230;").
inline bool hasMarkup(const QString& text)
{
    static const QRegularExpression markup(
        QStringLiteral("<\\s*/?\\s*[A-Za-z][A-Za-z0-9]*(\\s[^<>]*)?/?\\s*>|&(#[0-9]+|#[xX][0-9A-Fa-f]+|[A-Za-z]+);"));
    return markup.match(text).hasMatch();
}

// A control a person works: every button (whether Tab reaches it or not, a pointer does), and every other widget
// that takes the focus, by Tab or by a click (assistive tools list both as focusable). Qt's own parts of a compound
// widget (a spin box's field, a scroll area's bars) and a widget that hands its focus to another are the compound's
// or the other's.
inline bool isControl(const QWidget* widget)
{
    if (widget->objectName().startsWith(QLatin1String("qt_")) || widget->focusProxy())
        return false;
    if (qobject_cast<const QAbstractButton*>(widget))
        return true;
    return widget->focusPolicy() != Qt::NoFocus;
}

// The roles under which assistive tools list a program's windows.
inline bool isWindowRole(QAccessible::Role role)
{
    return role == QAccessible::Window || role == QAccessible::Dialog || role == QAccessible::AlertMessage;
}

// How a problem names the control: where it is, and what it shows.
inline QString described(const QWidget* widget)
{
    QString shown;
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        shown = button->text();
    else if (const auto* label = qobject_cast<const QLabel*>(widget))
        shown = label->text();
    QString where = clipped::where(widget);
    if (!shown.isEmpty())
        where += QStringLiteral(" \"%1\"").arg(shown.left(60));
    return where;
}

} // namespace accessibilitycheck

// Every problem a person with a screen reader meets in `window` (or a part of one) as it is shown now, one line each,
// naming the control: a shown control (button, field, check box, picker, list, any other focusable widget) that the
// accessibility tree does not reach from there, or whose accessible name is empty; any name or description in the
// tree (a label's and an item's included) that carries a directional isolate (U+2066 to U+2069) or markup, which a
// voice would read out; and a window (a sheet, a popover) that the program's root does not list, or that is not
// known as a window.
inline QStringList accessibilityProblems(const QWidget& window)
{
    using namespace accessibilitycheck;
    QStringList problems;
    if (window.isWindow() && window.isVisible()) {
        QAccessibleInterface* self = QAccessible::queryAccessibleInterface(const_cast<QWidget*>(&window));
        if (!isWindowRole(self->role()))
            problems.append(QStringLiteral("%1 is a window whose role (0x%2) is not a window's")
                                .arg(described(&window))
                                .arg(int(self->role()), 0, 16));
        QAccessibleInterface* program = QAccessible::queryAccessibleInterface(QCoreApplication::instance());
        const int at = program ? program->indexOfChild(self) : -1;
        if (at < 0 || program->child(at) != self)
            problems.append(QStringLiteral("%1 is not among the program's windows in the accessibility tree")
                                .arg(described(&window)));
    }
    QSet<const QObject*> reached;
    QSet<const QAccessibleInterface*> walked;
    const std::function<void(QAccessibleInterface*, const QString&)> walk = [&](QAccessibleInterface* node,
                                                                                const QString& path) {
        if (!node || walked.contains(node) || walked.size() > 20000)
            return;
        walked.insert(node);
        const QObject* object = node->object();
        if (object)
            reached.insert(object);
        const QString here = object && object->isWidgetType() ? described(static_cast<const QWidget*>(object))
                                                                : QStringLiteral("%1/item").arg(path);
        for (const QAccessible::Text kind : {QAccessible::Name, QAccessible::Description}) {
            const QString said = node->text(kind);
            const QString what = kind == QAccessible::Name ? QStringLiteral("name") : QStringLiteral("description");
            if (hasIsolate(said)) {
                problems.append(QStringLiteral("%1: the accessible %2 \"%3\" carries a directional isolate")
                                    .arg(here, what, said.left(80)));
            }
            if (hasMarkup(said))
                problems.append(QStringLiteral("%1: the accessible %2 \"%3\" carries markup").arg(here, what, said.left(80)));
        }
        for (int i = 0; i < node->childCount(); ++i)
            walk(node->child(i), here);
    };
    walk(QAccessible::queryAccessibleInterface(const_cast<QWidget*>(&window)), QString());

    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        if (!widget->isVisible() || !isControl(widget))
            continue;
        if (!reached.contains(widget)) {
            problems.append(QStringLiteral("%1 is not in the accessibility tree").arg(described(widget)));
            continue;
        }
        auto* control = const_cast<QWidget*>(widget);
        const QString name = QAccessible::queryAccessibleInterface(control)->text(QAccessible::Name);
        if (name.trimmed().isEmpty())
            problems.append(QStringLiteral("%1 has no accessible name").arg(described(widget)));
    }
    return problems;
}

} // namespace testsupport
