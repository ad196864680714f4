#pragma once

#include <QByteArray>

// Keys for tests only, generated with OpenSSL once per test process (never stored, never real).
namespace testkeys {

struct KeyPair {
    QByteArray privatePem;  // PKCS#8, "-----BEGIN PRIVATE KEY-----"
    QByteArray publicPem;   // SubjectPublicKeyInfo, "-----BEGIN PUBLIC KEY-----"
};

// A P-256 key as App Store Connect issues it in a .p8 file.
const KeyPair& p256();
// A second, unrelated P-256 key, for "signed by another key" cases.
const KeyPair& otherP256();
// A P-384 key: an EC key on the wrong curve for ES256.
const KeyPair& p384();
// An RSA 2048 key as a Google service-account key file holds it.
const KeyPair& rsa2048();
// The same RSA key as a PKCS#1 block, "-----BEGIN RSA PRIVATE KEY-----".
const QByteArray& rsa2048Pkcs1Pem();
// The P-256 key encrypted with a passphrase ("-----BEGIN ENCRYPTED PRIVATE KEY-----").
const QByteArray& encryptedP256Pem();
// The RSA key in the older encrypted PEM form, with "Proc-Type" and "DEK-Info" header lines.
const QByteArray& encryptedRsaPkcs1Pem();

// One dot-separated part of a signed token, decoded from base64url without padding.
QByteArray decodeSegment(const QByteArray& segment);

// ES256 over `signingInput` with the raw 64-byte r‖s signature, checked against a public key in PEM.
bool verifyEs256(const QByteArray& publicPem, const QByteArray& signingInput, const QByteArray& rawSignature);
// RS256 (RSASSA-PKCS1-v1_5, SHA-256), checked against a public key in PEM.
bool verifyRs256(const QByteArray& publicPem, const QByteArray& signingInput, const QByteArray& signature);

} // namespace testkeys
