/*
 * Checks a token in stages and returns the first reason to refuse it: the three-part shape, the
 * header, the claims and, last, the signature. A wrong claim is therefore reported even when the
 * signature is wrong too. The caller passes the current time, and no check changes the verifier.
 */
#include "support/asc/AscTokenVerifier.h"

#include "support/TestKeys.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QList>

namespace fake {

namespace {

// The service refuses tokens that live longer than this.
constexpr qint64 kMaxLifetimeSeconds = 20 * 60;
// Clocks of the signer and the service may differ a little.
constexpr qint64 kClockSkewSeconds = 60;

// The padding sign and the plus and slash of plain Base64 fail, and so does an empty part.
bool isBase64Url(const QByteArray& part)
{
    for (const char c : part) {
        const bool ok
            = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        if (!ok)
            return false;
    }
    return !part.isEmpty();
}

// toInteger() gives 0 for a fraction, so 1.5 is compared with 0 and fails, while 1.0 passes.
bool isWholeNumber(const QJsonValue& value)
{
    return value.isDouble() && value.toDouble() == double(value.toInteger());
}

} // namespace

AscTokenVerifier::AscTokenVerifier(QString keyId, QString issuerId, QByteArray publicKeyPem)
    : m_keyId(std::move(keyId))
    , m_issuerId(std::move(issuerId))
    , m_publicKeyPem(std::move(publicKeyPem))
{
}

QString AscTokenVerifier::problem(const QByteArray& token, qint64 now) const
{
    const QList<QByteArray> parts = token.split('.');
    if (parts.size() != 3 || !isBase64Url(parts[0]) || !isBase64Url(parts[1]) || !isBase64Url(parts[2]))
        return QStringLiteral("not a compact JWT in base64url without padding");

    // Text that is not a JSON object becomes an empty object here, so the alg check below refuses
    // it.
    const QJsonObject header = QJsonDocument::fromJson(testkeys::decodeSegment(parts[0])).object();
    if (header.value(QLatin1String("alg")).toString() != QLatin1String("ES256"))
        return QStringLiteral("header alg is not ES256");
    if (header.value(QLatin1String("typ")).toString() != QLatin1String("JWT"))
        return QStringLiteral("header typ is not JWT");
    if (header.value(QLatin1String("kid")).toString() != m_keyId)
        return QStringLiteral("header kid names another key");

    const QJsonObject claims = QJsonDocument::fromJson(testkeys::decodeSegment(parts[1])).object();
    if (claims.value(QLatin1String("iss")).toString() != m_issuerId)
        return QStringLiteral("iss is not the issuer id");
    if (claims.value(QLatin1String("aud")).toString() != QLatin1String("appstoreconnect-v1"))
        return QStringLiteral("aud is not appstoreconnect-v1");
    const QJsonValue exp = claims.value(QLatin1String("exp"));
    if (!isWholeNumber(exp))
        return QStringLiteral("exp is missing or not a whole number");
    // With now = 1000, an exp of 940 is refused and 941 passes.
    if (exp.toInteger() <= now - kClockSkewSeconds)
        return QStringLiteral("the token has expired");
    // With now = 1000, the limit is 1000 + 1200 + 60: 2260 passes and 2261 is refused.
    if (exp.toInteger() > now + kMaxLifetimeSeconds + kClockSkewSeconds)
        return QStringLiteral("exp is more than 20 minutes away");
    const QJsonValue iat = claims.value(QLatin1String("iat"));
    // A token may leave iat out, but a JSON null is refused because it is not a whole number.
    if (!iat.isUndefined() && (!isWholeNumber(iat) || iat.toInteger() > now + kClockSkewSeconds))
        return QStringLiteral("iat is not a whole number in the past");

    const QByteArray signature = testkeys::decodeSegment(parts[2]);
    if (signature.size() != 64)
        return QStringLiteral("the signature is not 64 raw bytes");
    // The signature covers the encoded text as received; encoding the parsed JSON again could
    // change its bytes.
    if (!testkeys::verifyEs256(m_publicKeyPem, parts[0] + '.' + parts[1], signature))
        return QStringLiteral("the signature does not verify with the key");
    return {};
}

} // namespace fake
