#pragma once

#include "platform/crypto/CryptoError.h"

#include <QByteArray>

#include <memory>

struct evp_pkey_st;

namespace crypto {

// One private key held by the crypto library, for JSON Web Token signatures. Whoever keeps one beyond a single
// use keeps it in one owning object and drops it as soon as the text it was read from is no longer the user's;
// the library clears the key's memory when it is freed.
class PrivateKey {
public:
    // The first private key in PEM text, in any form the library reads (PKCS#8, SEC1, PKCS#1). An
    // encrypted key is refused without asking for a passphrase: nobody is there to type one.
    // Throws Error.
    static PrivateKey fromPem(const QByteArray& pem);
    // A PKCS#1 RSAPrivateKey in DER and nothing else. Throws Error.
    static PrivateKey fromRsaPkcs1Der(const QByteArray& der);

    bool isP256() const;
    bool isRsa() const;

    // ES256: ECDSA on P-256 over SHA-256, as the raw 64 bytes r‖s (each 32 bytes, big-endian), not DER.
    // Throws Error, also when the key is not a P-256 key.
    QByteArray signEs256(const QByteArray& message) const;
    // RS256: RSASSA-PKCS1-v1_5 over SHA-256. Throws Error, also when the key is not an RSA key.
    QByteArray signRs256(const QByteArray& message) const;

private:
    struct Free {
        void operator()(evp_pkey_st* key) const;
    };
    explicit PrivateKey(evp_pkey_st* key);

    QByteArray digestSign(const QByteArray& message) const;

    std::unique_ptr<evp_pkey_st, Free> m_key;
};

} // namespace crypto
