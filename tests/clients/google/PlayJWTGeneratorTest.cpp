#include "clients/google/PlayJWTGenerator.h"
#include "platform/crypto/PrivateKey.h"
#include "support/TestKeys.h"

#include <gtest/gtest.h>

#include <QByteArrayList>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

PlayServiceAccount account(const QByteArray& pem)
{
    return PlayServiceAccount{QStringLiteral("svc@quorvix-test.iam.gserviceaccount.com"), QString::fromLatin1(pem),
                              QUrl(QStringLiteral("https://oauth2.example.com/token")), std::nullopt};
}

QString withLineBreaks(const QByteArray& pem, const QString& lineBreak)
{
    return QString::fromLatin1(pem).replace(u'\n', lineBreak);
}

// The body of a PEM block, one line per 64 characters as usual, with a line changed by `edit`.
QString editedBody(const QByteArray& pem, const std::function<void(QStringList&)>& edit)
{
    QStringList lines = QString::fromLatin1(pem).split(u'\n');
    edit(lines);
    return lines.join(u'\n');
}

TEST(PlayJWTGeneratorTest, AssertionFromPkcs8AndPkcs1KeysVerifies)
{
    const QByteArray expectedHeader = R"({"alg":"RS256","typ":"JWT"})";
    for (const QByteArray& pem : {testkeys::rsa2048().privatePem, testkeys::rsa2048Pkcs1Pem()}) {
        SCOPED_TRACE(pem.left(32).constData());
        const PlayJWTGenerator generator{account(pem), {QStringLiteral("https://s/one"), QStringLiteral("two")}, 2700};
        // 0.9 s after a whole second: the fraction is dropped, not rounded.
        const QByteArray token = generator.token(QDateTime::fromMSecsSinceEpoch(1'700'000'000'900, Qt::UTC)).toLatin1();
        EXPECT_FALSE(token.contains('='));
        const QByteArrayList parts = token.split('.');
        ASSERT_EQ(parts.size(), 3);
        EXPECT_EQ(testkeys::decodeSegment(parts[0]), expectedHeader);
        EXPECT_EQ(testkeys::decodeSegment(parts[1]),
                  R"({"aud":"https:\/\/oauth2.example.com\/token","exp":1700002700,"iat":1700000000,)"
                  R"("iss":"svc@quorvix-test.iam.gserviceaccount.com","scope":"https:\/\/s\/one two"})");
        const QByteArray signature = testkeys::decodeSegment(parts[2]);
        EXPECT_EQ(signature.size(), 256);
        EXPECT_TRUE(testkeys::verifyRs256(testkeys::rsa2048().publicPem, parts[0] + '.' + parts[1], signature));
    }
}

TEST(PlayJWTGeneratorTest, PemRulesAreStrict)
{
    const QByteArray pkcs8 = testkeys::rsa2048().privatePem;
    enum class Outcome { key, invalidWithoutReason, invalidWithReason };
    struct Case {
        const char* name;
        QString pem;
        Outcome outcome;
    };
    const Case cases[] = {
        {"PKCS#8, LF", QString::fromLatin1(pkcs8), Outcome::key},
        {"PKCS#1", QString::fromLatin1(testkeys::rsa2048Pkcs1Pem()), Outcome::key},
        {"CRLF", withLineBreaks(pkcs8, QStringLiteral("\r\n")), Outcome::key},
        {"CR", withLineBreaks(pkcs8, QStringLiteral("\r")), Outcome::key},
        {"line separators", withLineBreaks(pkcs8, QStringLiteral("\u2028")), Outcome::key},
        {"NEL, VT and FF", withLineBreaks(pkcs8, QStringLiteral("\u0085\v\f")), Outcome::key},
        {"blank lines", withLineBreaks(pkcs8, QStringLiteral("\n\n")), Outcome::key},
        {"no final line break", QString::fromLatin1(pkcs8).trimmed(), Outcome::key},
        {"trailing space on a body line", editedBody(pkcs8, [](QStringList& l) { l[2] += u' '; }),
         Outcome::invalidWithoutReason},
        {"tab inside the body", editedBody(pkcs8, [](QStringList& l) { l[2].insert(10, u'\t'); }),
         Outcome::invalidWithoutReason},
        {"missing padding", QStringLiteral("-----BEGIN PRIVATE KEY-----\nMII\n-----END PRIVATE KEY-----\n"),
         Outcome::invalidWithoutReason},
        {"older encrypted form", QString::fromLatin1(testkeys::encryptedRsaPkcs1Pem()), Outcome::invalidWithoutReason},
        {"armour only", QStringLiteral("-----BEGIN PRIVATE KEY-----\n-----END PRIVATE KEY-----\n"),
         Outcome::invalidWithReason},
        {"encrypted PKCS#8", QString::fromLatin1(testkeys::encryptedP256Pem()), Outcome::invalidWithReason},
        {"EC key", QString::fromLatin1(testkeys::p256().privatePem), Outcome::invalidWithReason},
        {"public key", QString::fromLatin1(testkeys::rsa2048().publicPem), Outcome::invalidWithReason},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            const crypto::PrivateKey key = PlayJWTGenerator::importPrivateKey(c.pem);
            ASSERT_EQ(c.outcome, Outcome::key);
            EXPECT_TRUE(testkeys::verifyRs256(testkeys::rsa2048().publicPem, "input", key.signRs256("input")));
        } catch (const PlayJWTError& e) {
            ASSERT_NE(c.outcome, Outcome::key) << e.description().toStdString();
            EXPECT_EQ(e.kind(), PlayJWTError::Kind::invalidPrivateKey);
            EXPECT_EQ(e.underlying().has_value(), c.outcome == Outcome::invalidWithReason);
            if (c.outcome == Outcome::invalidWithoutReason)
                EXPECT_EQ(e.description(), QStringLiteral("Couldn't parse the service account private key."));
            else
                EXPECT_TRUE(e.description().startsWith(QStringLiteral("Couldn't parse the service account private key. ")));
        }
    }
}

