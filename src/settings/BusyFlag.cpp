/*
 * Raises the flag at construction; the destructor queues a copy of the setter, which outlives this
 * object.
 */
#include "settings/BusyFlag.h"

#include <QTimer>

BusyFlag::BusyFlag(QObject* owner, std::function<void(bool)> set)
    : m_owner(owner)
    , m_set(std::move(set))
{
    m_set(true);
}

BusyFlag::~BusyFlag()
{
    if (m_owner)
        QTimer::singleShot(0, m_owner.data(), [set = m_set] { set(false); });
}
