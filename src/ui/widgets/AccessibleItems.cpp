#include "ui/widgets/AccessibleItems.h"

#include "platform/text/Text.h"
#include "ui/widgets/AccessibleTexts.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QHash>
#include <QModelIndex>
#include <QPointer>
#include <QRect>
#include <QTreeView>
#include <QWidget>

#include <algorithm>

namespace {

using accessibleitems::readable;
using accessibleitems::unwrapped;

QList<QAccessibleInterface*> readableAll(const QList<QAccessibleInterface*>& raw)
{
    QList<QAccessibleInterface*> out;
    out.reserve(raw.size());
    for (QAccessibleInterface* each : raw)
        out.append(readable(each));
    return out;
}

// The widget whose interface made `item`, directly or through other items.
const QWidget* holderOf(QAccessibleInterface& item)
{
    for (QAccessibleInterface* up = item.parent(); up; up = up->parent()) {
        if (const auto* widget = qobject_cast<const QWidget*>(up->object()))
            return widget;
    }
    return nullptr;
}

// An item of a model (a row, a cell, a header) reads the model's words, which its view draws as plain text; the
// other items (a tab, a menu entry) are described by their tooltips, which guess markup from the text.
bool isModelItem(QAccessibleInterface& item)
{
    switch (item.role()) {
    case QAccessible::Cell:
    case QAccessible::ListItem:
    case QAccessible::TreeItem:
    case QAccessible::Row:
    case QAccessible::RowHeader:
    case QAccessible::ColumnHeader:
        return true;
    default:
        return item.tableCellInterface() != nullptr;
    }
}

// What the header over `item`'s column calls it, when the item is a cell of a table or tree that shows its header.
QString columnName(QAccessibleInterface& item)
{
    QAccessibleTableCellInterface* cell = item.tableCellInterface();
    QAccessibleInterface* table = cell ? cell->table() : nullptr;
    const auto* view = table ? qobject_cast<const QAbstractItemView*>(table->object()) : nullptr;
    return view ? accessibletexts::columnName(*view, cell->columnIndex()) : QString();
}

// The field open in place of the cell `item` (an editor of its view), when the cell's own interface does not list it
// among its children: Qt's cells list none, so the field the keys go to would be missing from the tree. None for
// any other item, and in a tree, whose cells are counted by the rows it shows.
QWidget* unlistedFieldOf(QAccessibleInterface& item)
{
    QAccessibleTableCellInterface* cell = item.tableCellInterface();
    QAccessibleInterface* table = cell ? cell->table() : nullptr;
    auto* view = table ? qobject_cast<QAbstractItemView*>(table->object()) : nullptr;
    if (!view || !view->model() || qobject_cast<QTreeView*>(view))
        return nullptr;
    const QModelIndex index = view->model()->index(cell->rowIndex(), cell->columnIndex(), view->rootIndex());
    QWidget* field = index.isValid() ? view->indexWidget(index) : nullptr;
    if (!field || !field->isVisible())
        return nullptr;
    for (int i = 0; i < item.childCount(); ++i) {
        if (QAccessibleInterface* child = item.child(i); child && child->object() == field)
            return nullptr;
    }
    return field;
}

class ReadableItem;

// A cell's place in its table, with the table and the headers handed out readable.
class ReadableCell final : public QAccessibleTableCellInterface {
public:
    explicit ReadableCell(const ReadableItem& item) : m_item(item) {}

    bool isSelected() const override { return cell() && cell()->isSelected(); }
    QList<QAccessibleInterface*> columnHeaderCells() const override
    {
        return cell() ? readableAll(cell()->columnHeaderCells()) : QList<QAccessibleInterface*>();
    }
    QList<QAccessibleInterface*> rowHeaderCells() const override
    {
        return cell() ? readableAll(cell()->rowHeaderCells()) : QList<QAccessibleInterface*>();
    }
    int columnIndex() const override { return cell() ? cell()->columnIndex() : -1; }
    int rowIndex() const override { return cell() ? cell()->rowIndex() : -1; }
    int columnExtent() const override { return cell() ? cell()->columnExtent() : 0; }
    int rowExtent() const override { return cell() ? cell()->rowExtent() : 0; }
    QAccessibleInterface* table() const override { return cell() ? readable(cell()->table()) : nullptr; }

private:
    QAccessibleTableCellInterface* cell() const;

    const ReadableItem& m_item;
};

// An item made by a widget's interface (or by another item's), read as a widget is: names and descriptions without
// isolates, a tooltip's markup in its words. It holds the item by its id in Qt's registry, where the interface that
// made it may delete it at any time (a table forgets its cells when its model changes); from then on it is no longer
// valid, and the next time the item is handed out it is wrapped anew.
class ReadableItem final : public QAccessibleInterface {
public:
    ReadableItem(QAccessibleInterface* inner, QAccessible::Id innerId)
        : m_innerId(innerId), m_object(inner->object()), m_cell(*this)
    {
    }

