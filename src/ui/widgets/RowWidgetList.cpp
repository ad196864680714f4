#include "ui/widgets/RowWidgetList.h"

#include "ui/widgets/FocusChain.h"

#include <QApplication>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

// Draws only what lies behind a row's widget (its selection and hover), and gives every row the list's row size.
class RowBackgroundDelegate final : public QStyledItemDelegate {
public:
    explicit RowBackgroundDelegate(RowWidgetList* list) : QStyledItemDelegate(list), m_list(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem background = option;
        initStyleOption(&background, index);
        background.text.clear();
        background.icon = QIcon();
        background.features &= ~(QStyleOptionViewItem::HasDisplay | QStyleOptionViewItem::HasDecoration);
        const QWidget* widget = option.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &background, painter, widget);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        return m_list->rowSize().isValid() ? m_list->rowSize() : QStyledItemDelegate::sizeHint(option, index);
    }

private:
    RowWidgetList* m_list;
};

} // namespace

RowWidgetList::RowWidgetList(MakeRow make, ShowRow show, QWidget* parent)
    : QListView(parent)
    , m_make(std::move(make))
    , m_show(std::move(show))
{
    setItemDelegate(new RowBackgroundDelegate(this));
    setUniformItemSizes(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

QWidget* RowWidgetList::rowWidget(int row) const
{
    return model() ? indexWidget(model()->index(row, 0, rootIndex())) : nullptr;
}

int RowWidgetList::rowOf(const QWidget* widget) const
{
    if (!model() || !widget || widget->parentWidget() != viewport())
        return -1;
    // Where it is shown says which row it is, unless it is still being placed.
    const QModelIndex at = indexAt(widget->geometry().center());
    if (at.isValid() && indexWidget(at) == widget)
        return at.row();
    const int rows = model()->rowCount(rootIndex());
    for (int row = 0; row < rows; ++row) {
        if (rowWidget(row) == widget)
            return row;
    }
    return -1;
}

QRect RowWidgetList::rowRect(int row) const
{
    return model() ? visualRect(model()->index(row, 0, rootIndex())) : QRect();
}

void RowWidgetList::doItemsLayout()
{
    QListView::doItemsLayout();
    makeVisibleRows();
}

void RowWidgetList::updateGeometries()
{
    // QListView places the rows as wide as the wider of its viewport and its contents, and only then takes the
    // viewport's width as the contents' in a list that never scrolls sideways: one that has just narrowed would
    // leave its rows at its old width, past its edge, until something laid it out again. They are placed again only
    // then, not at every update: each inserted row updates the geometry, and placing the rows asks the style for
    // each of them.
    const auto rowWidth = [this] { return std::max(contentsSize().width(), viewport()->width()); };
    const int placedAt = rowWidth();
    QListView::updateGeometries();
    if (rowWidth() != placedAt)
        updateEditorGeometries();
}

void RowWidgetList::rowsInserted(const QModelIndex& parent, int start, int end)
{
    QListView::rowsInserted(parent, start, end);
    // Rows that arrive in view get their widgets now, not on a later turn.
    executeDelayedItemsLayout();
}

void RowWidgetList::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles)
{
    QListView::dataChanged(topLeft, bottomRight, roles);
    if (topLeft.parent() != rootIndex())
        return;
    // A row not yet in view reads its data when its widget is made.
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        const QModelIndex index = model()->index(row, 0, rootIndex());
        if (QWidget* widget = indexWidget(index))
            m_show(widget, index);
    }
}

void RowWidgetList::scrollContentsBy(int dx, int dy)
{
    QListView::scrollContentsBy(dx, dy);
    makeVisibleRows();
}

void RowWidgetList::resizeEvent(QResizeEvent* event)
{
    QListView::resizeEvent(event);
    makeVisibleRows();
}

void RowWidgetList::makeVisibleRows()
{
    if (!model())
        return;
    const int rows = model()->rowCount(rootIndex());
    if (rows == 0)
        return;
    if (!m_rowSize.isValid()) {
        // The first widget sets the height of every row; lay out again with it before filling the view. A row asks
        // for no more than its least width, so that rows take the list's width, shortening a long name, rather than
        // running past its edge.
        const QWidget* first = makeRow(0);
        m_rowSize = QSize(first->minimumSizeHint().width(), first->sizeHint().height());
        QListView::doItemsLayout();
    }
    const QRect area = viewport()->rect();
    const QModelIndex first = indexAt(area.topLeft());
    const QModelIndex last = indexAt(QPoint(area.left(), area.bottom()));
    const int from = first.isValid() ? first.row() : 0;
    const int to = last.isValid() ? last.row() : std::min(rows - 1, from + area.height() / std::max(1, m_rowSize.height()));
    for (int row = from; row <= to; ++row)
        makeRow(row);
    orderFocusChain();
}

void RowWidgetList::orderFocusChain()
{
    // Rows are made as they scroll into view, or inserted above the others: their controls follow the list in the
    // rows' order, each row's in the order they had.
    QList<QList<QWidget*>> rowStops(model()->rowCount(rootIndex()));
    for (QWidget* stop : focuschain::stopsIn(viewport())) {
        QWidget* row = stop;
        while (row->parentWidget() != viewport())
            row = row->parentWidget();
        const int index = rowOf(row);
        if (index >= 0)
            rowStops[index].append(stop);
    }
    QList<QWidget*> stops;
    for (const QList<QWidget*>& inRow : std::as_const(rowStops))
        stops.append(inRow);
    focuschain::placeAfter(this, stops);
}

QWidget* RowWidgetList::makeRow(int row)
{
    const QModelIndex index = model()->index(row, 0, rootIndex());
    QWidget* widget = indexWidget(index);
    if (!widget) {
        widget = m_make(index, viewport());
        setIndexWidget(index, widget);
    }
    return widget;
}
