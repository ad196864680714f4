#pragma once

#include "platform/crypto/PrivateKey.h"

#include <QByteArray>
#include <QString>

#include <optional>

struct ASCCredentials;
class QDateTime;

// The private key a client signs its App Store Connect tokens with, read from the credentials' PEM text once and
// kept for as long as the credentials hold that same text. Reading a PEM text costs the crypto library far more
// than a signature (a thousandth of a second and more, taking its global locks many times over), and a pull signs
// a request for every page it reads.
//
// It keeps no copy of the text: a SHA-256 digest tells whether the credentials still hold the text the key was
// read from. Other text reads its key anew, the key held dropped first; credentials gone drop it (drop()). The key
// lives in the crypto library's memory, which clears it when it is freed. Never logged, never printed.
class ASCSigningKey {
public:
    ASCSigningKey() = default;
    ASCSigningKey(const ASCSigningKey&) = delete;
    ASCSigningKey& operator=(const ASCSigningKey&) = delete;

    // How long a token is valid; each is made for one request and its resends.
    static constexpr double kTokenLifetimeSeconds = 1200;

    // The bearer token of one request made with `credentials` at `now` (JWTGenerator), signed with the key of their
    // text. Throws JWTError: invalidPEM as keyFor does, signingFailed.
    QString token(const ASCCredentials& credentials, const QDateTime& now);
    // The P-256 key of `pem`: the one held when `pem` is the text it was read from, otherwise read from `pem` now.
    // Throws JWTError::invalidPEM as JWTGenerator::importPrivateKey does, and then holds no key.
    const crypto::PrivateKey& keyFor(const QString& pem);
    void drop();

    bool holdsKey() const { return m_key.has_value(); }
    // How many times a key was read from a text.
    int reads() const { return m_reads; }

private:
    std::optional<crypto::PrivateKey> m_key;
    QByteArray m_digest;  // of the text m_key was read from
    int m_reads = 0;
};