    QAccessibleInterface* inner() const { return QAccessible::accessibleInterface(m_innerId); }

    bool isValid() const override
    {
        QAccessibleInterface* in = inner();
        return in && in->isValid();
    }
    // Its own: Qt's registry, deleting what it holds when the program ends, asks each interface for its object.
    QObject* object() const override { return m_object; }
    QWindow* window() const override { return inner() ? inner()->window() : nullptr; }
    QList<QPair<QAccessibleInterface*, QAccessible::Relation>> relations(QAccessible::Relation match) const override
    {
        QList<QPair<QAccessibleInterface*, QAccessible::Relation>> out;
        if (QAccessibleInterface* in = inner()) {
            for (const auto& [other, relation] : in->relations(match))
                out.append({readable(other), relation});
        }
        return out;
    }
    QAccessibleInterface* focusChild() const override { return inner() ? readable(inner()->focusChild()) : nullptr; }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        if (QWidget* field = unlistedField(); field && QRect(field->mapToGlobal(QPoint()), field->size()).contains(x, y))
            return QAccessible::queryAccessibleInterface(field);
        return inner() ? readable(inner()->childAt(x, y)) : nullptr;
    }
    QAccessibleInterface* parent() const override { return inner() ? readable(inner()->parent()) : nullptr; }
    // The inner item's children, then the field open in its place, when it lists none for it.
    QAccessibleInterface* child(int index) const override
    {
        QAccessibleInterface* in = inner();
        if (!in)
            return nullptr;
        if (index == in->childCount()) {
            QWidget* field = unlistedField();
            return field ? QAccessible::queryAccessibleInterface(field) : nullptr;
        }
        return readable(in->child(index));
    }
    int childCount() const override
    {
        QAccessibleInterface* in = inner();
        return in ? in->childCount() + (unlistedField() ? 1 : 0) : 0;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        QAccessibleInterface* in = inner();
        if (!in || !child)
            return -1;
        if (QWidget* field = unlistedField(); field && child->object() == field)
            return in->childCount();
        return in->indexOfChild(unwrapped(child));
    }
    QString text(QAccessible::Text kind) const override
    {
        QAccessibleInterface* in = inner();
        if (!in)
            return {};
        switch (kind) {
        case QAccessible::Name: {
            // A cell whose model gives it no words (its delegate draws a placeholder, a chip or nothing there) would
            // be passed over in silence: it is called what the header calls its column.
            const QString said = text::withoutIsolates(in->text(kind));
            return said.trimmed().isEmpty() && isModelItem(*in) ? columnName(*in) : said;
        }
        case QAccessible::Description: {
            const QString said = in->text(kind);
            const QString described = isModelItem(*in) ? text::withoutIsolates(said) : accessibletexts::shown(said);
            return described == text(QAccessible::Name) ? QString() : described;
        }
        case QAccessible::Help:
            return accessibletexts::shown(in->text(kind));
        default:
            return in->text(kind);
        }
    }
    void setText(QAccessible::Text kind, const QString& value) override
    {
        if (QAccessibleInterface* in = inner())
            in->setText(kind, value);
    }
    QRect rect() const override { return inner() ? inner()->rect() : QRect(); }
    QAccessible::Role role() const override { return inner() ? inner()->role() : QAccessible::NoRole; }
    QAccessible::State state() const override
    {
        QAccessibleInterface* in = inner();
        QAccessible::State state;
        state.invalid = true;
        if (!in)
            return state;
        state = in->state();
        // Qt has the current tab, row or cell say it is focused whatever holds the keyboard: a reader would name it
        // while a field elsewhere is being typed in. It is focused while its bar or view is. A menu's entry is
        // left as it says: an open menu takes the keys without taking the focus.
        if (state.focused) {
            const QWidget* holder = holderOf(*in);
            if (holder && !holder->hasFocus() && holder->window()->windowType() != Qt::Popup)
                state.focused = false;
        }
        return state;
    }
    QColor foregroundColor() const override { return inner() ? inner()->foregroundColor() : QColor(); }
    QColor backgroundColor() const override { return inner() ? inner()->backgroundColor() : QColor(); }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        QAccessibleInterface* in = inner();
        if (!in)
            return nullptr;
        if (type == QAccessible::TableCellInterface)
            return in->tableCellInterface() ? static_cast<QAccessibleTableCellInterface*>(&m_cell) : nullptr;
        return in->interface_cast(type);
    }
    void virtual_hook(int id, void* data) override
    {
        if (QAccessibleInterface* in = inner())
            in->virtual_hook(id, data);
    }

