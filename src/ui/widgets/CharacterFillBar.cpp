/*
 * Draws the bar by easing from what was last on screen to a new target. A change saves the
 * fraction and colour shown at that moment, swaps in the new look and restarts the tween. Each
 * tween step asks for a repaint, and painting mixes start and target by the tween's progress, so
 * no in-between value is stored.
 */
#include "ui/widgets/CharacterFillBar.h"

#include "ui/widgets/Tween.h"

#include <QPainter>

CharacterFillBar::CharacterFillBar(qint64 count, qint64 limit, int height, QWidget* parent)
    : QWidget(parent)
    , m_look(budget::fillBarLook(count, limit))
    , m_count(count)
    , m_height(height)
    , m_tween(new Tween(this))
{
    setObjectName(QStringLiteral("characterFillBar"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(height);
    setFocusPolicy(Qt::NoFocus);
    // Start and target are equal here, so the first paint has the final length whatever progress
    // the tween reports.
    m_fromFraction = m_look.fraction;
    m_fromColour = targetColour();
    setVisible(m_look.visible);
    connect(m_tween, &Tween::stepped, this, qOverload<>(&QWidget::update));
}

void CharacterFillBar::setCounts(qint64 count, qint64 limit)
{
    const budget::FillBarLook look = budget::fillBarLook(count, limit);
    if (count == m_count && look == m_look)
        return;
    // Both starting values must be read before m_look changes and the tween restarts, as they
    // depend on the old target and progress. Halfway from 0.2 to 0.6 the bar shows 0.4, and the
    // next change sets out from 0.4 without a jump.
    m_fromFraction = shownFraction();
    m_fromColour = shownColour();
    m_count = count;
    m_look = look;
    setVisible(m_look.visible);
    m_tween->restart();
    update();
}

QColor CharacterFillBar::targetColour() const
{
    QColor colour = colors::color(m_look.colour, palette());
    colour.setAlphaF(float(colour.alphaF() * m_look.opacity));
    return colour;
}

qreal CharacterFillBar::shownFraction() const
{
    return m_fromFraction + (m_look.fraction - m_fromFraction) * m_tween->progress();
}

QColor CharacterFillBar::shownColour() const
{
    return Tween::mix(m_fromColour, targetColour(), m_tween->progress());
}

bool CharacterFillBar::isAnimating() const
{
    return m_tween->isRunning();
}

QSize CharacterFillBar::sizeHint() const
{
    return {80, m_height};
}

void CharacterFillBar::paintEvent(QPaintEvent*)
{
    if (!m_look.visible)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const qreal radius = height() / 2.0;
    QColor track = colors::color(ColorRole::Secondary, palette());
    track.setAlphaF(float(track.alphaF() * 0.15));
    painter.setBrush(track);
    painter.drawRoundedRect(QRectF(rect()), radius, radius);
    const qreal fillWidth = width() * shownFraction();
    if (fillWidth <= 0)
        return;
    painter.setBrush(shownColour());
    painter.drawRoundedRect(QRectF(0, 0, fillWidth, height()), radius, radius);
}
