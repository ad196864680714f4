/*
 * Presents the keyword table to screen readers as a tree: the table, then its headers and cells,
 * then the controls painted inside a cell. The painted controls and cells are no widgets, so the
 * nodes are plain interfaces that keep a row, a column or a control number and ask the view and
 * its model again at each call. A parent makes a child when it is first asked for, registers it
 * with QAccessible and keeps the id under the child's number. The parent also deletes it, and the
 * table drops its whole set when the model changes. The way in is a factory that must be installed
 * before Qt can use these interfaces for the view.
 */
#include "keywords/views/KeywordTableAccessible.h"

#include "keywords/views/KeywordTableView.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPointer>
#include <QWidget>

namespace {

class TableAccessible;

// One control painted in a cell.
class ControlAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    ControlAccessible(KeywordTableView* view, QAccessibleInterface* cell, int row, int column, int control)
        : m_view(view), m_cell(cell), m_row(row), m_column(column), m_control(control)
    {
    }

    // Looks the control up afresh each time, so its name, rectangle and enabled state are those of
    // the moment. It is empty once the view or model is gone, or when the cell now has fewer
    // controls than this number needs: number 2 with two controls left gives nothing, and
    // isValid() turns false.
    std::optional<RowControl> control() const
    {
        if (!m_view || !m_view->model())
            return std::nullopt;
        const QList<RowControl> controls = m_view->controlsOf(m_view->model()->index(m_row, m_column));
        return m_control < controls.size() ? std::optional(controls[m_control]) : std::nullopt;
    }

