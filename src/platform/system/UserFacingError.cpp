#include "platform/system/UserFacingError.h"

QString UserFacingError::cause() const
{
    return description();
}

const char* UserFacingError::what() const noexcept
{
    // Made on first use: a derived type's description cannot be asked for while the base is being built.
    try {
        if (m_what.isEmpty())
            m_what = description().toUtf8();
    } catch (...) {
        return "";
    }
    return m_what.constData();
}
