/*
 * Moves a progress value from 0 to 1 on a QVariantAnimation and signals each change, so a view can
 * redraw between its old and new state. With reduced motion, restart() sets 1 and emits both
 * signals itself, so a listener gets its last step and its finish either way.
 */
#include "ui/widgets/Tween.h"

#include "platform/prefs/PrefKeys.h"

#include <QEasingCurve>
#include <QPointF>

namespace {

// The common "ease-out" timing curve, cubic-bezier(0, 0, 0.58, 1): fast start, gentle landing.
QEasingCurve easeOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}

} // namespace

Tween::Tween(QObject* parent)
    : QObject(parent)
{
    m_animation.setStartValue(0.0);
    m_animation.setEndValue(1.0);
    m_animation.setDuration(kDurationMs);
    m_animation.setEasingCurve(easeOut());
    connect(&m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_progress = value.toReal();
        emit stepped();
    });
    connect(&m_animation, &QVariantAnimation::finished, this, &Tween::finished);
}

void Tween::restart()
{
    // start() does nothing on an animation that is already running, so it has to be stopped first
    // for a restart halfway to begin again from 0.
    m_animation.stop();
    if (motionIsReduced()) {
        m_progress = 1;
        emit stepped();
        emit finished();
        return;
    }
    m_progress = 0;
    m_animation.start();
}

bool Tween::motionIsReduced()
{
    return prefs().get(pref::ReduceMotion);
}

QColor Tween::mix(const QColor& from, const QColor& to, qreal progress)
{
    // The end colour is returned as it is, not rebuilt from floats, so a finished change shows
    // exactly `to`. Before that each channel is mixed apart: alpha 0.2 to 0.6 at progress 0.5
    // gives 0.4.
    if (progress >= 1)
        return to;
    const auto lerp = [progress](qreal a, qreal b) { return a + (b - a) * progress; };
    return QColor::fromRgbF(float(lerp(from.redF(), to.redF())), float(lerp(from.greenF(), to.greenF())),
                            float(lerp(from.blueF(), to.blueF())), float(lerp(from.alphaF(), to.alphaF())));
}
