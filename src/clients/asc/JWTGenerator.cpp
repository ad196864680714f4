/*
 * Builds ES256 tokens: the header and claims become JSON, each is Base64URL-encoded, and the two
 * joined by a dot are what gets signed. The caller passes in the key, so token() doesn't read
 * privateKeyPEM; importPrivateKey() turns such text into a key beforehand. Errors of the crypto
 * library leave here as JWTError, without the library's own reason.
 */
#include "clients/asc/JWTGenerator.h"

#include "platform/crypto/Base64.h"
#include "platform/crypto/Jwt.h"
#include "platform/crypto/PrivateKey.h"

#include <QJsonObject>

#include <optional>

namespace {

double secondsSinceEpoch(const QDateTime& instant)
{
    return double(instant.toMSecsSinceEpoch()) / 1000.0;
}

} // namespace

QByteArray JWTGenerator::headerJson() const
{
    return jwt::compactJson(QJsonObject{
        {QStringLiteral("alg"), QStringLiteral("ES256")},
        {QStringLiteral("kid"), keyId},
        {QStringLiteral("typ"), QStringLiteral("JWT")},
    });
}

QByteArray JWTGenerator::claimsJson(const QDateTime& now) const
{
    const double seconds = secondsSinceEpoch(now);
    // Both times are truncated on their own: "exp" comes from the sum, not from "iat" plus the lifetime.
    return jwt::compactJson(QJsonObject{
        {QStringLiteral("aud"), QStringLiteral("appstoreconnect-v1")},
        {QStringLiteral("exp"), jwt::wholeSeconds(seconds + ttl)},
        {QStringLiteral("iat"), jwt::wholeSeconds(seconds)},
        {QStringLiteral("iss"), issuerId},
    });
}

QString JWTGenerator::token(const QDateTime& now, const crypto::PrivateKey& key) const
{
    const QByteArray signingInput =
        crypto::base64UrlEncode(headerJson()) + '.' + crypto::base64UrlEncode(claimsJson(now));
    try {
        return QString::fromLatin1(signingInput + '.' + crypto::base64UrlEncode(key.signEs256(signingInput)));
    } catch (const crypto::Error&) {
        throw JWTError(JWTError::Kind::signingFailed);
    }
}

crypto::PrivateKey JWTGenerator::importPrivateKey(const QString& pem)
{
    // The optional lets the key be made inside the try and still be there after it.
    std::optional<crypto::PrivateKey> key;
    try {
        key.emplace(crypto::PrivateKey::fromPem(pem.toUtf8()));
    } catch (const crypto::Error&) {
        throw JWTError(JWTError::Kind::invalidPEM);
    }
    // A PEM can parse and still hold a key of another type or curve, which ES256 can't use.
    if (!key->isP256())
        throw JWTError(JWTError::Kind::invalidPEM);
    // `*key` is not a plain local variable, so without std::move the return would ask for a copy.
    return std::move(*key);
}
