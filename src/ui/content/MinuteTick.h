#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>

class QWidget;

// The one clock that keeps relative times on screen ("5 min. ago", "Today, 09:00") true: it ticks once a
// minute, and every view that shows such a time re-words it on the tick instead of keeping a timer of its own.
// Main thread only; the shared tick lives as long as the application object.
class MinuteTick : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(MinuteTick)
public:
    static MinuteTick& shared();

    // Calls `refresh` on every tick while `receiver` lives; a receiver that is not visible is skipped, as it
    // re-words its times when it is shown again.
    static void follow(QWidget* receiver, std::function<void()> refresh);

    // A shorter period, so a test need not wait a minute.
    void setInterval(std::chrono::milliseconds interval);

signals:
    void ticked();

private:
    explicit MinuteTick(QObject* parent);

    QTimer m_timer;
};
