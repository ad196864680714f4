#include "nav/Autosave.h"

#include "model/ModelContext.h"
#include "sync/FailureText.h"

Autosave::Autosave(ModelContext& context, std::chrono::milliseconds quietPeriod,
                   std::chrono::milliseconds longestDelay, QObject* parent)
    : QObject(parent)
    , m_context(context)
    , m_longestDelay(longestDelay)
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(quietPeriod);
    connect(&m_timer, &QTimer::timeout, this, &Autosave::saveNow);
    // Announced once per event-loop turn, after the turn's changes; a save announces nothing.
    connect(&m_context, &ModelContext::changed, this, &Autosave::schedule);
}

void Autosave::schedule()
{
    if (!m_context.hasChanges())
        return;  // whoever changed the records has saved them already
    if (!m_firstChange.isValid())
        m_firstChange.start();
    if (m_timer.isActive() && m_firstChange.elapsed() >= m_longestDelay.count())
        return;  // typing that never pauses is saved on the running timer
    m_timer.start();
}

bool Autosave::saveNow()
{
    m_timer.stop();
    m_firstChange.invalidate();
    try {
        m_context.save();
    } catch (...) {
        setFailure(failuretext::of(std::current_exception()));
        return false;
    }
    setFailure(std::nullopt);
    return true;
}

void Autosave::setFailure(const std::optional<QString>& failure)
{
    if (failure == m_failure)
        return;
    m_failure = failure;
    emit failureChanged();
}
