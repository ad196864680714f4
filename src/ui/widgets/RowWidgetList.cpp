#include "ui/widgets/RowWidgetList.h"

#include <QApplication>
#include <QPainter>
#include <QStyledItemDelegate>

namespace {

// Draws only what lies behind a row's widget (its selection and hover), and sizes a row as its widget.
class RowBackgroundDelegate final : public QStyledItemDelegate {
public:
    explicit RowBackgroundDelegate(QAbstractItemView* view) : QStyledItemDelegate(view), m_view(view) {}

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
        if (const QWidget* row = m_view->indexWidget(index))
            return row->sizeHint();
        return QStyledItemDelegate::sizeHint(option, index);
    }

private:
    QAbstractItemView* m_view;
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

void RowWidgetList::setModel(QAbstractItemModel* model)
{
    QListView::setModel(model);
    if (model)
        makeRows(0, model->rowCount(rootIndex()) - 1);
}

QWidget* RowWidgetList::rowWidget(int row) const
{
    return model() ? indexWidget(model()->index(row, 0, rootIndex())) : nullptr;
}

QRect RowWidgetList::rowRect(int row) const
{
    return model() ? visualRect(model()->index(row, 0, rootIndex())) : QRect();
}

void RowWidgetList::rowsInserted(const QModelIndex& parent, int start, int end)
{
    QListView::rowsInserted(parent, start, end);
    if (parent == rootIndex())
        makeRows(start, end);
}

void RowWidgetList::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles)
{
    QListView::dataChanged(topLeft, bottomRight, roles);
    if (topLeft.parent() != rootIndex())
        return;
    for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
        const QModelIndex index = model()->index(row, 0, rootIndex());
        if (QWidget* widget = indexWidget(index))
            m_show(widget, index);
    }
}

void RowWidgetList::reset()
{
    QListView::reset();  // lets go of every row widget
    if (model())
        makeRows(0, model()->rowCount(rootIndex()) - 1);
}

void RowWidgetList::makeRows(int first, int last)
{
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = model()->index(row, 0, rootIndex());
        if (!indexWidget(index))
            setIndexWidget(index, m_make(index, viewport()));
    }
}
