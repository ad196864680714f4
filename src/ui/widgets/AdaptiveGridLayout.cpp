/*
 * Measures and places items with one routine, arrange: heightForWidth runs it without moving
 * anything, and setGeometry runs it again to move the items, so the height asked for and the
 * height used come from the same sums. The column count is worked out from the width on each pass
 * that has items to show, so the setters only store a value and invalidate. Items that report
 * themselves empty, such as hidden widgets, stay in the list but take no cell.
 */
#include "ui/widgets/AdaptiveGridLayout.h"

#include <QWidget>

#include <algorithm>

AdaptiveGridLayout::AdaptiveGridLayout(int minColumnWidth, int horizontalSpacing, int verticalSpacing,
                                       QWidget* parent)
    : QLayout(parent), m_minColumnWidth(std::max(1, minColumnWidth)), m_hSpacing(horizontalSpacing),
      m_vSpacing(verticalSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

AdaptiveGridLayout::~AdaptiveGridLayout()
{
    // The layout owns its items, and takeAt gives null once the list is empty, which ends the
    // loop.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

int AdaptiveGridLayout::columnsFor(int width) const
{
    // One spacing is added to the width because n columns have only n - 1 gaps. With 200 wide
    // columns and spacing 10, a width of 620 gives 630 / 210 = 3 columns, and 619 gives 2.
    return std::max(1, (width + m_hSpacing) / (countedColumnWidth() + m_hSpacing));
}

int AdaptiveGridLayout::countedColumnWidth() const
{
    int counted = m_minColumnWidth;
    if (m_fitItems) {
        for (const QLayoutItem* item : m_items) {
            if (!item->isEmpty())
                counted = std::max(counted, item->sizeHint().width());
        }
        if (m_maxColumnWidth > 0)
            counted = std::min(counted, m_maxColumnWidth);
    }
    return counted;
}

void AdaptiveGridLayout::setCentered(bool centered)
{
    m_centered = centered;
    invalidate();
}

void AdaptiveGridLayout::setMinimumColumnWidth(int width)
{
    m_minColumnWidth = std::max(1, width);
    // Keeps the maximum from falling below the minimum, while 0 still means no maximum.
    if (m_maxColumnWidth > 0)
        m_maxColumnWidth = std::max(m_maxColumnWidth, m_minColumnWidth);
    invalidate();
}

void AdaptiveGridLayout::setMaximumColumnWidth(int width)
{
    m_maxColumnWidth = width > 0 ? std::max(width, m_minColumnWidth) : 0;
    invalidate();
}

void AdaptiveGridLayout::setColumnsFitItems(bool fit)
{
    m_fitItems = fit;
    invalidate();
}

void AdaptiveGridLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
    invalidate();
}

QLayoutItem* AdaptiveGridLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem* item = m_items.takeAt(index);
    invalidate();
    return item;
}

int AdaptiveGridLayout::arrange(const QRect& rect, bool apply) const
{
    QList<QLayoutItem*> shown;
    for (QLayoutItem* item : m_items) {
        if (!item->isEmpty())
            shown.append(item);
    }
    if (shown.isEmpty())
        return 0;
    const int width = std::max(rect.width(), m_minColumnWidth);
    const int columns = columnsFor(width);
    // Spread the rounding over the first columns so the row ends exactly at the right edge.
    const int spare = width - m_hSpacing * (columns - 1);
    // For width 640, 3 columns and spacing 10, spare is 620, so the columns are 207, 207 and 206
    // wide.
    const auto columnWidth = [&](int column) {
        const int w = spare / columns + (column < spare % columns ? 1 : 0);
        return m_maxColumnWidth > 0 ? std::min(w, m_maxColumnWidth) : w;
    };
    const auto heightAt = [](const QLayoutItem* item, int w) {
        const int h = item->hasHeightForWidth() ? item->heightForWidth(w) : item->sizeHint().height();
        return std::max(h, item->minimumSize().height());
    };
    int y = rect.y();
    for (qsizetype first = 0; first < shown.size(); first += columns) {
        const int inRow = int(std::min<qsizetype>(columns, shown.size() - first));
        int rowHeight = 0;
        for (int column = 0; column < inRow; ++column)
            rowHeight = std::max(rowHeight, heightAt(shown[first + column], columnWidth(column)));
        if (apply) {
            int x = rect.x();
            if (m_centered && inRow < columns) {
                int used = m_hSpacing * (inRow - 1);
                for (int column = 0; column < inRow; ++column)
                    used += columnWidth(column);
                // A single 207 wide item in a width of 640 moves right by (640 - 207) / 2 = 216.
                x += (width - used) / 2;
            }
            for (int column = 0; column < inRow; ++column) {
                const int w = columnWidth(column);
                shown[first + column]->setGeometry(QRect(x, y, w, rowHeight));
                x += w + m_hSpacing;
            }
        }
        y += rowHeight + m_vSpacing;
    }
    // Each row added a spacing below itself, so the one after the last row comes off again.
    return y - m_vSpacing - rect.y();
}

int AdaptiveGridLayout::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    const QRect inner(0, 0, width - margins.left() - margins.right(), 0);
    return arrange(inner, false) + margins.top() + margins.bottom();
}

QSize AdaptiveGridLayout::sizeHint() const
{
    const QMargins margins = contentsMargins();
    const int width = m_minColumnWidth;
    // At the minimum width a single column fits, so this height is that of all shown items
    // stacked.
    return {width + margins.left() + margins.right(), heightForWidth(width + margins.left() + margins.right())};
}

QSize AdaptiveGridLayout::minimumSize() const
{
    const QMargins margins = contentsMargins();
    return {m_minColumnWidth + margins.left() + margins.right(), 0};
}

void AdaptiveGridLayout::setGeometry(const QRect& rect)
{
    // Must come first: contentsRect is worked out from the geometry stored here.
    QLayout::setGeometry(rect);
    arrange(contentsRect(), true);
}
