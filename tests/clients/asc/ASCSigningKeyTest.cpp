#include "clients/asc/ASCSigningKey.h"
#include "clients/asc/JWTGenerator.h"
#include "support/TestKeys.h"

#include <QByteArrayList>
#include <QDateTime>

#include <gtest/gtest.h>

namespace {

// Whether a token signed with the key `signingKey` gives for `pem` verifies with `publicPem`.
bool signsAs(ASCSigningKey& signingKey, const QByteArray& pem, const QByteArray& publicPem)
{
    const JWTGenerator generator{QStringLiteral("K1"), QStringLiteral("I1"), QString::fromLatin1(pem), 1200};
    const QByteArrayList parts =
        generator.token(QDateTime::currentDateTimeUtc(), signingKey.keyFor(generator.privateKeyPEM)).toLatin1().split('.');
    return parts.size() == 3
        && testkeys::verifyEs256(publicPem, parts[0] + '.' + parts[1], testkeys::decodeSegment(parts[2]));
}

// Read once for as long as the text stays the same; read anew, and only then, when the text changes; a text that is
// no key leaves nothing held, so a later request never signs with a key the credentials no longer hold.
TEST(ASCSigningKeyTest, AKeyIsReadOnceAndReadAnewWhenTheTextChanges)
{
    const testkeys::KeyPair& first = testkeys::p256();
    const testkeys::KeyPair& second = testkeys::otherP256();
    ASCSigningKey signingKey;
    const struct {
        const char* step;
        QByteArray pem;
        QByteArray publicPem;  // empty: the text is no key
        int reads;
    } steps[] = {
        {"the first request", first.privatePem, first.publicPem, 1},
        {"more requests, same text", first.privatePem, first.publicPem, 1},
        {"another key saved", second.privatePem, second.publicPem, 2},
        {"still that key", second.privatePem, second.publicPem, 2},
        {"a text that is no key", "-----BEGIN PRIVATE KEY-----\nnot a key\n-----END PRIVATE KEY-----\n", {}, 3},
        {"the first key again", first.privatePem, first.publicPem, 4},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.step);
        if (s.publicPem.isEmpty()) {
            EXPECT_THROW(signingKey.keyFor(QString::fromLatin1(s.pem)), JWTError);
            EXPECT_FALSE(signingKey.holdsKey());
        } else {
            EXPECT_TRUE(signsAs(signingKey, s.pem, s.publicPem));
            EXPECT_TRUE(signingKey.holdsKey());
        }
        EXPECT_EQ(signingKey.reads(), s.reads);
    }
    signingKey.drop();
    EXPECT_FALSE(signingKey.holdsKey());
    EXPECT_TRUE(signsAs(signingKey, first.privatePem, first.publicPem));
    EXPECT_EQ(signingKey.reads(), 5);
}

} // namespace
