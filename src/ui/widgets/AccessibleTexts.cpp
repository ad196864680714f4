#include "ui/widgets/AccessibleTexts.h"

#include "platform/text/Text.h"
#include "ui/widgets/WrapAnywhereLabel.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLayoutItem>
#include <QLineEdit>
#include <QList>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTextDocument>
#include <QTextEdit>
#include <QTreeView>
#include <QVariant>
#include <QWidget>

#include <utility>

namespace {

bool readsAsMarkup(const QString& text, Qt::TextFormat format)
{
    return format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text));
}

// A label with a buddy shows "&" before the letter that moves the focus to the buddy, underlined, and "&&" as "&".
QString withoutMnemonic(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'&' && i + 1 < text.size())
            ++i;
        out.append(text.at(i));
    }
    return out;
}

// The label that names `widget` as its buddy, among `labels`.
const QLabel* buddyAmong(const QWidget& widget, const QList<QLabel*>& labels)
{
    for (const QLabel* label : labels) {
        if (label->buddy() == &widget)
            return label;
    }
    return nullptr;
}

// The label beside `widget` under one parent, the only place Qt looks for one.
const QLabel* buddyBeside(const QWidget& widget)
{
    const QWidget* parent = widget.parentWidget();
    return parent ? buddyAmong(widget, parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) : nullptr;
}

// The label anywhere in the window: a row may hold its label in a box of its own. Only a widget that takes the
// focus has one, since a label's shortcut moves the focus to its buddy.
const QLabel* buddyInWindow(const QWidget& widget)
{
    if (widget.focusPolicy() == Qt::NoFocus)
        return nullptr;
    return buddyAmong(widget, widget.window()->findChildren<QLabel*>());
}

// Whether `item` of a layout is `widget`, holds it, or lays it out.
bool holds(QLayoutItem* item, const QWidget& widget)
{
    if (QWidget* shown = item->widget())
        return shown == &widget || shown->isAncestorOf(&widget);
    if (QLayout* inner = item->layout()) {
        for (int i = 0; i < inner->count(); ++i) {
            if (holds(inner->itemAt(i), widget))
                return true;
        }
    }
    return false;
}

// A widget a person types or picks a value in; not a text shown for reading (a message in a read-only text view).
bool isField(const QWidget& widget)
{
    if (const auto* text = qobject_cast<const QTextEdit*>(&widget))
        return !text->isReadOnly();
    if (const auto* text = qobject_cast<const QPlainTextEdit*>(&widget))
        return !text->isReadOnly();
    return qobject_cast<const QLineEdit*>(&widget) || qobject_cast<const QAbstractSpinBox*>(&widget)
        || qobject_cast<const QComboBox*>(&widget);
}

// The fields that `item` of a layout shows, the parts Qt makes of its own widgets left out.
void fieldsIn(QLayoutItem* item, QList<const QWidget*>& found)
{
    if (QWidget* shown = item->widget()) {
        QList<QWidget*> all = shown->findChildren<QWidget*>();
        all.prepend(shown);
        for (const QWidget* widget : std::as_const(all)) {
            if (isField(*widget) && !widget->objectName().startsWith(QLatin1String("qt_")) && !widget->focusProxy())
                found.append(widget);
        }
    } else if (QLayout* inner = item->layout()) {
        for (int i = 0; i < inner->count(); ++i)
            fieldsIn(inner->itemAt(i), found);
    }
}

// The label of the form row that holds `widget` as its one field: a row of `layout`, if a form, or of a form laid out
// inside it.
const QLabel* rowLabelIn(QLayout* layout, const QWidget& widget)
{
    if (auto* form = qobject_cast<QFormLayout*>(layout)) {
        for (int row = 0; row < form->rowCount(); ++row) {
            QLayoutItem* field = form->itemAt(row, QFormLayout::FieldRole);
            QLayoutItem* label = form->itemAt(row, QFormLayout::LabelRole);
            if (!field || !label || !holds(field, widget))
                continue;
            QList<const QWidget*> fields;
            fieldsIn(field, fields);
            return fields == QList<const QWidget*>{&widget} ? qobject_cast<const QLabel*>(label->widget()) : nullptr;
        }
    }
    for (int i = 0; layout && i < layout->count(); ++i) {
        if (QLayout* inner = layout->itemAt(i)->layout(); inner && holds(layout->itemAt(i), widget))
            return rowLabelIn(inner, widget);
    }
    return nullptr;
}