TEST(PlayJWTGeneratorTest, DerLengthsAndOverruns)
{
    struct Case {
        const char* hex;
        qsizetype start;
        std::optional<quint32> length;
        qsizetype end;
    };
    const Case cases[] = {
        {"05", 0, 5, 1},
        {"7f", 0, 127, 1},
        {"8180", 0, 128, 2},
        {"820100", 0, 256, 3},
        {"84ffffffff", 0, 0xffffffffu, 5},
        {"00820101", 1, 257, 4},
        {"80", 0, std::nullopt, 1},       // indefinite
        {"850000000001", 0, std::nullopt, 1},  // more than four length bytes
        {"ff", 0, std::nullopt, 1},
        {"8201", 0, std::nullopt, 1},     // the length bytes run past the end
        {"", 0, std::nullopt, 0},
        {"05", 1, std::nullopt, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hex);
        qsizetype position = c.start;
        EXPECT_EQ(PlayJWTGenerator::readDERLength(QByteArray::fromHex(c.hex), position), c.length);
        EXPECT_EQ(position, c.end);
    }
}

TEST(PlayJWTGeneratorTest, Pkcs8WalkChecksTagsAndLengthsOnly)
{
    const QByteArray pkcs8 = PlayJWTGenerator::derFromPEM(QString::fromLatin1(testkeys::rsa2048().privatePem));
    const QByteArray pkcs1 = PlayJWTGenerator::derFromPEM(QString::fromLatin1(testkeys::rsa2048Pkcs1Pem()));
    EXPECT_EQ(PlayJWTGenerator::pkcs1FromPKCS8(pkcs8), pkcs1);
    EXPECT_EQ(PlayJWTGenerator::pkcs1FromPKCS8(pkcs1), std::nullopt);

    struct Case {
        const char* name;
        const char* hex;
        std::optional<QByteArray> inner;
    };
    const Case cases[] = {
        {"minimal", "300a020100300004" "03aabbcc", QByteArray::fromHex("aabbcc")},
        {"outer length unreadable", "3085020100300004" "01aa", QByteArray::fromHex("aa")},
        {"algorithm not examined", "300d020100300306012a0402aabb", QByteArray::fromHex("aabb")},
        {"empty", "", std::nullopt},
        {"not a sequence", "310a020100300004" "03aabbcc", std::nullopt},
        {"version missing", "3005300004" "01aa", std::nullopt},
        {"version runs past the end", "3003020500", std::nullopt},
        {"version length indefinite", "300a028000300004" "03aabbcc", std::nullopt},
        {"nothing after the algorithm", "3005020100" "3000", std::nullopt},
        {"octet string missing", "300a020100300002" "03aabbcc", std::nullopt},
        {"octet string runs past the end", "300a020100300004" "05aabbcc", std::nullopt},
        {"octet string length bytes run past the end", "3008020100300004" "82", std::nullopt},
        {"octet string length of five bytes", "300a020100300004" "8500000001aa", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlayJWTGenerator::pkcs1FromPKCS8(QByteArray::fromHex(c.hex)), c.inner);
    }
}

TEST(PlayJWTGeneratorTest, ABadKeyFailsTheToken)
{
    const PlayJWTGenerator generator{account("-----BEGIN PRIVATE KEY-----\n-----END PRIVATE KEY-----\n"),
                                     {QStringLiteral("s")}, 2700};
    try {
        generator.token(QDateTime::currentDateTimeUtc());
        FAIL() << "expected invalidPrivateKey";
    } catch (const PlayJWTError& e) {
        EXPECT_EQ(e.kind(), PlayJWTError::Kind::invalidPrivateKey);
        EXPECT_TRUE(e.underlying().has_value());
    }
    EXPECT_EQ(PlayJWTError(PlayJWTError::Kind::signingFailed, QStringLiteral("Reason.")).description(),
              QStringLiteral("JWT signing failed. Reason."));
}

} // namespace
