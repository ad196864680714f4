#pragma once

#include <QColor>
#include <QObject>
#include <QVariantAnimation>

// The progress of one small state change of a view (a counter's colour band, a fill bar's width), from 0 to 1:
// eased out over 0.18 s, or at once when the user has asked for reduced motion (pref::ReduceMotion). A view
// keeps where it came from and where it goes, and draws the mix at progress().
class Tween : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(Tween)
public:
    static constexpr int kDurationMs = 180;

    explicit Tween(QObject* parent = nullptr);

    // Starts again from 0, or stands at 1 at once with reduced motion.
    void restart();
    qreal progress() const { return m_progress; }
    bool isRunning() const { return m_animation.state() == QAbstractAnimation::Running; }

    // Whether the preference asks for changes without animation.
    static bool motionIsReduced();
    static QColor mix(const QColor& from, const QColor& to, qreal progress);

signals:
    void stepped();
    void finished();

private:
    QVariantAnimation m_animation;
    qreal m_progress = 1;
};
