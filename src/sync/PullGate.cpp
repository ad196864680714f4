#include "sync/PullGate.h"

#include "model/ModelContext.h"

#include <QMetaObject>

PullGate::Pass& PullGate::Pass::operator=(Pass&& other) noexcept
{
    if (this != &other) {
        if (m_gate)
            m_gate->leave();
        m_gate = std::exchange(other.m_gate, nullptr);
    }
    return *this;
}

PullGate::Pass::~Pass()
{
    if (m_gate)
        m_gate->leave();
}

bool PullGate::Turn::await_ready() const noexcept
{
    // Someone already queued keeps their place even in the instant the gate is handed over.
    return !m_gate->m_busy && m_gate->m_waiting.empty();
}

void PullGate::Turn::await_suspend(std::coroutine_handle<> waiting)
{
    m_gate->m_waiting.push_back(waiting);
}

PullGate::Pass PullGate::Turn::await_resume() noexcept
{
    m_gate->m_busy = true;
    return Pass(m_gate);
}

PullGate& PullGate::of(ModelContext& context, Storefront store)
{
    const QString name = QStringLiteral("pullGate.") + storefront::rawValue(store);
    if (auto* gate = context.findChild<PullGate*>(name, Qt::FindDirectChildrenOnly))
        return *gate;
    auto* gate = new PullGate(&context);
    gate->setObjectName(name);
    return *gate;
}

void PullGate::leave()
{
    if (m_waiting.empty()) {
        m_busy = false;
        return;
    }
    // The gate stays busy and passes straight to the next run. It resumes from the event loop, not from inside
    // the run that is just finishing.
    const std::coroutine_handle<> next = m_waiting.front();
    m_waiting.pop_front();
    QMetaObject::invokeMethod(this, [next] { next.resume(); }, Qt::QueuedConnection);
}
