#include "support/TestKeys.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/ec.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>
#include <stdexcept>

namespace testkeys {

namespace {

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Bio = std::unique_ptr<BIO, decltype(&BIO_free)>;

QByteArray drain(BIO* bio)
{
    char* data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    return QByteArray(data, length);
}

template <typename Write>
QByteArray pem(Write write)
{
    Bio bio(BIO_new(BIO_s_mem()), &BIO_free);
    if (!write(bio.get()))
        throw std::runtime_error("could not write a test key");
    return drain(bio.get());
}

struct Generated {
    Key key{nullptr, &EVP_PKEY_free};
    KeyPair pair;
};

Generated generate(EVP_PKEY* raw)
{
    if (!raw)
        throw std::runtime_error("could not generate a test key");
    Generated g;
    g.key.reset(raw);
    g.pair.privatePem = pem([&](BIO* b) {
        return PEM_write_bio_PKCS8PrivateKey(b, raw, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    });
    g.pair.publicPem = pem([&](BIO* b) { return PEM_write_bio_PUBKEY(b, raw) == 1; });
    return g;
}

const Generated& p256Generated()
{
    static const Generated g = generate(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    return g;
}

const Generated& rsaGenerated()
{
    static const Generated g = generate(EVP_PKEY_Q_keygen(nullptr, nullptr, "RSA", size_t(2048)));
    return g;
}

Key readPublic(const QByteArray& publicPem)
{
    Bio bio(BIO_new_mem_buf(publicPem.constData(), int(publicPem.size())), &BIO_free);
    return Key(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr), &EVP_PKEY_free);
}

bool verify(EVP_PKEY* key, const QByteArray& message, const QByteArray& derSignature)
{
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    return key && EVP_DigestVerifyInit(ctx.get(), nullptr, EVP_sha256(), nullptr, key) == 1
        && EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(derSignature.constData()),
                            size_t(derSignature.size()), reinterpret_cast<const unsigned char*>(message.constData()),
                            size_t(message.size())) == 1;
}

} // namespace

const KeyPair& p256() { return p256Generated().pair; }

const KeyPair& otherP256()
{
    static const Generated g = generate(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    return g.pair;
}

const KeyPair& p384()
{
    static const Generated g = generate(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-384"));
    return g.pair;
}

const KeyPair& rsa2048() { return rsaGenerated().pair; }

const QByteArray& rsa2048Pkcs1Pem()
{
    static const QByteArray text = pem([](BIO* b) {
        return PEM_write_bio_PrivateKey_traditional(b, rsaGenerated().key.get(), nullptr, nullptr, 0, nullptr,
                                                    nullptr) == 1;
    });
    return text;
}

const QByteArray& encryptedP256Pem()
{
    static const QByteArray text = pem([](BIO* b) {
        return PEM_write_bio_PKCS8PrivateKey(b, p256Generated().key.get(), EVP_aes_256_cbc(), nullptr, 0, nullptr,
                                             const_cast<char*>("test passphrase")) == 1;
    });
    return text;
}

const QByteArray& encryptedRsaPkcs1Pem()
{
    static const QByteArray text = pem([](BIO* b) {
        static unsigned char passphrase[] = "test passphrase";
        return PEM_write_bio_PrivateKey_traditional(b, rsaGenerated().key.get(), EVP_aes_256_cbc(), passphrase,
                                                    int(sizeof passphrase - 1), nullptr, nullptr) == 1;
    });
    return text;
}

bool verifyEs256(const QByteArray& publicPem, const QByteArray& signingInput, const QByteArray& rawSignature)
{
    if (rawSignature.size() != 64)
        return false;
    // OpenSSL verifies ECDSA-Sig-Value in DER; rebuild it from the raw halves.
    std::unique_ptr<ECDSA_SIG, decltype(&ECDSA_SIG_free)> sig(ECDSA_SIG_new(), &ECDSA_SIG_free);
    const auto* raw = reinterpret_cast<const unsigned char*>(rawSignature.constData());
    ECDSA_SIG_set0(sig.get(), BN_bin2bn(raw, 32, nullptr), BN_bin2bn(raw + 32, 32, nullptr));
    unsigned char* der = nullptr;
    const int length = i2d_ECDSA_SIG(sig.get(), &der);
    const QByteArray derSignature(reinterpret_cast<const char*>(der), length);
    OPENSSL_free(der);
    return verify(readPublic(publicPem).get(), signingInput, derSignature);
}

QByteArray decodeSegment(const QByteArray& segment)
{
    return QByteArray::fromBase64(segment, QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

bool verifyRs256(const QByteArray& publicPem, const QByteArray& signingInput, const QByteArray& signature)
{
    const Key key = readPublic(publicPem);
    return key && EVP_PKEY_is_a(key.get(), "RSA") && verify(key.get(), signingInput, signature);
}

} // namespace testkeys
