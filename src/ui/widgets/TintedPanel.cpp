#include "ui/widgets/TintedPanel.h"

#include <QPainter>
#include <QPainterPath>

TintedPanel::TintedPanel(const Look& look, QWidget* parent)
    : QWidget(parent)
    , m_look(look)
{
}

void TintedPanel::setLook(const Look& look)
{
    m_look = look;
    update();
}

void TintedPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = m_look.fill ? colors::color(*m_look.fill, palette()) : palette().color(QPalette::Base);
    fill.setAlphaF(fill.alphaF() * m_look.fillOpacity);
    // Stroked inside the edge: half a line in from the widget's rectangle.
    const qreal inset = m_look.borderOpacity > 0 ? m_look.borderWidth / 2 : 0.5;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    QPainterPath path;
    path.addRoundedRect(box, m_look.radius, m_look.radius);
    if (m_look.overBase)
        painter.fillPath(path, palette().color(QPalette::Base));
    painter.fillPath(path, fill);
    if (m_look.borderOpacity <= 0)
        return;
    QColor border = colors::color(m_look.border, palette());
    border.setAlphaF(border.alphaF() * m_look.borderOpacity);
    painter.setPen(QPen(border, m_look.borderWidth));
    painter.drawPath(path);
}
