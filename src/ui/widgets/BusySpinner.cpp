/*
 * Draws a faint full ring with a brighter arc over it. A timer that runs from show to hide moves
 * the arc's angle on and asks for a repaint, so a hidden spinner costs no wake-ups and resumes at
 * the angle it had.
 */
#include "ui/widgets/BusySpinner.h"

#include "ui/theme/ColorRole.h"

#include <QPainter>
#include <QTimerEvent>

namespace {
constexpr int kStepMs = 40;
// 360 / 12 is 30 steps of 40 ms, so a turn takes about 1.2 seconds.
constexpr int kStepDegrees = 12;
} // namespace

BusySpinner::BusySpinner(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize BusySpinner::sizeHint() const
{
    return {28, 28};
}

void BusySpinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal width = 3;
    const QRectF ring = QRectF(rect()).adjusted(width, width, -width, -width);
    QPen track(colors::color(ColorRole::Tertiary, palette()), width);
    painter.setPen(track);
    painter.drawEllipse(ring);
    QPen arc(colors::color(ColorRole::Secondary, palette()), width, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(arc);
    // Qt counts arcs in sixteenths of a degree, anticlockwise, so the minus makes it turn
    // clockwise.
    painter.drawArc(ring, -m_angle * 16, 100 * 16);
}

void BusySpinner::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_timer.start(kStepMs, this);
}

void BusySpinner::hideEvent(QHideEvent* event)
{
    m_timer.stop();
    QWidget::hideEvent(event);
}

void BusySpinner::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timer.timerId())
        return QWidget::timerEvent(event);
    m_angle = (m_angle + kStepDegrees) % 360;
    update();
}
