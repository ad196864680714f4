#include "ui/widgets/FlatButton.h"

#include "ui/theme/ColorRole.h"

#include <QFocusEvent>
#include <QPainter>
#include <QPainterPath>

FlatButton::FlatButton(const QString& text, QWidget* parent) : QPushButton(text, parent)
{
    setFlat(true);
}

void FlatButton::focusInEvent(QFocusEvent* event)
{
    QPushButton::focusInEvent(event);
    m_focusRing = event->reason() != Qt::MouseFocusReason;
}

void FlatButton::focusOutEvent(QFocusEvent* event)
{
    QPushButton::focusOutEvent(event);
    m_focusRing = false;
}

void FlatButton::paintEvent(QPaintEvent* event)
{
    QPushButton::paintEvent(event);
    if (!m_focusRing || !hasFocus())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(colors::color(ColorRole::Accent, palette()), 1.5));
    QPainterPath ring;
    ring.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 4, 4);
    painter.drawPath(ring);
}
