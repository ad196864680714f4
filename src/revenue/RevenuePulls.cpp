/*
 * Keeps a table of running pulls by key: a claim adds its entry when built and removes it when
 * destroyed.
 */
#include "revenue/RevenuePulls.h"

RevenuePulls& RevenuePulls::instance()
{
    static RevenuePulls shared;
    return shared;
}

std::optional<RevenuePulls::Running> RevenuePulls::running(const QString& compositeKey) const
{
    const auto found = m_running.constFind(compositeKey);
    if (found == m_running.constEnd())
        return std::nullopt;
    return *found;
}

RevenuePulls::Claim::Claim(const QString& compositeKey, const Running& running)
{
    RevenuePulls& pulls = instance();
    if (pulls.m_running.contains(compositeKey))
        return;
    m_key = compositeKey;
    m_held = true;
    pulls.m_running.insert(m_key, running);
    emit pulls.changed();
}

RevenuePulls::Claim::~Claim()
{
    // A refused claim must leave the entry alone, since it belongs to the claim that got the key
    // first.
    if (!m_held)
        return;
    RevenuePulls& pulls = instance();
    // Removed before the signal, so a directly connected slot that calls running() finds none.
    pulls.m_running.remove(m_key);
    emit pulls.changed();
}
