/*
 * Lays out up to two items side by side or stacked, by the width it is given. besideAt() makes
 * that choice from the parts' least widths, and placesIn() works out both rectangles for
 * heightForWidth() and setGeometry() alike. The row owns its two layout items: takeAt() hands one
 * over to the caller, and the destructor deletes what is left.
 */
#include "ui/widgets/WrappingRow.h"

#include <QWidget>
#include <QWidgetItem>

#include <algorithm>

namespace {

// An item without height-for-width answers -1 to heightForWidth(), so its size hint gives the
// height instead.
int heightAt(const QLayoutItem* item, int width)
{
    return item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
}

// Null stands for a part not set; an empty item, such as that of a hidden widget, takes neither
// room nor spacing.
bool shown(const QLayoutItem* item)
{
    return item && !item->isEmpty();
}

} // namespace

WrappingRow::WrappingRow(QWidget* parent) : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
}

WrappingRow::~WrappingRow()
{
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void WrappingRow::setLead(QLayout* lead)
{
    // A QLayout is itself a layout item, so the lead is kept directly, while the trailing widget
    // needs a QWidgetItem around it.
    addChildLayout(lead);
    m_lead = lead;
    invalidate();
}

void WrappingRow::setTrail(QWidget* trail)
{
    addChildWidget(trail);
    // The row owns this wrapper, not the widget: deleting a QWidgetItem leaves its widget to its
    // parent.
    m_trail = new QWidgetItem(trail);
    invalidate();
}

void WrappingRow::addItem(QLayoutItem* item)
{
    // Parts come through setLead and setTrail; anything else fills the first free one.
    if (!m_lead)
        m_lead = item;
    else if (!m_trail)
        m_trail = item;
    else
        delete item;
    invalidate();
}

int WrappingRow::count() const
{
    return (m_lead ? 1 : 0) + (m_trail ? 1 : 0);
}

QLayoutItem* WrappingRow::itemAt(int index) const
{
    // The indexes have no gap: without a lead, the trail stands at 0. The destructor relies on
    // this when it calls takeAt(0) until nothing comes back.
    if (index == 0)
        return m_lead ? m_lead : m_trail;
    return index == 1 && m_lead ? m_trail : nullptr;
}

QLayoutItem* WrappingRow::takeAt(int index)
{
    QLayoutItem* item = itemAt(index);
    if (item == m_lead)
        m_lead = nullptr;
    else if (item == m_trail)
        m_trail = nullptr;
    invalidate();
    return item;
}

bool WrappingRow::besideAt(int width) const
{
    if (!shown(m_lead) || !shown(m_trail))
        return true;
    const QMargins margins = contentsMargins();
    const int inner = width - margins.left() - margins.right();
    return inner >= m_lead->minimumSize().width() + spacing() + m_trail->minimumSize().width();
}

WrappingRow::Places WrappingRow::placesIn(const QRect& bounds) const
{
    const bool lead = shown(m_lead);
    const bool trail = shown(m_trail);
    if (!lead || !trail)
        return {lead ? bounds : QRect(), trail ? bounds : QRect()};
    const int width = bounds.width();
    // besideAt() expects the full row width and takes the margins off itself, so they are added
    // back to the inner width here.
    if (besideAt(width + contentsMargins().left() + contentsMargins().right())) {
        // The trailing part as wide as it asks, within what the leading part's least leaves it.
        const int trailWidth = std::min(m_trail->sizeHint().width(),
                                        width - m_lead->minimumSize().width() - spacing());
        // With a width of 400, spacing 10, a lead of at least 200 and a trail asking for 150, the
        // trail gets 150 and the lead 240. At 320 the trail is held to 110 and the lead gets its
        // least, 200.
        const int leadWidth = width - trailWidth - spacing();
        const int height = std::max(heightAt(m_lead, leadWidth), heightAt(m_trail, trailWidth));
        const int trailHeight = heightAt(m_trail, trailWidth);
        // The lead takes the full height of the row, and the trail is centred in it: 24 high in a
        // row of 40, it starts 8 below the top.
        return {QRect(bounds.left(), bounds.top(), leadWidth, height),
                QRect(bounds.left() + leadWidth + spacing(), bounds.top() + (height - trailHeight) / 2, trailWidth,
                      trailHeight)};
    }
    const int leadHeight = heightAt(m_lead, width);
    return {QRect(bounds.left(), bounds.top(), width, leadHeight),
            QRect(bounds.left(), bounds.top() + leadHeight + spacing(), width, heightAt(m_trail, width))};
}

int WrappingRow::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    const QRect bounds(0, 0, std::max(0, width - margins.left() - margins.right()), 0);
    const Places places = placesIn(bounds);
    const int bottom = std::max(places.lead.isNull() ? 0 : places.lead.bottom() + 1,
                                places.trail.isNull() ? 0 : places.trail.bottom() + 1);
    return bottom + margins.top() + margins.bottom();
}

QSize WrappingRow::sizeHint() const
{
    const QMargins margins = contentsMargins();
    int width = 0;
    if (shown(m_lead))
        width += m_lead->sizeHint().width();
    if (shown(m_trail))
        width += (width > 0 ? spacing() : 0) + m_trail->sizeHint().width();
    width += margins.left() + margins.right();
    return {width, heightForWidth(width)};
}

QSize WrappingRow::minimumSize() const
{
    const QMargins margins = contentsMargins();
    int width = 0;
    for (const QLayoutItem* part : {m_lead, m_trail}) {
        if (shown(part))
            width = std::max(width, part->minimumSize().width());
    }
    width += margins.left() + margins.right();
    return {width, heightForWidth(width)};
}

void WrappingRow::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const Places places = placesIn(rect.marginsRemoved(contentsMargins()));
    // A part that is not shown keeps its last geometry rather than being given the null rectangle.
    if (shown(m_lead))
        m_lead->setGeometry(places.lead);
    if (shown(m_trail))
        m_trail->setGeometry(places.trail);
}
