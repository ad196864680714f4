#pragma once

#include "clients/google/PlayJWTError.h"
#include "clients/google/PlayServiceAccount.h"

#include <QByteArray>
#include <QDateTime>
#include <QStringList>

#include <optional>

namespace crypto {
class PrivateKey;
}

// The assertion a service account trades for an access token: a JSON Web Token signed with RS256 by the
// account's key. The key is read from its PEM text afresh for every token; nothing is kept.
struct PlayJWTGenerator {
    PlayServiceAccount account;
    QStringList scopes;  // joined with single spaces into "scope"
    double ttl = 2700;   // seconds

    // The compact assertion for the instant `now`. Throws PlayJWTError.
    QString token(const QDateTime& now) const;

    // The JSON texts that are signed, exposed so their exact bytes can be checked.
    static QByteArray headerJson();
    QByteArray claimsJson(const QDateTime& now) const;

    // The key steps, strict on purpose: Google issues exactly these forms, so anything else is a damaged key.
    // RSA key from PEM text holding PKCS#8 or PKCS#1. Throws PlayJWTError::invalidPrivateKey.
    static crypto::PrivateKey importPrivateKey(const QString& pem);
    // The Base64 body between the armour lines, decoded. Throws invalidPrivateKey without a reason.
    static QByteArray derFromPEM(const QString& pem);
    // The PKCS#1 RSAPrivateKey inside a PKCS#8 PrivateKeyInfo, by tags and lengths alone; nothing for
    // anything else (a PKCS#1 key among it).
    static std::optional<QByteArray> pkcs1FromPKCS8(const QByteArray& der);
    // A DER length at `position`, moving `position` past it; nothing for indefinite lengths, more than four
    // length bytes, or bytes that run past the end.
    static std::optional<quint32> readDERLength(const QByteArray& der, qsizetype& position);
};
