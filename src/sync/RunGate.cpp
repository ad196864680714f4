#include "sync/RunGate.h"

#include "model/ModelContext.h"
#include "model/records/AppRecord.h"

#include <QMetaObject>

RunGate::Pass& RunGate::Pass::operator=(Pass&& other) noexcept
{
    if (this != &other) {
        if (m_gate)
            m_gate->leave();
        m_gate = std::exchange(other.m_gate, nullptr);
    }
    return *this;
}

RunGate::Pass::~Pass()
{
    if (m_gate)
        m_gate->leave();
}

bool RunGate::Turn::await_ready() const noexcept
{
    // Someone already queued keeps their place even in the instant the gate is handed over.
    return !m_gate->m_busy && m_gate->m_waiting.empty();
}

void RunGate::Turn::await_suspend(std::coroutine_handle<> waiting)
{
    m_gate->m_waiting.push_back(waiting);
}

RunGate::Pass RunGate::Turn::await_resume() noexcept
{
    m_gate->m_busy = true;
    return Pass(m_gate);
}

RunGate& RunGate::pulls(ModelContext& context, Storefront store)
{
    return named(context, QStringLiteral("pullGate.") + storefront::rawValue(store));
}

RunGate& RunGate::app(ModelContext& context, const AppRecord& app)
{
    return named(context, QStringLiteral("appGate.") + app.ascId());
}

RunGate& RunGate::named(ModelContext& context, const QString& name)
{
    if (auto* gate = context.findChild<RunGate*>(name, Qt::FindDirectChildrenOnly))
        return *gate;
    auto* gate = new RunGate(&context);
    gate->setObjectName(name);
    return *gate;
}

void RunGate::leave()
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
