#include "support/asc/AscTokenVerifier.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QList>

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/ecdsa.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

namespace fake {

namespace {

// The service refuses tokens that live longer than this.
constexpr qint64 kMaxLifetimeSeconds = 20 * 60;
// Clocks of the signer and the service may differ a little.
constexpr qint64 kClockSkewSeconds = 60;

bool isBase64Url(const QByteArray& part)
{
    for (const char c : part) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'
            || c == '_';
        if (!ok)
            return false;
    }
    return !part.isEmpty();
}

QByteArray decode(const QByteArray& part)
{
    return QByteArray::fromBase64(part, QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

// ECDSA verification in OpenSSL wants the DER form; the token carries r and s as two 32-byte numbers.
QByteArray rawSignatureToDer(const QByteArray& raw)
{
    ECDSA_SIG* sig = ECDSA_SIG_new();
    BIGNUM* r = BN_bin2bn(reinterpret_cast<const unsigned char*>(raw.constData()), 32, nullptr);
    BIGNUM* s = BN_bin2bn(reinterpret_cast<const unsigned char*>(raw.constData()) + 32, 32, nullptr);
    ECDSA_SIG_set0(sig, r, s);
    unsigned char* der = nullptr;
    const int length = i2d_ECDSA_SIG(sig, &der);
    QByteArray out = length > 0 ? QByteArray(reinterpret_cast<const char*>(der), length) : QByteArray();
    OPENSSL_free(der);
    ECDSA_SIG_free(sig);
    return out;
}

} // namespace

struct AscTokenVerifier::Key {
    EVP_PKEY* pkey = nullptr;
    ~Key() { EVP_PKEY_free(pkey); }
};

AscTokenVerifier::AscTokenVerifier(QString keyId, QString issuerId, const QByteArray& keyPem)
    : m_keyId(std::move(keyId))
    , m_issuerId(std::move(issuerId))
    , m_key(std::make_unique<Key>())
{
    BIO* bio = BIO_new_mem_buf(keyPem.constData(), int(keyPem.size()));
    m_key->pkey = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
    if (!m_key->pkey) {
        BIO_free(bio);
        bio = BIO_new_mem_buf(keyPem.constData(), int(keyPem.size()));
        m_key->pkey = PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr);
    }
    BIO_free(bio);
    if (m_key->pkey && !EVP_PKEY_is_a(m_key->pkey, "EC")) {
        EVP_PKEY_free(m_key->pkey);
        m_key->pkey = nullptr;
    }
}

AscTokenVerifier::~AscTokenVerifier() = default;

bool AscTokenVerifier::isUsable() const
{
    return m_key->pkey != nullptr;
}

QString AscTokenVerifier::problem(const QByteArray& token, qint64 now) const
{
    const QList<QByteArray> parts = token.split('.');
    if (parts.size() != 3 || !isBase64Url(parts[0]) || !isBase64Url(parts[1]) || !isBase64Url(parts[2]))
        return QStringLiteral("not a compact JWT in base64url without padding");

    const QJsonObject header = QJsonDocument::fromJson(decode(parts[0])).object();
    if (header.value(QLatin1String("alg")).toString() != QLatin1String("ES256"))
        return QStringLiteral("header alg is not ES256");
    if (header.value(QLatin1String("typ")).toString() != QLatin1String("JWT"))
        return QStringLiteral("header typ is not JWT");
    if (header.value(QLatin1String("kid")).toString() != m_keyId)
        return QStringLiteral("header kid names another key");

    const QJsonObject claims = QJsonDocument::fromJson(decode(parts[1])).object();
    if (claims.value(QLatin1String("iss")).toString() != m_issuerId)
        return QStringLiteral("iss is not the issuer id");
    if (claims.value(QLatin1String("aud")).toString() != QLatin1String("appstoreconnect-v1"))
        return QStringLiteral("aud is not appstoreconnect-v1");
    const QJsonValue exp = claims.value(QLatin1String("exp"));
    if (!exp.isDouble() || exp.toDouble() != double(exp.toInteger()))
        return QStringLiteral("exp is missing or not a whole number");
    if (exp.toInteger() <= now - kClockSkewSeconds)
        return QStringLiteral("the token has expired");
    if (exp.toInteger() > now + kMaxLifetimeSeconds + kClockSkewSeconds)
        return QStringLiteral("exp is more than 20 minutes away");
    const QJsonValue iat = claims.value(QLatin1String("iat"));
    if (!iat.isUndefined() && (!iat.isDouble() || iat.toInteger() > now + kClockSkewSeconds))
        return QStringLiteral("iat is not a whole number in the past");

    const QByteArray signature = decode(parts[2]);
    if (signature.size() != 64)
        return QStringLiteral("the signature is not 64 raw bytes");
    if (!m_key->pkey)
        return QStringLiteral("the fake holds no usable key");
    const QByteArray der = rawSignatureToDer(signature);
    const QByteArray input = parts[0] + '.' + parts[1];
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    const bool verified = EVP_DigestVerifyInit(ctx, nullptr, EVP_sha256(), nullptr, m_key->pkey) == 1
        && EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char*>(der.constData()), size_t(der.size()),
                            reinterpret_cast<const unsigned char*>(input.constData()), size_t(input.size()))
            == 1;
    EVP_MD_CTX_free(ctx);
    return verified ? QString() : QStringLiteral("the signature does not verify with the key");
}

} // namespace fake
