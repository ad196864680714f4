/*
 * Reads private keys with OpenSSL and signs messages for two token formats. Both readers pass the
 * key they get to a PrivateKey, which owns it from then on. Both signers check the kind of key
 * first and then share digestSign, which hashes with SHA-256. OpenSSL reports errors through a
 * queue, so the readers and digestSign empty it before they start, and failure() adds the newest
 * reason to the thrown Error.
 */
#include "platform/crypto/PrivateKey.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/decoder.h>
#include <openssl/ec.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/obj_mac.h>
#include <openssl/pem.h>

#include <cstring>

namespace crypto {

namespace {

// The library's reason for the most recent failure, emptying its error queue so that an old failure never
// shows up in a later message.
QString takeLibraryReason()
{
    unsigned long last = 0;
    // Errors come out oldest first, so the last code read is the most recent one.
    while (const unsigned long code = ERR_get_error())
        last = code;
    const char* reason = last ? ERR_reason_error_string(last) : nullptr;
    return reason ? QString::fromLatin1(reason) : QString();
}

// `sentence` without its full stop; the library's reason, when it gave one, goes before the stop.
Error failure(const QString& sentence)
{
    const QString reason = takeLibraryReason();
    // With the reason "unsupported", "The key cannot sign" becomes "The key cannot sign
    // (unsupported)."
    return Error{reason.isEmpty() ? sentence + u'.' : QStringLiteral("%1 (%2).").arg(sentence, reason)};
}

// Refuses every passphrase request. Without a callback the library would prompt on the terminal.
int refusePassphrase(char*, int, int, void*)
{
    return -1;
}

} // namespace

void PrivateKey::Free::operator()(evp_pkey_st* key) const
{
    EVP_PKEY_free(key);
}

PrivateKey::PrivateKey(evp_pkey_st* key)
    : m_key(key)
{
}

PrivateKey PrivateKey::fromPem(const QByteArray& pem)
{
    ERR_clear_error();
    // The BIO reads the bytes in place without copying them, so pem has to outlive it.
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(BIO_new_mem_buf(pem.constData(), int(pem.size())), &BIO_free);
    EVP_PKEY* key = bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, &refusePassphrase, nullptr) : nullptr;
    if (!key)
        throw failure(QStringLiteral("The text holds no readable private key"));
    return PrivateKey(key);
}

PrivateKey PrivateKey::fromRsaPkcs1Der(const QByteArray& der)
{
    ERR_clear_error();
    EVP_PKEY* key = nullptr;
    // "type-specific" selects the bare PKCS#1 structure for RSA, so a key wrapped in PKCS#8 is not
    // accepted. The decoder stores its result through the address of key.
    std::unique_ptr<OSSL_DECODER_CTX, decltype(&OSSL_DECODER_CTX_free)> decoder(
        OSSL_DECODER_CTX_new_for_pkey(&key, "DER", "type-specific", "RSA", EVP_PKEY_KEYPAIR, nullptr, nullptr),
        &OSSL_DECODER_CTX_free);
    const auto* data = reinterpret_cast<const unsigned char*>(der.constData());
    size_t length = size_t(der.size());
    if (!decoder || length == 0 || OSSL_DECODER_from_data(decoder.get(), &data, &length) != 1 || !key) {
        // Nothing owns key yet on this path, and freeing null does nothing.
        EVP_PKEY_free(key);
        throw failure(QStringLiteral("The key data is not an RSA private key"));
    }
    return PrivateKey(key);
}

bool PrivateKey::isP256() const
{
    char group[64] = {};
    size_t length = 0;
    // The kind is tested first because only some keys have a group name. The constant is OpenSSL's
    // name for P-256, "prime256v1"; an EC key on another curve, such as secp384r1, gives false.
    return EVP_PKEY_is_a(m_key.get(), "EC")
        && EVP_PKEY_get_group_name(m_key.get(), group, sizeof group, &length) == 1
        && std::strcmp(group, SN_X9_62_prime256v1) == 0;
}

bool PrivateKey::isRsa() const
{
    return EVP_PKEY_is_a(m_key.get(), "RSA");
}

QByteArray PrivateKey::digestSign(const QByteArray& message) const
{
    ERR_clear_error();
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    const auto* input = reinterpret_cast<const unsigned char*>(message.constData());
    size_t length = 0;
    // Without an output buffer, EVP_DigestSign only reports the largest size the signature can
    // have.
    if (!context || EVP_DigestSignInit(context.get(), nullptr, EVP_sha256(), nullptr, m_key.get()) != 1
        || EVP_DigestSign(context.get(), nullptr, &length, input, size_t(message.size())) != 1)
        throw failure(QStringLiteral("The key cannot sign"));
    QByteArray signature(qsizetype(length), '\0');
    if (EVP_DigestSign(context.get(), reinterpret_cast<unsigned char*>(signature.data()), &length, input,
                       size_t(message.size())) != 1)
        throw failure(QStringLiteral("The signature could not be made"));
    // A DER signature varies in length: on P-256 up to 72 bytes are reserved, and often 70 or 71
    // are used. The second call has set length to the real size.
    signature.truncate(qsizetype(length));
    return signature;
}

QByteArray PrivateKey::signEs256(const QByteArray& message) const
{
    if (!isP256())
        throw Error{QStringLiteral("The key is not a P-256 key.")};
    const QByteArray der = digestSign(message);
    // The library gives ECDSA-Sig-Value in DER; JSON Web Tokens want the two integers side by side.
    const auto* cursor = reinterpret_cast<const unsigned char*>(der.constData());
    // Parsing advances the pointer it is given, hence the separate cursor.
    std::unique_ptr<ECDSA_SIG, decltype(&ECDSA_SIG_free)> sig(d2i_ECDSA_SIG(nullptr, &cursor, long(der.size())),
                                                             &ECDSA_SIG_free);
    QByteArray raw(64, '\0');
    auto* out = reinterpret_cast<unsigned char*>(raw.data());
    // Each number is padded on the left with zeros to 32 bytes, so s starts at byte 32 even when r
    // needs only 31. The numbers still belong to sig and are not freed here.
    if (!sig || BN_bn2binpad(ECDSA_SIG_get0_r(sig.get()), out, 32) != 32
        || BN_bn2binpad(ECDSA_SIG_get0_s(sig.get()), out + 32, 32) != 32)
        throw failure(QStringLiteral("The signature could not be made"));
    return raw;
}

QByteArray PrivateKey::signRs256(const QByteArray& message) const
{
    if (!isRsa())
        throw Error{QStringLiteral("The key is not an RSA key.")};
    // PKCS#1 v1.5 is the library's default padding for RSA signatures.
    return digestSign(message);
}

} // namespace crypto
