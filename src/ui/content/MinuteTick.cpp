#include "ui/content/MinuteTick.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>

using namespace std::chrono_literals;

MinuteTick::MinuteTick(QObject* parent)
    : QObject(parent)
{
    // A second either way does not matter to a time worded in minutes, and lets the system batch wake-ups.
    m_timer.setTimerType(Qt::VeryCoarseTimer);
    m_timer.setInterval(1min);
    connect(&m_timer, &QTimer::timeout, this, &MinuteTick::ticked);
    m_timer.start();
}

MinuteTick& MinuteTick::shared()
{
    // Owned by the application object, so the timer stops with it and never outlives the event loop's thread.
    static QPointer<MinuteTick> tick;
    if (!tick)
        tick = new MinuteTick(QCoreApplication::instance());
    return *tick;
}

void MinuteTick::follow(QWidget* receiver, std::function<void()> refresh)
{
    connect(&shared(), &MinuteTick::ticked, receiver, [receiver, refresh = std::move(refresh)] {
        if (receiver->isVisible())
            refresh();
    });
}

void MinuteTick::setInterval(std::chrono::milliseconds interval)
{
    m_timer.start(interval);
}
