/*
 * Two tokens, cancelled for good, tell a run to end, while a list of names and a count follow its
 * changes. A Sending guard adds its name when made and removes it when released; the count stays
 * unless notTaken() lowers it.
 */
#include "platform/system/WorkStop.h"

#include <utility>

WorkStop::WorkStop() = default;

WorkStop::~WorkStop() = default;

void WorkStop::stop()
{
    if (isStopped())
        return;
    m_token->cancel();
    emit changed();
}

void WorkStop::stopWaiting()
{
    if (hasStoppedWaiting())
        return;
    m_token->cancel();
    m_waitToken->cancel();
    emit changed();
}

QStringList WorkStop::sendingNow() const
{
    QStringList now = m_sending;
    now.removeDuplicates();
    return now;
}

WorkStop::Sending WorkStop::sending(const std::shared_ptr<WorkStop>& stop, const QString& what)
{
    if (!stop)
        return Sending();
    ++stop->m_sent;
    stop->m_sending.append(what);
    emit stop->changed();
    return Sending(stop, what);
}

WorkStop::Sending::Sending(std::shared_ptr<WorkStop> stop, QString what)
    : m_stop(std::move(stop))
    , m_what(std::move(what))
{
}

WorkStop::Sending::Sending(Sending&& other) noexcept
    : m_stop(std::exchange(other.m_stop, nullptr))
    , m_what(std::move(other.m_what))
{
}

WorkStop::Sending& WorkStop::Sending::operator=(Sending&& other) noexcept
{
    if (this != &other) {
        release();
        m_stop = std::exchange(other.m_stop, nullptr);
        m_what = std::move(other.m_what);
    }
    return *this;
}

WorkStop::Sending::~Sending()
{
    release();
}

void WorkStop::Sending::notTaken()
{
    if (!m_stop)
        return;
    // Lowered before release(), which clears m_stop and emits the signal, so listeners read the
    // new count.
    --m_stop->m_sent;
    release();
}

void WorkStop::Sending::release()
{
    if (!m_stop)
        return;
    // The local pointer keeps the object alive through the signal, even if this guard held the
    // last reference.
    const std::shared_ptr<WorkStop> stop = std::exchange(m_stop, nullptr);
    // Removes one occurrence, so a name shared by two guards stays listed until both are released.
    stop->m_sending.removeOne(m_what);
    emit stop->changed();
}
