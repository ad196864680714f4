#include "model/Record.h"

#include "model/ModelContext.h"

#include <stdexcept>

void Record::markChanged()
{
    if (m_context)
        m_context->recordChanged(this);
}

void Record::setOwner(Record* newOwner)
{
    if (m_owner == newOwner)
        return;
    if (newOwner && (!m_context || newOwner->m_context != m_context))
        throw std::logic_error("records can be linked only inside one model context");
    if (newOwner && newOwner->isDeleted())
        throw std::logic_error("a deleted record cannot own another");
    if (isDeleted())
        throw std::logic_error("a deleted record cannot be linked");
    Record* previous = m_owner;
    m_owner = newOwner;
    if (previous)
        previous->detachChild(this);
    if (newOwner)
        newOwner->attachChild(this);
    markChanged();
}

void Record::checkUnique(const QString& value) const
{
    if (m_context)
        m_context->ensureUnique(this, value);
}

void Record::attachChild(Record*) {}

void Record::detachChild(Record*) {}
