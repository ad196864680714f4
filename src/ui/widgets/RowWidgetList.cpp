#include "ui/widgets/RowWidgetList.h"

#include "ui/widgets/FocusChain.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVariant>

#include <algorithm>

namespace {

// A row control's focus policy as its row made it, kept while the list takes Tab from it.
const char* const kOwnFocusPolicy = "quorvixRowOwnFocusPolicy";

Qt::FocusPolicy ownFocusPolicy(const QWidget& widget)
{
    const QVariant kept = widget.property(kOwnFocusPolicy);
    return kept.isValid() ? Qt::FocusPolicy(kept.toInt()) : widget.focusPolicy();
}

// Tab stops at it as its row made it, or would but for the list.
bool isRowControl(const QWidget& widget)
{
    return (ownFocusPolicy(widget) & Qt::TabFocus) && !widget.focusProxy();
}

// As a stop, with its own policy; otherwise taking the focus from a click alone, as it did.
void shareFocus(QWidget& widget, bool isStop)
{
    const Qt::FocusPolicy own = ownFocusPolicy(widget);
    widget.setProperty(kOwnFocusPolicy, int(own));
    const Qt::FocusPolicy wanted = isStop ? own : ((own & Qt::ClickFocus) ? Qt::ClickFocus : Qt::NoFocus);
    if (widget.focusPolicy() != wanted)
        widget.setFocusPolicy(wanted);
}

// A control that moves its own caret or value with the arrow keys.
bool takesArrows(const QWidget* widget)
{
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget)
           || qobject_cast<const QComboBox*>(widget) || qobject_cast<const QAbstractSlider*>(widget)
           || qobject_cast<const QAbstractScrollArea*>(widget);
}

bool canTakeFocus(const QWidget* widget)
{
    return widget->isVisible() && widget->isEnabled();
}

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
    m_followingFocus = connect(qApp, &QApplication::focusChanged, this,
                               [this](QWidget* /*old*/, QWidget* now) { followFocus(now); });
}

RowWidgetList::~RowWidgetList()
{
    // Qt takes the focus from a widget it is taking down only in QWidget's own destructor, when this is no longer a
    // list: the signal must not reach it then.
    disconnect(m_followingFocus);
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

QList<QList<QWidget*>> RowWidgetList::rowControls() const
{
    QList<QList<QWidget*>> controls(model() ? model()->rowCount(rootIndex()) : 0);
    const QWidget* area = viewport();
    for (QWidget* w = area->nextInFocusChain(); w && w != area; w = w->nextInFocusChain()) {
        if (!area->isAncestorOf(w) || !isRowControl(*w))
            continue;
        QWidget* row = w;
        while (row->parentWidget() != area)
            row = row->parentWidget();
        const int index = rowOf(row);
        if (index >= 0 && index < controls.size())
            controls[index].append(w);
    }
    return controls;
}

void RowWidgetList::orderFocusChain()
{
    // Rows are made as they scroll into view, or inserted above the others: their controls follow the list in the
    // rows' order, each row's in the order they had, the ones Tab passes by as well, so that whichever is the stop
    // stands in its place.
    QList<QWidget*> controls;
    for (const QList<QWidget*>& inRow : rowControls())
        controls.append(inRow);
    focuschain::placeAfter(this, controls);
    keepOneStop(controls);
}

void RowWidgetList::keepOneStop(const QList<QWidget*>& controls)
{
    const auto usable = [this](const QWidget* w) { return w->isVisibleTo(viewport()) && w->isEnabled(); };
    // The control the focus was in last, while it is there; else the first (a row inserted above the first one
    // brings its own).
    if (!m_stopChosen || !m_stop || !controls.contains(m_stop.data()) || !usable(m_stop)) {
        const auto first = std::find_if(controls.cbegin(), controls.cend(), usable);
        m_stop = first != controls.cend() ? *first : nullptr;
        m_stopChosen = false;
    }
    for (QWidget* control : controls) {
        if (!control->property(kOwnFocusPolicy).isValid())
            control->installEventFilter(this);  // the arrow keys
        shareFocus(*control, control == m_stop);
    }
    // The list is the stop only while no row control is.
    shareFocus(*this, !m_stop);
}

void RowWidgetList::followFocus(QWidget* now)
{
    if (!now || (now == m_stop && m_stopChosen) || !viewport()->isAncestorOf(now) || !isRowControl(*now))
        return;
    // A click, or the arrow keys: where the focus is now is where Tab comes back to.
    m_stop = now;
    m_stopChosen = true;
    QList<QWidget*> controls;
    for (const QList<QWidget*>& inRow : rowControls())
        controls.append(inRow);
    keepOneStop(controls);
}

bool RowWidgetList::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto* control = static_cast<QWidget*>(watched);
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool arrow = key->key() == Qt::Key_Up || key->key() == Qt::Key_Down || key->key() == Qt::Key_Left
                           || key->key() == Qt::Key_Right;
        const bool plain = (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
        if (arrow && plain && !takesArrows(control) && viewport()->isAncestorOf(control)) {
            // Taken even where there is nowhere to go: a button hands Left and Right on as Tab would, out of the list.
            moveFocus(control, key->key());
            return true;
        }
    }
    return QListView::eventFilter(watched, event);
}

void RowWidgetList::moveFocus(QWidget* from, int key)
{
    const QList<QList<QWidget*>> rows = rowControls();
    int row = -1;
    int place = -1;
    for (int r = 0; r < rows.size() && row < 0; ++r) {
        place = int(rows[r].indexOf(from));
        if (place >= 0)
            row = r;
    }
    if (row < 0)
        return;
    QWidget* target = nullptr;
    if (key == Qt::Key_Left || key == Qt::Key_Right) {
        const int step = (key == Qt::Key_Right) != isRightToLeft() ? 1 : -1;
        for (int p = place + step; !target && p >= 0 && p < rows[row].size(); p += step) {
            if (canTakeFocus(rows[row][p]))
                target = rows[row][p];
        }
    } else {
        const int step = key == Qt::Key_Down ? 1 : -1;
        for (int r = row + step; !target && r >= 0 && r < rows.size(); r += step) {
            // A row out of view is made as it scrolls in.
            scrollTo(model()->index(r, 0, rootIndex()));
            const QList<QWidget*> inRow = rowControls().value(r);
            for (qsizetype p = std::min<qsizetype>(place, inRow.size() - 1); !target && p >= 0; --p) {
                if (canTakeFocus(inRow[p]))
                    target = inRow[p];
            }
            for (qsizetype p = place + 1; !target && p < inRow.size(); ++p) {
                if (canTakeFocus(inRow[p]))
                    target = inRow[p];
            }
        }
        if (!target)
            scrollTo(model()->index(row, 0, rootIndex()));
    }
    if (target)
        target->setFocus(Qt::TabFocusReason);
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
