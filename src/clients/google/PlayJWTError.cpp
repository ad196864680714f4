/*
 * Joins the failure's fixed sentence and, when there is one, the underlying reason after a single
 * space.
 */
#include "clients/google/PlayJWTError.h"

QString PlayJWTError::description() const
{
    const QString sentence = m_kind == Kind::invalidPrivateKey
        ? QStringLiteral("Couldn't parse the service account private key.")
        : QStringLiteral("JWT signing failed.");
    return m_underlying ? sentence + u' ' + *m_underlying : sentence;
}
