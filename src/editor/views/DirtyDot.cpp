/*
 * Paints an antialiased circle filling the widget's fixed square, taking its colour from the
 * current palette at each paint.
 */
#include "editor/views/DirtyDot.h"

#include "ui/theme/ColorRole.h"

#include <QPainter>

DirtyDot::DirtyDot(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("dirtyDot"));
    setFixedSize(kSide, kSide);
}

void DirtyDot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colors::color(ColorRole::Orange, palette()));
    painter.drawEllipse(QRectF(rect()));
}
