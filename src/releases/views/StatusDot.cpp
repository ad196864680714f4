/*
 * Paints a circle across the widget's fixed square, looking its role's colour up in the current
 * palette at each paint.
 */
#include "releases/views/StatusDot.h"

#include <QPainter>

StatusDot::StatusDot(ColorRole role, int diameter, QWidget* parent) : QWidget(parent), m_role(role)
{
    setFixedSize(diameter, diameter);
}

void StatusDot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colors::color(m_role, palette()));
    painter.drawEllipse(rect());
}
