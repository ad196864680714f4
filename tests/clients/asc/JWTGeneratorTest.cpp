#include "clients/asc/JWTGenerator.h"
#include "platform/crypto/PrivateKey.h"
#include "support/TestKeys.h"

#include <gtest/gtest.h>

#include <QByteArrayList>

namespace {

QDateTime atMs(qint64 msSinceEpoch)
{
    return QDateTime::fromMSecsSinceEpoch(msSinceEpoch, Qt::UTC);
}

JWTGenerator generator(const QString& keyId = QStringLiteral("K1"), const QString& issuerId = QStringLiteral("I1"))
{
    return JWTGenerator{keyId, issuerId, QString::fromLatin1(testkeys::p256().privatePem), 1200};
}

// The token `g` makes at `now`, signed with the key of its own text.
QString tokenOf(const JWTGenerator& g, const QDateTime& now)
{
    return g.token(now, JWTGenerator::importPrivateKey(g.privateKeyPEM));
}

TEST(JWTGeneratorTest, HeaderAndClaimsAreExactlyTheSignedJson)
{
    const QByteArrayList parts = tokenOf(generator(), atMs(900)).toLatin1().split('.');
    ASSERT_EQ(parts.size(), 3);
    EXPECT_EQ(testkeys::decodeSegment(parts[0]), R"({"alg":"ES256","kid":"K1","typ":"JWT"})");
    EXPECT_EQ(testkeys::decodeSegment(parts[1]), R"({"aud":"appstoreconnect-v1","exp":1200,"iat":0,"iss":"I1"})");
}

TEST(JWTGeneratorTest, ClaimsFollowTheirInputsUnchanged)
{
    struct Case {
        const char* keyId;
        const char* issuerId;
        qint64 ms;
        double ttl;
        const char* header;
        const char* claims;
    };
    const Case cases[] = {
        // A fraction is dropped, never rounded; "exp" is truncated from the sum.
        {"K1", "I1", 1'700'000'000'999, 1200, R"({"alg":"ES256","kid":"K1","typ":"JWT"})",
         R"({"aud":"appstoreconnect-v1","exp":1700001200,"iat":1700000000,"iss":"I1"})"},
        {"K", "I", 500, 0.6, R"({"alg":"ES256","kid":"K","typ":"JWT"})",
         R"({"aud":"appstoreconnect-v1","exp":1,"iat":0,"iss":"I"})"},
        // A solidus is escaped; surrounding spaces are kept.
        {" K 2 ", "a/b", 0, 1200, R"({"alg":"ES256","kid":" K 2 ","typ":"JWT"})",
         R"({"aud":"appstoreconnect-v1","exp":1200,"iat":0,"iss":"a\/b"})"},
        {"k\"q", "i\\x", 0, 60, R"({"alg":"ES256","kid":"k\"q","typ":"JWT"})",
         R"({"aud":"appstoreconnect-v1","exp":60,"iat":0,"iss":"i\\x"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.claims);
        JWTGenerator g = generator(QString::fromUtf8(c.keyId), QString::fromUtf8(c.issuerId));
        g.ttl = c.ttl;
        EXPECT_EQ(g.headerJson(), c.header);
        EXPECT_EQ(g.claimsJson(atMs(c.ms)), c.claims);
        const QByteArrayList parts = tokenOf(g, atMs(c.ms)).toLatin1().split('.');
        ASSERT_EQ(parts.size(), 3);
        EXPECT_EQ(testkeys::decodeSegment(parts[0]), c.header);
        EXPECT_EQ(testkeys::decodeSegment(parts[1]), c.claims);
    }
}

TEST(JWTGeneratorTest, SignatureIsRaw64BytesThatVerifyWithThePublicKey)
{
    // Many tokens, so r or s with leading zero bytes (about one in a hundred) are met and must stay 32 bytes.
    for (int i = 0; i < 200; ++i) {
        const QByteArray token = tokenOf(generator(), atMs(1'700'000'000'000 + i)).toLatin1();
        ASSERT_FALSE(token.contains('=') || token.contains('+') || token.contains('/')) << token.constData();
        const QByteArrayList parts = token.split('.');
        ASSERT_EQ(parts.size(), 3);
        const QByteArray signature = testkeys::decodeSegment(parts[2]);
        ASSERT_EQ(signature.size(), 64);
        ASSERT_TRUE(testkeys::verifyEs256(testkeys::p256().publicPem, parts[0] + '.' + parts[1], signature));
        ASSERT_FALSE(testkeys::verifyEs256(testkeys::otherP256().publicPem, parts[0] + '.' + parts[1], signature));
    }
}

TEST(JWTGeneratorTest, AnyTextThatIsNotAP256PrivateKeyIsAnInvalidPem)
{
    const QByteArray p256 = testkeys::p256().privatePem;
    const QByteArray cases[] = {
        QByteArray(),
        "not a key",
        p256.left(p256.size() / 2),
        testkeys::p256().publicPem,
        testkeys::p384().privatePem,
        testkeys::rsa2048().privatePem,
        // Encrypted: refused without a passphrase prompt (a prompt would block this test on a terminal).
        testkeys::encryptedP256Pem(),
        testkeys::encryptedRsaPkcs1Pem(),
    };
    for (const QByteArray& pem : cases) {
        SCOPED_TRACE(pem.left(60).constData());
        try {
            JWTGenerator::importPrivateKey(QString::fromLatin1(pem));
            ADD_FAILURE() << "expected invalidPEM";
        } catch (const JWTError& e) {
            EXPECT_EQ(e, JWTError(JWTError::Kind::invalidPEM));
            EXPECT_EQ(e.description(), QStringLiteral("Invalid .p8 PEM \u2014 check the key content."));
        }
    }
    EXPECT_EQ(JWTError(JWTError::Kind::signingFailed).description(), QStringLiteral("JWT signing failed."));
}

} // namespace
