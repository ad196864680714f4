/*
 * Lays out a rail button and paints its background from two states, chosen and hovered, leaving
 * its contents to subclasses.
 */
#include "markets/views/RailEntry.h"

#include "ui/theme/ColorRole.h"
#include "ui/widgets/FocusRingStyle.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

RailEntry::RailEntry(QWidget* parent)
    : QAbstractButton(parent)
    , m_row(new QHBoxLayout(this))
    , m_column(new QVBoxLayout)
{
    setCursor(Qt::PointingHandCursor);
    // Makes Qt repaint on enter and leave; without it the underMouse() wash could appear late or
    // linger.
    setAttribute(Qt::WA_Hover);
    m_row->setContentsMargins(10, 6, 10, 6);
    m_row->setSpacing(8);
    m_column->setSpacing(1);
}

void RailEntry::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

QSize RailEntry::sizeHint() const
{
    return layout()->sizeHint();
}

void RailEntry::passClicks(const QList<QWidget*>& parts)
{
    for (QWidget* part : parts)
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void RailEntry::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_selected || underMouse()) {
        QColor fill = colors::color(ColorRole::Accent, palette());
        // Being chosen wins over hovering: a chosen entry under the pointer stays at 0.15.
        fill.setAlphaF(m_selected ? 0.15 : 0.06);
        painter.fillRect(rect(), fill);
    }
    // Drawn last, so the wash doesn't tint the focus frame.
    FocusRingStyle::drawFocusFrame(painter, *this);
}
