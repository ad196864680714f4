/*
 * Maps each failure kind to a fixed sentence; a value outside the enum gives an empty string.
 */
#include "clients/asc/JWTError.h"

QString JWTError::description() const
{
    switch (m_kind) {
    case Kind::invalidPEM: return QStringLiteral("Invalid .p8 PEM \u2014 check the key content.");
    case Kind::signingFailed: return QStringLiteral("JWT signing failed.");
    }
    return {};
}
