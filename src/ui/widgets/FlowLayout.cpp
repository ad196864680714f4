/*
 * Wraps items into rows in two separate passes: sizeThatFits measures for the size hints and
 * heightForWidth, and setGeometry places. Both skip empty items and must break rows at the same
 * points, or the height reported to the parent would not match the rows laid out. Changes to
 * items, spacing or alignment invalidate the layout so that both run afresh.
 */
#include "ui/widgets/FlowLayout.h"

#include <QWidget>

#include <algorithm>

FlowLayout::FlowLayout(int spacing, QWidget* parent) : QLayout(parent), m_spacing(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

// The layout owns its items, and QLayout does not delete them; takeAt returns null once the list
// is empty, which ends the loop.
FlowLayout::~FlowLayout()
{
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void FlowLayout::setRowAlignment(Qt::Alignment alignment)
{
    m_rowAlignment = alignment;
    invalidate();
}

int FlowLayout::spacing() const
{
    return m_spacing;
}

void FlowLayout::setSpacing(int spacing)
{
    m_spacing = spacing;
    invalidate();
}

void FlowLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
    invalidate();
}

QLayoutItem* FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem* item = m_items.takeAt(index);
    invalidate();
    return item;
}

QSize FlowLayout::sizeThatFits(int width) const
{
    const QMargins margins = contentsMargins();
    const bool bounded = width >= 0;
    const int maxWidth = bounded ? std::max(0, width - margins.left() - margins.right()) : 0;
    int x = 0;
    int y = 0;
    int rowHeight = 0;
    int widest = 0;
    for (const QLayoutItem* item : m_items) {
        if (item->isEmpty())
            continue;  // a hidden chip takes no place
        const QSize size = item->sizeHint();
        // With width 100, spacing 10 and items 40, 40 and 30 wide, x runs 50, 100; the third would
        // reach 130, so it wraps. The test on x keeps an item that is too wide from leaving an
        // empty row above it.
        if (bounded && x > 0 && x + size.width() > maxWidth) {
            y += rowHeight + m_spacing;
            widest = std::max(widest, x);
            x = 0;
            rowHeight = 0;
        }
        x += size.width() + m_spacing;
        rowHeight = std::max(rowHeight, size.height());
    }
    int used = std::max(widest, x);
    // x counts the gap after the last item, which may pass the limit although the items fit.
    if (bounded)
        used = std::min(used, maxWidth);
    return {used + margins.left() + margins.right(), y + rowHeight + margins.top() + margins.bottom()};
}

int FlowLayout::heightForWidth(int width) const
{
    return sizeThatFits(width).height();
}

QSize FlowLayout::sizeHint() const
{
    return sizeThatFits(-1);
}

QSize FlowLayout::minimumSize() const
{
    // Narrow enough for the widest item alone, so a parent can always shrink it to one item a row.
    QSize widest(0, 0);
    for (const QLayoutItem* item : m_items) {
        if (!item->isEmpty())
            widest = widest.expandedTo(item->sizeHint());
    }
    const QMargins margins = contentsMargins();
    return {widest.width() + margins.left() + margins.right(), heightForWidth(widest.width() + margins.left() + margins.right())};
}

void FlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const QRect bounds = rect.marginsRemoved(contentsMargins());
    QList<QLayoutItem*> row;
    int y = bounds.top();
    int rowWidth = 0;  // without the spacing after its last item
    int rowHeight = 0;
    const auto place = [&] {
        const int slack = std::max(0, bounds.width() - rowWidth);
        // For bounds of 100 and a row of 90, the lead is 5 when centred and 10 at the right.
        const int lead = m_rowAlignment & Qt::AlignHCenter ? slack / 2 : m_rowAlignment & Qt::AlignRight ? slack : 0;
        int x = bounds.left() + lead;
        for (QLayoutItem* item : std::as_const(row)) {
            const QSize size = item->sizeHint();
            // Centred in the row's height, so that a label beside buttons reads on their line.
            item->setGeometry(QRect(QPoint(x, y + (rowHeight - size.height()) / 2), size));
            x += size.width() + m_spacing;
        }
        y += rowHeight + m_spacing;
        row.clear();
        rowWidth = 0;
        rowHeight = 0;
    };
    for (QLayoutItem* item : std::as_const(m_items)) {
        if (item->isEmpty())
            continue;
        const QSize size = item->sizeHint();
        // An item wider than the bounds starts a row of its own and runs past the right edge.
        const int start = row.isEmpty() ? 0 : rowWidth + m_spacing;
        // The finished row is placed before this item joins it; place() also empties the row, so
        // the width below is worked out afresh instead of from start.
        if (!row.isEmpty() && start + size.width() > bounds.width())
            place();
        rowWidth = (row.isEmpty() ? 0 : rowWidth + m_spacing) + size.width();
        rowHeight = std::max(rowHeight, size.height());
        row.append(item);
    }
    // No later item overflows the last row, so it is placed here.
    if (!row.isEmpty())
        place();
}
