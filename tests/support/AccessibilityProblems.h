#pragma once

#include "support/ClippedText.h"

#include <QAbstractButton>
#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLayout>
#include <QLayoutItem>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTableView>
#include <QTextEdit>
#include <QTreeView>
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

// A mark that ends a sentence read doubled where texts were joined: "listing.. Action", "ready?. Push", "Loading….",
// ". ." after an empty part; each before a space or the end. A run of three dots or more is an ellipsis written out,
// and two dots between words a range ("Ctrl+1..Ctrl+6"), no doubled mark.
inline bool hasDoubledMark(const QString& text)
{
    static const QRegularExpression doubled(
        QStringLiteral("(?<!\\.)[.!?\u2026\u3002\uFF01\uFF1F]\\s*\\.(?!\\.)(?=\\s|$)"));
    return doubled.match(text).hasMatch();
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

// A field a person types into: a line, a text that is not read-only, a number, an editable picker. Qt's own parts
// of a compound widget are the compound's.
inline bool isEditor(const QWidget* widget)
{
    if (widget->objectName().startsWith(QLatin1String("qt_")) || widget->focusProxy())
        return false;
    if (const auto* text = qobject_cast<const QTextEdit*>(widget))
        return !text->isReadOnly();
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(widget))
        return !text->isReadOnly();
    if (const auto* combo = qobject_cast<const QComboBox*>(widget))
        return combo->isEditable();
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget);
}

// The words of the label of the form row (a QFormLayout's) whose field is `widget` or holds it, in a box with other
// parts (a hint under it, a link); empty when no form row holds it.
inline QString formRowLabel(const QWidget* widget)
{
    const std::function<bool(QLayoutItem*)> holds = [&](QLayoutItem* item) {
        if (QWidget* shown = item->widget())
            return shown == widget || shown->isAncestorOf(widget);
        QLayout* inner = item->layout();
        for (int i = 0; inner && i < inner->count(); ++i) {
            if (holds(inner->itemAt(i)))
                return true;
        }
        return false;
    };
    const std::function<QString(QLayout*)> labelIn = [&](QLayout* layout) {
        if (auto* form = qobject_cast<QFormLayout*>(layout)) {
            for (int row = 0; row < form->rowCount(); ++row) {
                QLayoutItem* field = form->itemAt(row, QFormLayout::FieldRole);
                QLayoutItem* label = form->itemAt(row, QFormLayout::LabelRole);
                const auto* text = label ? qobject_cast<const QLabel*>(label->widget()) : nullptr;
                if (field && text && holds(field))
                    return text->text();
            }
        }
        for (int i = 0; layout && i < layout->count(); ++i) {
            if (QLayout* inner = layout->itemAt(i)->layout()) {
                if (const QString found = labelIn(inner); !found.isEmpty())
                    return found;
            }
        }
        return QString();
    };
    for (const QWidget* around = widget->parentWidget(); around; around = around->parentWidget()) {
        if (const QString found = labelIn(around->layout()); !found.isEmpty())
            return found;
        if (around->isWindow())
            break;
    }
    return QString();
}

inline QString nameOf(QWidget* widget)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QString();
}

// The rows of an item view looked at: a view may list thousands, and its cells are drawn alike.
inline constexpr int kRowsLooked = 40;

// Whether the cell at `row`, `column` of `view` is left out of what it draws.
inline bool isHiddenCell(const QAbstractItemView* view, int row, int column)
{
    if (const auto* table = qobject_cast<const QTableView*>(view))
        return table->isRowHidden(row) || table->isColumnHidden(column);
    if (const auto* tree = qobject_cast<const QTreeView*>(view))
        return tree->isColumnHidden(column);
    if (const auto* list = qobject_cast<const QListView*>(view))
        return list->isRowHidden(row);
    return false;
}

// The cells of `view` (its first rows) as assistive tools read them: each named, since a cell read as nothing is
// passed over in silence whatever its delegate draws (a chip, an icon, a placeholder).
inline void unnamedCells(QAbstractItemView* view, QStringList& problems)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(view);
    QAccessibleTableInterface* table = face ? face->tableInterface() : nullptr;
    if (!table)
        return;
    const int rows = std::min(table->rowCount(), kRowsLooked);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < table->columnCount(); ++column) {
            if (isHiddenCell(view, row, column))
                continue;
            QAccessibleInterface* cell = table->cellAt(row, column);
            if (cell && cell->text(QAccessible::Name).trimmed().isEmpty())
                problems.append(QStringLiteral("%1: the cell at row %2, column %3 has no accessible name")
                                    .arg(described(view))
                                    .arg(row)
                                    .arg(column));
        }
    }
}

// Whether the accessibility tree lists `object` at or below `node`, within `budget` nodes looked at.
inline bool listedBelow(QAccessibleInterface* node, const QObject* object, int& budget)
{
    if (!node || --budget < 0)
        return false;
    if (node->object() == object)
        return true;
    for (int i = 0; i < node->childCount(); ++i) {
        if (listedBelow(node->child(i), object, budget))
            return true;
    }
    return false;
}

// Whether a screen reader finds the field open in place of the cell `index` of `view`: below that cell in the tree,
// where the view has cells by row and column, else anywhere below the view.
inline bool reachedInPlace(QAbstractItemView* view, const QModelIndex& index, const QWidget* field)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(view);
    QAccessibleTableInterface* table = face ? face->tableInterface() : nullptr;
    QAccessibleInterface* from = table && !qobject_cast<QTreeView*>(view) ? table->cellAt(index.row(), index.column())
                                                                           : face;
    int budget = 5000;
    return listedBelow(from, field, budget);
}