    bool isValid() const override { return control().has_value(); }
    QObject* object() const override { return nullptr; }
    QAccessibleInterface* parent() const override { return m_cell; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QWindow* window() const override { return m_cell->window(); }
    void setText(QAccessible::Text, const QString&) override {}
    QString text(QAccessible::Text t) const override
    {
        const std::optional<RowControl> c = control();
        if (!c)
            return {};
        if (t == QAccessible::Name)
            return c->name;
        if (t == QAccessible::Description)
            return c->description;
        return {};
    }
    QRect rect() const override
    {
        const std::optional<RowControl> c = control();
        if (!c || !m_view)
            return {};
        // The control's rectangle is in the viewport's coordinates, while accessibility clients
        // expect screen coordinates, so the corner is mapped and the size kept.
        return QRect(m_view->viewport()->mapToGlobal(c->rect.topLeft()), c->rect.size());
    }
    QAccessible::Role role() const override
    {
        const std::optional<RowControl> c = control();
        // A control that has gone also answers Button here; its state tells the difference, as it
        // is then disabled.
        return c && c->kind == RowControl::Kind::field ? QAccessible::EditableText : QAccessible::Button;
    }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        const std::optional<RowControl> c = control();
        state.disabled = !c || !c->enabled;
        state.invisible = !m_view || !m_view->isVisible();
        state.editable = c && c->kind == RowControl::Kind::field;
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override
    {
        const std::optional<RowControl> c = control();
        // A disabled control offers no action at all, so a client that lists the actions finds
        // nothing to press.
        return c && c->enabled ? QStringList{pressAction()} : QStringList();
    }
    void doAction(const QString& name) override
    {
        // The index is built from the row and column at the moment of the press, since a
        // QModelIndex must not be kept across model changes. The press goes through the view by
        // the same control number that control() looks up.
        if (name == pressAction() && m_view)
            m_view->pressControl(m_view->model()->index(m_row, m_column), m_control);
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    // Turns null when the view is destroyed, as a client may still hold this interface then; hence
    // the checks before each use.
    QPointer<KeywordTableView> m_view;
    // Not owned. The cell outlives its controls, because its destructor deletes those it
    // registered.
    QAccessibleInterface* m_cell;
    int m_row;
    int m_column;
    int m_control;
};

// A header cell (row or column), or the corner where both headers meet (section -1 of both).
class HeaderAccessible : public QAccessibleInterface {
public:
    HeaderAccessible(KeywordTableView* view, QAccessibleInterface* table, Qt::Orientation orientation, int section)
        : m_view(view), m_table(table), m_orientation(orientation), m_section(section)
    {
    }

    bool isValid() const override { return bool(m_view); }
    QObject* object() const override { return nullptr; }
    QAccessibleInterface* parent() const override { return m_table; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QWindow* window() const override { return m_table->window(); }
    void setText(QAccessible::Text, const QString&) override {}
    QString text(QAccessible::Text t) const override
    {
        // The corner has section -1, which the model has no header data for, so it stays nameless.
        if (t != QAccessible::Name || !m_view || !m_view->model() || m_section < 0)
            return {};
        return m_view->model()->headerData(m_section, m_orientation).toString();
    }
    QRect rect() const override
    {
        if (!m_view || m_section < 0)
            return {};
        // Here the orientation picks the header widget: Qt::Horizontal is the row of column titles
        // on top, Qt::Vertical the row numbers at the side.
        const QHeaderView* header =
            m_orientation == Qt::Horizontal ? m_view->horizontalHeader() : m_view->verticalHeader();
        const int at = header->sectionViewportPosition(m_section);
        // The section gives the place and length along the header, and the header its full
        // thickness across. With columns of 96 and 260 before it, unscrolled, column 2 at 160 wide
        // and a header 24 high gives x 356, y 0, 160 by 24.
        const QRect local = m_orientation == Qt::Horizontal ? QRect(at, 0, header->sectionSize(m_section), header->height())
                                                            : QRect(0, at, header->width(), header->sectionSize(m_section));
        return QRect(header->viewport()->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override
    {
        return m_orientation == Qt::Horizontal ? QAccessible::ColumnHeader : QAccessible::RowHeader;
    }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        const QHeaderView* header =
            m_view ? (m_orientation == Qt::Horizontal ? m_view->horizontalHeader() : m_view->verticalHeader()) : nullptr;
        // The section keeps its place in the child numbering even when its header is hidden, so
        // that the numbers of the cells do not shift; it is reported invisible instead. The corner
        // is invisible in any case.
        state.invisible = !header || header->isHidden() || m_section < 0;
        return state;
    }

private:
    QPointer<KeywordTableView> m_view;
    QAccessibleInterface* m_table;
    Qt::Orientation m_orientation;
    int m_section;
};

// One cell; its children are the controls its delegate paints.
class CellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    CellAccessible(KeywordTableView* view, QAccessibleInterface* table, int row, int column)
        : m_view(view), m_table(table), m_row(row), m_column(column)
    {
    }
    // Deletes the control interfaces this cell registered. An open editor's interface is never put
    // in m_controls, so it is left to Qt, which ties it to the widget.
    ~CellAccessible() override
    {
        for (const QAccessible::Id id : std::as_const(m_controls))
            QAccessible::deleteAccessibleInterface(id);
    }

    // Gives an invalid index when the view or model is gone or the row or column is out of the
    // model's range; isValid() rests on this.
    QModelIndex index() const
    {
        return m_view && m_view->model() ? m_view->model()->index(m_row, m_column) : QModelIndex();
    }

    bool isValid() const override { return index().isValid(); }
    QObject* object() const override { return nullptr; }
    QAccessibleInterface* parent() const override { return m_table; }
    QWindow* window() const override { return m_table->window(); }
    int childCount() const override { return m_view ? int(m_view->controlsOf(index()).size()) : 0; }
    // Finds or makes the interface of control i. The bounds check also covers a destroyed view,
    // since childCount() is then 0, so the lines after it may use m_view.
    QAccessibleInterface* child(int i) const override
    {
        if (i < 0 || i >= childCount())
            return nullptr;
        // The editor takes the number of the field it covers, so the numbers of the other controls
        // stay the same while it is open.
        if (i == openFieldControl())
            return QAccessible::queryAccessibleInterface(m_view->indexWidget(index()));
        // A missing key reads as id 0, which Qt gives to no interface, so the control is made
        // below and found here the next time.
        if (const QAccessible::Id id = m_controls.value(i))
            return QAccessible::accessibleInterface(id);
        // The cast is needed because child() is const while the control takes its parent as a
        // non-const pointer.
        auto* control = new ControlAccessible(m_view, const_cast<CellAccessible*>(this), m_row, m_column, i);
        // Registering hands the interface to QAccessible's cache under an id. It has no QObject
        // that Qt could find it by, so that id is what leads back to it and what the destructor
        // deletes it by.
        m_controls.insert(i, QAccessible::registerAccessibleInterface(control));
        return control;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // The editor is recognised by its widget, as its interface was not made here and is not in
        // m_controls.
        if (const int field = openFieldControl(); field >= 0 && child && child->object() == m_view->indexWidget(index()))
            return field;
        for (auto it = m_controls.cbegin(); it != m_controls.cend(); ++it) {
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key();
        }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        if (!m_view)
            return nullptr;
        // The point comes in screen coordinates and the controls' rectangles are in the
        // viewport's, so it is mapped once before the search. The first control that contains it
        // wins, and going through child() yields the open editor where there is one.
        const QPoint at = m_view->viewport()->mapFromGlobal(QPoint(x, y));
        const QList<RowControl> controls = m_view->controlsOf(index());
        for (int i = 0; i < controls.size(); ++i) {
            if (controls[i].rect.contains(at))
                return child(i);
        }
        return nullptr;
    }
    QString text(QAccessible::Text t) const override
    {
        const QModelIndex at = index();
        if (!at.isValid())
            return {};
        if (t == QAccessible::Name) {
            // The model's accessible text comes first, for cells whose picture says more than
            // their display text; without one the display text is read.
            const QString spoken = at.data(Qt::AccessibleTextRole).toString();
            return spoken.isEmpty() ? at.data(Qt::DisplayRole).toString() : spoken;
        }
        if (t == QAccessible::Description)
            return at.data(Qt::AccessibleDescriptionRole).toString();
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override
    {
        if (!m_view)
            return {};
        const QRect local = m_view->visualRect(index());
        return QRect(m_view->viewport()->mapToGlobal(local.topLeft()), local.size());
    }
    QAccessible::Role role() const override { return QAccessible::Cell; }
    QAccessible::State state() const override
    {
        QAccessible::State state;
        state.selectable = true;
        state.selected = isSelected();
        state.focusable = true;
        // While an editor in the cell has the keyboard focus the view itself has not, so the
        // editor is reported as focused and not the cell as well.
        state.focused = m_view && m_view->hasFocus() && m_view->currentIndex() == index();
        // visualRect() is empty for a hidden row or column and for an index that is no longer
        // valid.
        state.invisible = !m_view || !m_view->isVisible() || m_view->visualRect(index()).isEmpty();
        return state;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::TableCellInterface ? static_cast<QAccessibleTableCellInterface*>(this) : nullptr;
    }

    bool isSelected() const override
    {
        return m_view && m_view->selectionModel() && m_view->selectionModel()->isSelected(index());
    }
    QList<QAccessibleInterface*> columnHeaderCells() const override;
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override { return m_column; }
    int rowIndex() const override { return m_row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return m_table; }

private:
    // The field control whose editor is open in the cell, which then stands in its place: what a screen reader
    // reaches there is the field the keys now go to, not its picture. -1 while no editor is open.
    int openFieldControl() const
    {
        const QWidget* editor = m_view ? m_view->indexWidget(index()) : nullptr;
        // An editor that has been hidden no longer takes keys, though the widget may still exist
        // for a moment, so the painted field counts again.
        if (!editor || !editor->isVisible())
            return -1;
        // The editor belongs to the whole cell and does not say which control it edits, so the
        // first control of kind field is taken as its place.
        const QList<RowControl> controls = m_view->controlsOf(index());
        for (int i = 0; i < controls.size(); ++i) {
            if (controls[i].kind == RowControl::Kind::field)
                return i;
        }
        return -1;
    }

    QPointer<KeywordTableView> m_view;
    QAccessibleInterface* m_table;
    int m_row;
    int m_column;
    // Control number to interface id, filled by child() as clients ask; mutable because child() is
    // const.
    mutable QHash<int, QAccessible::Id> m_controls;
};

// The table. Children are numbered as the item views number them: the header row first (led by the corner),
// then each row led by its row header.
class TableAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit TableAccessible(KeywordTableView* view)
        : QAccessibleWidget(view, QAccessible::Table)
    {
    }
    ~TableAccessible() override { forgetChildren(); }

    KeywordTableView* view() const { return static_cast<KeywordTableView*>(widget()); }
    // Both counts are read from the model at each call and are 0 without one.
    int columns() const { return view()->model() ? view()->model()->columnCount() : 0; }
    int rows() const { return view()->model() ? view()->model()->rowCount() : 0; }

    // One more row and one more column than the model, for the headers: 3 rows of 10 columns give
    // 4 × 11 = 44 children. An empty list still has its header row, 11 children.
    int childCount() const override { return (rows() + 1) * (columns() + 1); }
    QAccessibleInterface* child(int i) const override
    {
        if (i < 0 || i >= childCount())
            return nullptr;
        if (const QAccessible::Id id = m_children.value(i))
            return QAccessible::accessibleInterface(id);
        // Undoes the numbering, where -1 stands for a header. With 10 columns, child 0 is the
        // corner (-1, -1), child 3 the header of column 2, child 11 the header of row 0, and child
        // 25 the cell at row 1, column 2, as 25 / 11 - 1 = 1 and 25 % 11 - 1 = 2.
        const int row = i / (columns() + 1) - 1;
        const int column = i % (columns() + 1) - 1;
        auto* self = const_cast<TableAccessible*>(this);
        QAccessibleInterface* made = nullptr;
        if (row < 0)
            made = new HeaderAccessible(view(), self, Qt::Horizontal, column);
        else if (column < 0)
            made = new HeaderAccessible(view(), self, Qt::Vertical, row);
        else
            made = new CellAccessible(view(), self, row, column);
        m_children.insert(i, QAccessible::registerAccessibleInterface(made));
        return made;
    }
    int indexOfChild(const QAccessibleInterface* child) const override
    {
        // A cell knows its place, so its number is computed without a search: row 1, column 2 of
        // 10 gives 2 × 11 + 2 + 1 = 25. Headers are looked up among the registered children. This
        // formula, child() and cellAt() must change together.
        if (const auto* cell = dynamic_cast<const CellAccessible*>(child))
            return (cell->rowIndex() + 1) * (columns() + 1) + cell->columnIndex() + 1;
        for (auto it = m_children.cbegin(); it != m_children.cend(); ++it) {
            if (QAccessible::accessibleInterface(it.value()) == child)
                return it.key();
        }
        return -1;
    }
    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QModelIndex index = view()->indexAt(view()->viewport()->mapFromGlobal(QPoint(x, y)));
        // A point that falls on no cell, such as one below the last row, gives null.
        return index.isValid() ? cellAt(index.row(), index.column()) : nullptr;
    }
    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::TableInterface)
            return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override
    {
        if (row < 0 || column < 0 || row >= rows() || column >= columns())
            return nullptr;
        return child((row + 1) * (columns() + 1) + column + 1);
    }
    int selectedCellCount() const override { return int(selectedIndexes().size()); }
    QList<QAccessibleInterface*> selectedCells() const override
    {
        QList<QAccessibleInterface*> cells;
        for (const QModelIndex& index : selectedIndexes())
            cells.append(cellAt(index.row(), index.column()));
        return cells;
    }
    QString columnDescription(int column) const override
    {
        return view()->model() ? view()->model()->headerData(column, Qt::Horizontal).toString() : QString();
    }
    QString rowDescription(int) const override { return {}; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return int(selectedRows().size()); }
    int columnCount() const override { return columns(); }
    int rowCount() const override { return rows(); }
    QList<int> selectedColumns() const override { return {}; }
    // Counts a row only when all its columns are selected, which is how
    // QItemSelectionModel::selectedRows() works.
    QList<int> selectedRows() const override
    {
        QList<int> found;
        if (view()->selectionModel()) {
            for (const QModelIndex& index : view()->selectionModel()->selectedRows())
                found.append(index.row());
        }
        return found;
    }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override
    {
        return view()->selectionModel() && view()->selectionModel()->isRowSelected(row, QModelIndex());
    }
    bool selectRow(int row) override
    {
        if (!view()->selectionModel() || row < 0 || row >= rows())
            return false;
        // Adds the row to what is already selected, without clearing it. The Rows flag widens the
        // one index in column 0 to the whole row.
        view()->selectionModel()->select(view()->model()->index(row, 0),
                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
        return true;
    }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int row) override
    {
        if (!view()->selectionModel() || row < 0 || row >= rows())
            return false;
        view()->selectionModel()->select(view()->model()->index(row, 0),
                                         QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        return true;
    }
    bool unselectColumn(int) override { return false; }
    // Cells are numbered by place and read the model when asked; a new list makes every place new.
    void modelChange(QAccessibleTableModelChangeEvent*) override { forgetChildren(); }

private:
    QModelIndexList selectedIndexes() const
    {
        return view()->selectionModel() ? view()->selectionModel()->selectedIndexes() : QModelIndexList();
    }
    void forgetChildren()
    {
        // The map is emptied before the interfaces are deleted, so m_children never holds the id
        // of one that is already gone.
        const QHash<int, QAccessible::Id> children = std::exchange(m_children, {});
        for (const QAccessible::Id id : children)
            QAccessible::deleteAccessibleInterface(id);
    }

    mutable QHash<int, QAccessible::Id> m_children;
};

// Defined down here because it calls into TableAccessible, which has to be complete. The cast
// holds because cells are made in TableAccessible::child() alone, with the table itself as parent.
// Column c's header is child c + 1, after the corner.
QList<QAccessibleInterface*> CellAccessible::columnHeaderCells() const
{
    if (!m_view || m_view->horizontalHeader()->isHidden())
        return {};
    auto* table = static_cast<TableAccessible*>(m_table);
    return {table->child(m_column + 1)};
}

// Qt asks the factories with the object's class name and then with those of its base classes, so a
// KeywordTable is matched when its base's turn comes. Null for other classes lets Qt go on to the
// next factory.
QAccessibleInterface* factory(const QString& className, QObject* object)
{
    if (className == QLatin1String(KeywordTableView::staticMetaObject.className())) {
        if (auto* view = qobject_cast<KeywordTableView*>(object))
            return new TableAccessible(view);
    }
    return nullptr;
}

} // namespace

namespace keywordtableaccessible {

void install()
{
    // The static's initialiser runs once, so calling install() again does not register the factory
    // a second time.
    static const bool installed = [] {
        QAccessible::installFactory(factory);
        return true;
    }();
    (void)installed;
}

} // namespace keywordtableaccessible
