#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

namespace fake {

// Checks an App Store Connect bearer token the way the service does: a compact JWT whose header is
// {"alg":"ES256","kid":<key id>,"typ":"JWT"}, whose claims carry iss = the issuer id, aud =
// "appstoreconnect-v1" and an exp in the future but no more than 20 minutes away, signed with ES256 (raw
// 64-byte r‖s) by the key whose public half the verifier holds.
class AscTokenVerifier {
public:
    // `keyPem` is either the private key (the .p8 text) or its public key, in PEM.
    AscTokenVerifier(QString keyId, QString issuerId, const QByteArray& keyPem);
    ~AscTokenVerifier();
    AscTokenVerifier(const AscTokenVerifier&) = delete;
    AscTokenVerifier& operator=(const AscTokenVerifier&) = delete;

    bool isUsable() const;  // the key read
    // Empty when the token is good; otherwise why it is not, for the fake's log.
    QString problem(const QByteArray& token, qint64 nowSecondsSinceEpoch) const;

private:
    struct Key;
    QString m_keyId;
    QString m_issuerId;
    std::unique_ptr<Key> m_key;
};

} // namespace fake
