#include "platform/crypto/Base64.h"
#include "platform/crypto/Jwt.h"
#include "platform/crypto/PrivateKey.h"
#include "platform/crypto/Sha256.h"
#include "support/TestKeys.h"

#include <gtest/gtest.h>

#include <QJsonObject>

namespace {

TEST(CryptoTest, Sha256KnownDigests)
{
    EXPECT_EQ(crypto::sha256({}).toHex(), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(crypto::sha256("abc").toHex(), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(CryptoTest, Base64UrlHasNoPaddingAndNoPlusOrSlash)
{
    EXPECT_EQ(crypto::base64UrlEncode(QByteArray::fromHex("fbff")), "-_8");
    EXPECT_EQ(crypto::base64UrlEncode("a"), "YQ");
    EXPECT_EQ(crypto::base64UrlEncode({}), "");
}

TEST(CryptoTest, StrictBase64AcceptsOnlyPaddedStandardText)
{
    struct Case {
        const char* text;
        std::optional<QByteArray> decoded;
    };
    const Case cases[] = {
        {"", QByteArray()},
        {"YQ==", QByteArray("a")},
        {"YWI=", QByteArray("ab")},
        {"+/8=", QByteArray::fromHex("fbff")},
        {"YQ", std::nullopt},        // padding missing
        {"YQ=", std::nullopt},
        {"YQ== ", std::nullopt},     // trailing space
        {"Y Q==", std::nullopt},
        {"YQ==\n", std::nullopt},
        {"-_8=", std::nullopt},      // base64url letters
        {"Y===", std::nullopt},
        {"YQ==YQ==", std::nullopt},  // padding in the middle
    };
    for (const Case& c : cases)
        EXPECT_EQ(crypto::base64DecodeStrict(c.text), c.decoded) << '"' << c.text << '"';
}

TEST(CryptoTest, CompactJsonSortsKeysAndWritesIntegersPlainly)
{
    const QJsonObject object{{QStringLiteral("z"), 1}, {QStringLiteral("a"), QStringLiteral("x/y\n")},
                             {QStringLiteral("m"), qint64(1'700'000'000)}, {QStringLiteral("b"), true}};
    EXPECT_EQ(jwt::compactJson(object), R"({"a":"x\/y\n","b":true,"m":1700000000,"z":1})");
    EXPECT_EQ(jwt::wholeSeconds(1.9), 1);
    EXPECT_EQ(jwt::wholeSeconds(-1.9), -1);
}

TEST(CryptoTest, KeysSignOnlyWithTheirOwnAlgorithm)
{
    const auto ec = crypto::PrivateKey::fromPem(testkeys::p256().privatePem);
    const auto rsa = crypto::PrivateKey::fromPem(testkeys::rsa2048Pkcs1Pem());
    EXPECT_TRUE(ec.isP256());
    EXPECT_TRUE(rsa.isRsa());
    EXPECT_TRUE(testkeys::verifyRs256(testkeys::rsa2048().publicPem, "m", rsa.signRs256("m")));
    EXPECT_TRUE(testkeys::verifyEs256(testkeys::p256().publicPem, "m", ec.signEs256("m")));
    EXPECT_THROW(rsa.signEs256("m"), crypto::Error);
    EXPECT_THROW(ec.signRs256("m"), crypto::Error);
    EXPECT_THROW(crypto::PrivateKey::fromPem(testkeys::encryptedP256Pem()), crypto::Error);
}

} // namespace
