/*
 * Builds a store error, moving the by-value description into its member.
 */
#include "model/StoreError.h"

StoreError::StoreError(Kind kind, QString description)
    : m_kind(kind)
    , m_description(std::move(description))
{
}
