#include "keywords/views/KeywordTableView.h"

#include "keywords/views/KeywordTableAccessible.h"

#include <QAccessible>
#include <QHeaderView>
#include <QMouseEvent>

#include <algorithm>

KeywordTableView::KeywordTableView(QWidget* parent)
    : QTableView(parent)
{
    keywordtableaccessible::install();
}

QStyleOptionViewItem KeywordTableView::optionFor(const QModelIndex& index) const
{
    // As the table gives it to a delegate for painting and for its editor events.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.rect = visualRect(index);
    if (index == currentIndex())
        option.state |= QStyle::State_HasFocus;
    return option;
}

QList<RowControl> KeywordTableView::controlsOf(const QModelIndex& index) const
{
    if (!index.isValid())
        return {};
    const auto* delegate = dynamic_cast<const RowControlDelegate*>(itemDelegateForIndex(index));
    return delegate ? delegate->rowControls(optionFor(index), index) : QList<RowControl>();
}

std::optional<KeywordTableView::Pressed> KeywordTableView::controlUnder(const QPoint& at) const
{
    const QModelIndex index = indexAt(at);
    const QList<RowControl> controls = controlsOf(index);
    for (int i = 0; i < controls.size(); ++i) {
        if (controls[i].rect.contains(at))
            return Pressed{QPersistentModelIndex(index), i};
    }
    return std::nullopt;
}

bool KeywordTableView::sendToDelegate(const QModelIndex& index, QEvent* event)
{
    QAbstractItemDelegate* delegate = itemDelegateForIndex(index);
    return delegate && delegate->editorEvent(event, model(), optionFor(index), index);
}

bool KeywordTableView::pressControl(const QModelIndex& index, int control)
{
    const QList<RowControl> controls = controlsOf(index);
    if (control < 0 || control >= controls.size() || !controls[control].enabled)
        return false;
    // The same path as a click: the delegate acts on the release inside the control.
    const QPointF at = QRectF(controls[control].rect).center();
    QMouseEvent release(QEvent::MouseButtonRelease, at, viewport()->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    return sendToDelegate(index, &release);
}

void KeywordTableView::setColumnFit(QList<keywordcolumns::Column> columns)
{
    m_columns = std::move(columns);
    for (int i = 0; i < m_columns.size(); ++i)
        horizontalHeader()->setSectionResizeMode(i, m_columns[i].flexible ? QHeaderView::Interactive : QHeaderView::Fixed);
    m_fittedTo = -1;
    fitColumns();
}

void KeywordTableView::fitColumns()
{
    const int available = viewport()->width();
    if (m_columns.isEmpty() || available == m_fittedTo)
        return;
    m_fittedTo = available;
    // A column is never narrower than its title either.
    QList<keywordcolumns::Column> columns = m_columns;
    for (int i = 0; i < columns.size(); ++i) {
        const int title = horizontalHeader()->isHidden() ? 0 : horizontalHeader()->sectionSizeHint(i);
        columns[i].minimum = std::max(columns[i].minimum, title);
        columns[i].ideal = std::max(columns[i].ideal, columns[i].minimum);
    }
    const QList<int> widths = keywordcolumns::fit(columns, available);
    for (int i = 0; i < widths.size(); ++i)
        horizontalHeader()->resizeSection(i, widths[i]);
}

bool KeywordTableView::viewportEvent(QEvent* event)
{
    // Also when only the vertical scroll bar came or went.
    if (event->type() == QEvent::Resize)
        fitColumns();
    return QTableView::viewportEvent(event);
}

void KeywordTableView::mousePressEvent(QMouseEvent* event)
{
    // A control acts on its own row's keyword; the row is not selected on the way, so the header keeps the add
    // row (and what is typed there) and a selection of other rows stays as it was.
    if (event->button() == Qt::LeftButton) {
        if (std::optional<Pressed> pressed = controlUnder(event->position().toPoint())) {
            m_pressed = std::move(pressed);
            event->accept();
            return;
        }
    }
    m_pressed.reset();
    QTableView::mousePressEvent(event);
}

void KeywordTableView::mouseMoveEvent(QMouseEvent* event)
{
    if (m_pressed) {
        event->accept();  // no drag selection from a control
        return;
    }
    QTableView::mouseMoveEvent(event);
}

void KeywordTableView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pressed) {
        QTableView::mouseReleaseEvent(event);
        return;
    }
    const Pressed pressed = *m_pressed;
    m_pressed.reset();
    event->accept();
    if (event->button() != Qt::LeftButton || !pressed.index.isValid())
        return;
    // Like a button: it acts when released over the control it was pressed on.
    const std::optional<Pressed> under = controlUnder(event->position().toPoint());
    if (under && under->index == pressed.index && under->control == pressed.control)
        sendToDelegate(pressed.index, event);
}

void KeywordTableView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second click of a double click on a control is a second press of it, as on a real button.
    if (event->button() == Qt::LeftButton) {
        if (std::optional<Pressed> pressed = controlUnder(event->position().toPoint())) {
            m_pressed = std::move(pressed);
            event->accept();
            return;
        }
    }
    QTableView::mouseDoubleClickEvent(event);
}