// The label of the form row whose field holds `widget`, the only field of the row, where the row's field is a box of
// several widgets (a field with the hint under it and a link): Qt names by its label only a field set in the row
// itself. Looked for in the layouts of the widgets around it, nearest first.
const QLabel* formRowLabel(const QWidget& widget)
{
    for (const QWidget* around = widget.parentWidget(); around; around = around->parentWidget()) {
        if (const QLabel* label = rowLabelIn(around->layout(), widget))
            return label;
        if (around->isWindow())
            break;
    }
    return nullptr;
}

QString labelText(const QLabel& label)
{
    if (readsAsMarkup(label.text(), label.textFormat()))
        return accessibletexts::shown(label.text(), label.textFormat());
    return text::withoutIsolates(withoutMnemonic(label.text()));
}

} // namespace

namespace accessibletexts {

QString shown(const QString& text, Qt::TextFormat format)
{
    if (!readsAsMarkup(text, format))
        return text::withoutIsolates(text);
    QTextDocument document;
    document.setHtml(text);
    return text::withoutIsolates(document.toPlainText());
}

QString fallbackName(const QWidget& widget)
{
    if (const QLabel* label = buddyInWindow(widget)) {
        if (const QString named = labelText(*label); !named.trimmed().isEmpty())
            return named;
    }
    // A field of a form row is the row's: its placeholder says what to type, not what the field is.
    if (const QLabel* label = formRowLabel(widget)) {
        if (const QString named = labelText(*label); !named.trimmed().isEmpty())
            return named;
    }
    // A field in place of a cell is the cell's: its placeholder says what to type, not which cell it edits.
    if (const auto [view, cell] = editedCell(widget); view) {
        if (const QString column = columnName(*view, cell.column()); !column.isEmpty())
            return column;
    }
    // Every field that shows a placeholder has it as this property: line, plain-text and rich-text fields, pickers.
    if (const QString placeholder = widget.property("placeholderText").toString(); !placeholder.trimmed().isEmpty())
        return text::withoutIsolates(placeholder);
    if (const auto* button = qobject_cast<const QAbstractButton*>(&widget); button && button->text().isEmpty())
        return shown(button->toolTip());
    if (const auto* label = qobject_cast<const WrapAnywhereLabel*>(&widget))
        return text::withoutIsolates(label->text());
    return {};
}

std::pair<const QAbstractItemView*, QModelIndex> editedCell(const QWidget& widget)
{
    const QWidget* viewport = widget.parentWidget();
    const auto* view = viewport ? qobject_cast<const QAbstractItemView*>(viewport->parentWidget()) : nullptr;
    if (!view || view->viewport() != viewport)
        return {nullptr, {}};
    const QModelIndex index = view->indexAt(widget.geometry().center());
    if (!index.isValid() || view->indexWidget(index) != &widget)
        return {nullptr, {}};
    return {view, index};
}

QString columnName(const QAbstractItemView& view, int column)
{
    const QHeaderView* header = nullptr;
    if (const auto* grid = qobject_cast<const QTableView*>(&view))
        header = grid->horizontalHeader();
    else if (const auto* tree = qobject_cast<const QTreeView*>(&view))
        header = tree->header();
    if (!header || header->isHidden() || !view.model())
        return {};
    QString name = view.model()->headerData(column, Qt::Horizontal, Qt::AccessibleTextRole).toString();
    if (name.isEmpty())
        name = view.model()->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    return text::withoutIsolates(name);
}

QString shownName(const QWidget& widget, const QString& said)
{
    if (said.isEmpty())
        return fallbackName(widget);
    // Qt names a field by its buddy label's text as given, markup and mnemonic included, when it was given no name.
    if (widget.accessibleName().isEmpty()) {
        if (const QLabel* label = buddyBeside(widget); label && label->text() == said)
            return labelText(*label);
    }
    return text::withoutIsolates(said);
}

QString shownDescription(const QWidget& widget, const QString& said)
{
    // Qt describes a widget by its tooltip when it was given no description; the tooltip guesses from the text.
    if (!said.isEmpty() && said == widget.toolTip())
        return shown(said);
    return text::withoutIsolates(said);
}

} // namespace accessibletexts
