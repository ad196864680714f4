/*
 * Makes bearer tokens with a private key cached by the digest of its PEM text.
 */
#include "clients/asc/ASCSigningKey.h"

#include "clients/asc/ASCResources.h"
#include "clients/asc/JWTGenerator.h"
#include "platform/crypto/Sha256.h"

#include <QDateTime>

QString ASCSigningKey::token(const ASCCredentials& credentials, const QDateTime& now)
{
    const JWTGenerator generator{credentials.keyId, credentials.issuerId, credentials.privateKeyPEM,
                                 kTokenLifetimeSeconds};
    return generator.token(now, keyFor(credentials.privateKeyPEM));
}

// The reference is good until drop() or a call with other text replaces the key.
const crypto::PrivateKey& ASCSigningKey::keyFor(const QString& pem)
{
    const QByteArray digest = crypto::sha256(pem.toUtf8());
    if (m_key && digest == m_digest)
        return *m_key;
    drop();
    // Counted before the import, so a read that throws counts too.
    ++m_reads;
    m_key.emplace(JWTGenerator::importPrivateKey(pem));
    m_digest = digest;
    return *m_key;
}

void ASCSigningKey::drop()
{
    m_key.reset();
    m_digest.clear();
}
