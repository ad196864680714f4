/*
 * Fades by scaling the painter's opacity around the stock drop-shadow drawing; setOpacity clamps
 * the value and requests the repaint.
 */
#include "ui/widgets/FadingShadow.h"

#include <QPainter>

#include <algorithm>

FadingShadow::FadingShadow(QObject* parent)
    : QGraphicsDropShadowEffect(parent)
{
}

void FadingShadow::setOpacity(qreal opacity)
{
    opacity = std::clamp(opacity, 0.0, 1.0);
    if (opacity == m_opacity)
        return;
    m_opacity = opacity;
    update();
}

void FadingShadow::draw(QPainter* painter)
{
    if (m_opacity <= 0)
        return;
    painter->save();
    // Multiplied, so 0.5 under a painter at 0.5 gives 0.25.
    painter->setOpacity(painter->opacity() * m_opacity);
    QGraphicsDropShadowEffect::draw(painter);
    painter->restore();
}
