#pragma once

#include <QByteArray>
#include <QString>

namespace fake {

// Checks an App Store Connect bearer token the way the service does: a compact JWT whose header is
// {"alg":"ES256","kid":<key id>,"typ":"JWT"}, whose claims carry iss = the issuer id, aud =
// "appstoreconnect-v1" and an exp in the future but no more than 20 minutes away, signed with ES256 (raw
// 64-byte r‖s) by the key whose public half the verifier holds.
class AscTokenVerifier {
public:
    AscTokenVerifier(QString keyId, QString issuerId, QByteArray publicKeyPem);

    // Empty when the token is good; otherwise why it is not, for the fake's log.
    QString problem(const QByteArray& token, qint64 nowSecondsSinceEpoch) const;

private:
    QString m_keyId;
    QString m_issuerId;
    QByteArray m_publicKeyPem;
};

} // namespace fake
