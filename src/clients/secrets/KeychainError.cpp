/*
 * Turns a secret-store failure into user text: a fixed prefix, then what went wrong.
 */
#include "clients/secrets/KeychainError.h"

QString KeychainError::description() const
{
    switch (m_kind) {
    case Kind::io: return QStringLiteral("SecretStore: ") + m_underlying;
    case Kind::encodingFailed: return QStringLiteral("SecretStore: failed to encode value");
    }
    return {};
}