private:
    QWidget* unlistedField() const
    {
        QAccessibleInterface* in = inner();
        return in && in->tableCellInterface() ? unlistedFieldOf(*in) : nullptr;
    }

    QAccessible::Id m_innerId;
    QPointer<QObject> m_object;
    ReadableCell m_cell;
};

QAccessibleTableCellInterface* ReadableCell::cell() const
{
    QAccessibleInterface* in = m_item.inner();
    return in ? in->tableCellInterface() : nullptr;
}

// The wrapper made for each item, by the item's id to the wrapper's; both live in Qt's registry.
QHash<QAccessible::Id, QAccessible::Id>& wrappers()
{
    static QHash<QAccessible::Id, QAccessible::Id> made;
    return made;
}

// Drops the wrappers of items their makers deleted, once their number has doubled since the last time.
void forgetGoneItems()
{
    static qsizetype next = 256;
    QHash<QAccessible::Id, QAccessible::Id>& made = wrappers();
    if (made.size() < next)
        return;
    for (auto it = made.begin(); it != made.end();) {
        if (QAccessible::accessibleInterface(it.key())) {
            ++it;
            continue;
        }
        if (QAccessible::accessibleInterface(it.value()))
            QAccessible::deleteAccessibleInterface(it.value());
        it = made.erase(it);
    }
    next = std::max<qsizetype>(256, 2 * made.size());
}

} // namespace

namespace accessibleitems {

QAccessibleInterface* readable(QAccessibleInterface* raw)
{
    if (!raw || dynamic_cast<ReadableItem*>(raw))
        return raw;
    QObject* object = raw->object();
    if (object && (object->isWidgetType() || object == QCoreApplication::instance()))
        return QAccessible::queryAccessibleInterface(object);
    const QAccessible::Id rawId = QAccessible::uniqueId(raw);
    if (const QAccessible::Id id = wrappers().value(rawId)) {
        if (QAccessibleInterface* made = QAccessible::accessibleInterface(id))
            return made;
    }
    forgetGoneItems();
    auto* item = new ReadableItem(raw, rawId);
    wrappers().insert(rawId, QAccessible::registerAccessibleInterface(item));
    return item;
}

QAccessibleInterface* unwrapped(const QAccessibleInterface* wrapped)
{
    if (const auto* item = dynamic_cast<const ReadableItem*>(wrapped))
        return item->inner();
    return const_cast<QAccessibleInterface*>(wrapped);
}

QAccessibleTableInterface* ReadableTable::table() const
{
    QAccessibleInterface* inner = m_inner();
    return inner ? inner->tableInterface() : nullptr;
}

QAccessibleInterface* ReadableTable::caption() const { return table() ? readable(table()->caption()) : nullptr; }
QAccessibleInterface* ReadableTable::summary() const { return table() ? readable(table()->summary()) : nullptr; }
QAccessibleInterface* ReadableTable::cellAt(int row, int column) const
{
    return table() ? readable(table()->cellAt(row, column)) : nullptr;
}
int ReadableTable::selectedCellCount() const { return table() ? table()->selectedCellCount() : 0; }
QList<QAccessibleInterface*> ReadableTable::selectedCells() const
{
    return table() ? readableAll(table()->selectedCells()) : QList<QAccessibleInterface*>();
}
QString ReadableTable::columnDescription(int column) const
{
    return table() ? text::withoutIsolates(table()->columnDescription(column)) : QString();
}
QString ReadableTable::rowDescription(int row) const
{
    return table() ? text::withoutIsolates(table()->rowDescription(row)) : QString();
}
int ReadableTable::selectedColumnCount() const { return table() ? table()->selectedColumnCount() : 0; }
int ReadableTable::selectedRowCount() const { return table() ? table()->selectedRowCount() : 0; }
int ReadableTable::columnCount() const { return table() ? table()->columnCount() : 0; }
int ReadableTable::rowCount() const { return table() ? table()->rowCount() : 0; }
QList<int> ReadableTable::selectedColumns() const { return table() ? table()->selectedColumns() : QList<int>(); }
QList<int> ReadableTable::selectedRows() const { return table() ? table()->selectedRows() : QList<int>(); }
bool ReadableTable::isColumnSelected(int column) const { return table() && table()->isColumnSelected(column); }
bool ReadableTable::isRowSelected(int row) const { return table() && table()->isRowSelected(row); }
bool ReadableTable::selectRow(int row) { return table() && table()->selectRow(row); }
bool ReadableTable::selectColumn(int column) { return table() && table()->selectColumn(column); }
bool ReadableTable::unselectRow(int row) { return table() && table()->unselectRow(row); }
bool ReadableTable::unselectColumn(int column) { return table() && table()->unselectColumn(column); }
void ReadableTable::modelChange(QAccessibleTableModelChangeEvent* event)
{
    if (QAccessibleTableInterface* inner = table())
        inner->modelChange(event);
}

} // namespace accessibleitems