// The fields that open in place of the cells of `view` (its first rows), each opened as a click would open it:
// named, not by the placeholder they show (which says what to type, not what the field is), and found in the
// accessibility tree, below their cell; and closed again the way Escape closes it, the cell left as it was.
inline void unnamedCellEditors(QAbstractItemView* view, QStringList& problems)
{
    const QAbstractItemModel* model = view->model();
    if (!model)
        return;
    const int rows = std::min(model->rowCount(view->rootIndex()), kRowsLooked);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < model->columnCount(view->rootIndex()); ++column) {
            const QModelIndex index = model->index(row, column, view->rootIndex());
            if (isHiddenCell(view, row, column) || !(model->flags(index) & Qt::ItemIsEditable)
                || view->indexWidget(index))
                continue;
            view->edit(index);
            const QPointer<QWidget> editor = view->indexWidget(index);
            if (!editor)
                continue;
            QList<QWidget*> parts = editor->findChildren<QWidget*>();
            parts.prepend(editor);
            for (QWidget* part : std::as_const(parts)) {
                if (!isEditor(part))
                    continue;
                const QString field = QStringLiteral("%1: the field that edits the cell at row %2, column %3 in place")
                                          .arg(described(view))
                                          .arg(row)
                                          .arg(column);
                const QString name = nameOf(part);
                const QString placeholder = part->property("placeholderText").toString();
                if (name.trimmed().isEmpty())
                    problems.append(field + QStringLiteral(" has no accessible name"));
                else if (!placeholder.isEmpty() && name == placeholder)
                    problems.append(field + QStringLiteral(" is named by its placeholder \"%1\"").arg(placeholder));
                if (!reachedInPlace(view, index, part))
                    problems.append(field + QStringLiteral(" is not in the accessibility tree"));
            }
            emit view->itemDelegateForIndex(index)->closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
        }
    }
}

} // namespace accessibilitycheck

// Every problem a person with a screen reader meets in `window` (or a part of one) as it is shown now, one line each,
// naming the control: a shown control (button, field, check box, picker, list, any other focusable widget) that the
// accessibility tree does not reach from there, or whose accessible name is empty; a field of a form row named by the
// placeholder it shows rather than by the row's label; a field of the window that is hidden until the person opens it
// in place (an editor under its summary) and has no name; a cell of a shown item view (its first rows) read as
// nothing, and a field that opens in place of one to edit it, unnamed; any name or description in the tree (a label's
// and an item's included) that carries a directional isolate (U+2066 to U+2069) or markup, which a voice would read
// out, or that reads a sentence's mark doubled where texts were joined; a widget that is no control to Qt but says it
// takes the focus (a pane that hands its focus on), unnamed; and a window (a sheet, a popover) that is unnamed, that
// the program's root does not list, or that is not known as a window.
inline QStringList accessibilityProblems(const QWidget& window)
{
    using namespace accessibilitycheck;
    QStringList problems;
    if (window.isWindow() && window.isVisible()) {
        QAccessibleInterface* self = QAccessible::queryAccessibleInterface(const_cast<QWidget*>(&window));
        if (self->text(QAccessible::Name).trimmed().isEmpty())
            problems.append(QStringLiteral("%1 is a window with no accessible name").arg(described(&window)));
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
            if (hasDoubledMark(said))
                problems.append(QStringLiteral("%1: the accessible %2 \"%3\" reads a mark doubled")
                                    .arg(here, what, said.left(120)));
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
        // The placeholder says what to type; the row's label says what the field is.
        const QString placeholder = widget->property("placeholderText").toString();
        if (isEditor(widget) && !placeholder.isEmpty() && name == placeholder) {
            if (const QString label = formRowLabel(widget); !label.isEmpty())
                problems.append(QStringLiteral("%1 is named by its placeholder \"%2\", not by its label \"%3\"")
                                    .arg(described(widget), placeholder, label));
        }
    }
    // What a reader announces as taking the focus, whatever the widget is to Qt (a pane that hands its focus on, a
    // part of a compound): each says what it is.
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        if (!widget->isVisible() || widget->window() != &window || isControl(widget) || !reached.contains(widget))
            continue;
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(const_cast<QWidget*>(widget));
        const QAccessible::State state = face->state();
        if ((state.focusable || state.focused) && face->text(QAccessible::Name).trimmed().isEmpty()) {
            problems.append(QStringLiteral("%1 reads as %2 (role 0x%3) with no accessible name")
                                .arg(described(widget),
                                     state.focused ? QStringLiteral("having the focus") : QStringLiteral("focusable"))
                                .arg(int(face->role()), 0, 16));
        }
    }
    for (QWidget* widget : window.findChildren<QWidget*>()) {
        // A field a view opens in place of a cell is looked at below, opened; one it closed waits to be deleted.
        const QWidget* holder = widget->parentWidget();
        const auto* view = holder ? qobject_cast<const QAbstractItemView*>(holder->parentWidget()) : nullptr;
        if (widget->window() != &window || (view && view->viewport() == holder))
            continue;
        if (!widget->isVisible() && isEditor(widget) && nameOf(widget).trimmed().isEmpty())
            problems.append(QStringLiteral("%1, a field shown once it is opened, has no accessible name")
                                .arg(described(widget)));
    }
    QList<QPointer<QAbstractItemView>> views;
    for (QAbstractItemView* view : window.findChildren<QAbstractItemView*>()) {
        if (view->isVisible() && view->window() == &window)
            views.append(view);
    }
    for (const QPointer<QAbstractItemView>& view : std::as_const(views)) {
        if (view)
            unnamedCells(view, problems);
        if (view)
            unnamedCellEditors(view, problems);
    }
    return problems;
}

} // namespace testsupport
