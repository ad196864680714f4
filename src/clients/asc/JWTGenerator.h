#pragma once

#include "clients/asc/JWTError.h"

#include <QDateTime>
#include <QString>

namespace crypto {
class PrivateKey;
}

// The bearer token of one App Store Connect request: a JSON Web Token signed with ES256 by the user's API
// key. Made fresh for every request and never cached (the key it is signed with may be: see ASCSigningKey). The
// fields are used exactly as given, spaces and all.
struct JWTGenerator {
    QString keyId;          // the header's "kid"
    QString issuerId;       // the claim "iss"
    QString privateKeyPEM;  // the whole text of the .p8 file (a PKCS#8 P-256 private key)
    double ttl = 1200;      // seconds; "exp" is `now` plus this

    // The compact token for the instant `now`, signed with `key`, the key read from `privateKeyPEM`
    // (importPrivateKey, or ASCSigningKey which keeps it). Throws JWTError::signingFailed.
    QString token(const QDateTime& now, const crypto::PrivateKey& key) const;

    // The P-256 private key of a .p8 text, so a key can be checked before it is stored. Throws
    // JWTError::invalidPEM for any other text (an encrypted key, an RSA key, an HTML page included).
    static crypto::PrivateKey importPrivateKey(const QString& pem);

    // The two JSON texts that are signed, exposed so their exact bytes can be checked.
    QByteArray headerJson() const;
    QByteArray claimsJson(const QDateTime& now) const;
};
