#include "settings/AscCredentialsSection.h"

#include "platform/text/Text.h"
#include "settings/OpenRouterKeySection.h"
#include "settings/CredentialsFixture.h"
#include "support/TestKeys.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using settingstest::CredentialsTest;
using testsupport::run;
using testsupport::waitUntil;

class AscCredentialsSectionTest : public CredentialsTest {
protected:
    AscCredentialsSection& section() { return controller->appStore(); }
    // The form as a user fills it: the two ids typed, the key file chosen.
    void fill(const QString& keyId, const QString& issuerId)
    {
        make();
        section().setKeyId(keyId);
        section().setIssuerId(issuerId);
        chosenFile = writeFile(QStringLiteral("AuthKey_TEST.p8"), fake::FakeAppStoreConnect::credentials().privateKeyPEM.toUtf8());
        run(section().pickP8File());
    }
    void save()
    {
        run(section().saveAndVerify());
        ASSERT_TRUE(settles([&] { return section().isVerifying(); }));
    }
};

struct ReasonCase {
    const char* keyId;
    const char* issuerId;
    bool withKey;
    const char* reason;  // empty: saving is possible
};

TEST_F(AscCredentialsSectionTest, SaysWhatIsMissingUntilAllThreePartsAreThere)
{
    const ReasonCase cases[] = {
        {"", "", false, "Add Key ID, Issuer ID, and .p8 file to verify."},
        {"", "issuer", true, "Add Key ID to verify."},
        {"", "issuer", false, "Add Key ID and .p8 file to verify."},
        {"   ", "", true, "Add Key ID and Issuer ID to verify."},
        {"KEY", "\t", true, "Add Issuer ID to verify."},
        {"KEY", "issuer", false, "Add .p8 file to verify."},
        {"KEY", "issuer", true, ""},
    };
    for (const ReasonCase& c : cases) {
        make();
        if (c.withKey)
            section().load(QString(), QString(), QStringLiteral("-----BEGIN PRIVATE KEY-----"));
        section().setKeyId(QString::fromUtf8(c.keyId));
        section().setIssuerId(QString::fromUtf8(c.issuerId));
        const QString expected = QString::fromUtf8(c.reason);
        EXPECT_EQ(section().canSave(), expected.isEmpty()) << c.keyId << "|" << c.issuerId;
        EXPECT_EQ(section().disabledReason().value_or(QString()), expected) << c.keyId << "|" << c.issuerId;
    }
    EXPECT_EQ(text::joinAsList({"A"}), "A");
    EXPECT_EQ(text::joinAsList({"A", "B"}), "A and B");
    EXPECT_EQ(text::joinAsList({"A", "B", "C", "D"}), "A, B, C, and D");
}

TEST_F(AscCredentialsSectionTest, SavesTrimmedKeysThenListsTheAppsAndAnnounces)
{
    asc.addApp(QStringLiteral("Tide Tables"), QStringLiteral("com.example.tides"));
    const ASCCredentials keys = fake::FakeAppStoreConnect::credentials();
    fill(QStringLiteral("  ") + keys.keyId + QStringLiteral("\n"), keys.issuerId + QStringLiteral(" \r\n"));
    EXPECT_EQ(section().p8Filename(), "AuthKey_TEST.p8");
    controller->openRouter().setKey(QStringLiteral(" sk-or-v1-pasted\n"));

    save();
    EXPECT_EQ(section().verifyStatus(), AscCredentialsSection::VerifyStatus::ok(1));
    // A pasted line feed never reaches the secret store; the key file is kept exactly as read.
    EXPECT_EQ(stored(KeychainStore::Key::ascKeyId), keys.keyId);
    EXPECT_EQ(stored(KeychainStore::Key::ascIssuerId), keys.issuerId);
    EXPECT_EQ(stored(KeychainStore::Key::ascPrivateKey), keys.privateKeyPEM);
    EXPECT_EQ(stored(KeychainStore::Key::openRouterApiKey), "sk-or-v1-pasted");
    EXPECT_EQ(section().keyId(), keys.keyId);
    EXPECT_EQ(told, (QStringList{"savedAndVerified", "credentialsDidUpdate"}));
    EXPECT_EQ(asc.requests("GET", QStringLiteral("/v1/apps")).size(), 1);
    // Saving the AI key along does not count as checking it.
    EXPECT_TRUE(controller->openRouter().status().isIdle());
    EXPECT_FALSE(controller->openRouter().verifiedAt());
}

TEST_F(AscCredentialsSectionTest, AKeyTheStoreRefusesStaysSavedAndIsNotAnnounced)
{
    fill(QStringLiteral("WRONGKEY01"), fake::FakeAppStoreConnect::credentials().issuerId);
    save();
    EXPECT_EQ(section().verifyStatus().kind(), AscCredentialsSection::VerifyStatus::Kind::error);
    EXPECT_TRUE(section().verifyStatus().message().startsWith("HTTP 401: ")) << section().verifyStatus().message().toStdString();
    EXPECT_EQ(stored(KeychainStore::Key::ascKeyId), "WRONGKEY01");
    EXPECT_TRUE(told.isEmpty());
    EXPECT_FALSE(stored(KeychainStore::Key::openRouterApiKey));  // an empty AI field writes nothing
}

TEST_F(AscCredentialsSectionTest, AP8ThatHoldsNoP256KeyLeavesTheStoredKeys)
{
    storeAscCredentials();
    const ASCCredentials keys = fake::FakeAppStoreConnect::credentials();
    const QByteArray notP256[] = {
        "<!DOCTYPE html><html><head><title>Sign In</title></head><body>Apple Account</body></html>",
        testkeys::p384().privatePem,
        testkeys::rsa2048().privatePem,
        testkeys::encryptedP256Pem(),
    };
    for (const QByteArray& p8 : notP256) {
        SCOPED_TRACE(p8.left(40).toStdString());
        make();
        section().setKeyId(QStringLiteral("NEWKEY0001"));
        section().setIssuerId(keys.issuerId);
        chosenFile = writeFile(QStringLiteral("AuthKey_NEWKEY0001.p8"), p8);
        run(section().pickP8File());
        save();
        EXPECT_EQ(section().verifyStatus(),
                  AscCredentialsSection::VerifyStatus::error(
                      "Couldn't read this as a .p8 file. Re-download the key from App Store Connect (Users and Access "
                      "→ Integrations → API keys) and try again."));
        EXPECT_EQ(stored(KeychainStore::Key::ascKeyId), keys.keyId);
        EXPECT_EQ(stored(KeychainStore::Key::ascIssuerId), keys.issuerId);
        EXPECT_EQ(stored(KeychainStore::Key::ascPrivateKey), keys.privateKeyPEM);
        EXPECT_TRUE(asc.requests().isEmpty());
        EXPECT_TRUE(told.isEmpty());
    }
}

TEST_F(AscCredentialsSectionTest, RefusesAControlCharacterInsideAnIdAndStoresNothing)
{
    const ASCCredentials keys = fake::FakeAppStoreConnect::credentials();
    fill(keys.keyId, keys.issuerId.left(8) + QStringLiteral("\n") + keys.issuerId.mid(8));
    save();
    EXPECT_EQ(section().verifyStatus(),
              AscCredentialsSection::VerifyStatus::error(
                  "The Issuer ID holds a line break or another control character. Paste it again without it."));
    for (const auto key : {KeychainStore::Key::ascKeyId, KeychainStore::Key::ascIssuerId,
                           KeychainStore::Key::ascPrivateKey})
        EXPECT_FALSE(stored(key));
    EXPECT_TRUE(told.isEmpty());
    EXPECT_TRUE(asc.requests().isEmpty());
}

TEST_F(AscCredentialsSectionTest, IdsLongerThanAnyRealOneAreRefusedAndStoreNothing)
{
    const ASCCredentials keys = fake::FakeAppStoreConnect::credentials();
    struct Case {
        QString keyId;
        QString issuerId;
        const char* message;  // empty: the form lets it through to the store
    };
    const Case cases[] = {
        {QString(100'000, u'K'), keys.issuerId,
         "The Key ID is 100000 characters long, but an App Store Connect Key ID has 10. Paste only the Key ID."},
        {keys.keyId, QStringLiteral("<html>") + QString(100'000, u'i'),
         "The Issuer ID is 100006 characters long, but an Issuer ID has 36. Paste only the Issuer ID."},
        {QString(65, u'K'), keys.issuerId,
         "The Key ID is 65 characters long, but an App Store Connect Key ID has 10. Paste only the Key ID."},
        {QString(64, u'K'), QStringLiteral("  ") + QString(64, u'i') + QStringLiteral("\n"), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        fill(c.keyId, c.issuerId);
        save();
        if (*c.message) {
            EXPECT_EQ(section().verifyStatus(), AscCredentialsSection::VerifyStatus::error(c.message));
            for (const auto key : {KeychainStore::Key::ascKeyId, KeychainStore::Key::ascIssuerId,
                                   KeychainStore::Key::ascPrivateKey})
                EXPECT_FALSE(stored(key));
            EXPECT_TRUE(asc.requests().isEmpty());
        } else {
            EXPECT_EQ(stored(KeychainStore::Key::ascKeyId), QString(64, u'K'));
            EXPECT_EQ(stored(KeychainStore::Key::ascIssuerId), QString(64, u'i'));
        }
    }
}

TEST_F(AscCredentialsSectionTest, AnHtmlErrorPageShowsAsItsStatusAndItsTitle)
{
    const ASCCredentials keys = fake::FakeAppStoreConnect::credentials();
    fill(keys.keyId, keys.issuerId);
    fake::Reply page(401);
    page.withHeader("Content-Type", "text/html");
    page.body = "<!DOCTYPE html><html><head><title>Unauthorized</title><script>track()</script></head><body>"
        + QByteArray(200'000, 'x') + "</body></html>";
    asc.server().script(page);
    save();
    EXPECT_EQ(section().verifyStatus(), AscCredentialsSection::VerifyStatus::error("HTTP 401: Unauthorized"));
}

TEST_F(AscCredentialsSectionTest, ASecretStoreThatCannotBeWrittenStopsTheSave)
{
    const ASCCredentials keys = fake::FakeAppStoreConnect::credentials();
    fill(keys.keyId, keys.issuerId);
    spoilSecretStore();
    save();
    EXPECT_TRUE(section().verifyStatus().message().startsWith("Could not save to the credentials file: SecretStore: "))
        << section().verifyStatus().message().toStdString();
    EXPECT_TRUE(told.isEmpty());
    EXPECT_TRUE(asc.requests().isEmpty());
}

TEST_F(AscCredentialsSectionTest, TestConnectionUsesWhatIsStoredAndWritesNothing)
{
    asc.addApp(QStringLiteral("One"), QStringLiteral("com.example.one"));
    asc.addApp(QStringLiteral("Two"), QStringLiteral("com.example.two"));
    make();
    section().load(QStringLiteral("KEY"), QStringLiteral("issuer"), QStringLiteral("pem"));
    run(section().testConnection());
    EXPECT_EQ(section().verifyStatus(), AscCredentialsSection::VerifyStatus::error(
                                            "App Store Connect credentials missing. Add them in Settings."));
    ASSERT_TRUE(settles([&] { return section().isVerifying(); }));

    storeAscCredentials();
    section().setKeyId(QStringLiteral("EDITED-NOT-SAVED"));
    run(section().testConnection());
    EXPECT_EQ(section().verifyStatus(), AscCredentialsSection::VerifyStatus::ok(2));
    EXPECT_EQ(stored(KeychainStore::Key::ascKeyId), fake::FakeAppStoreConnect::credentials().keyId);
    EXPECT_TRUE(told.isEmpty());
    ASSERT_TRUE(settles([&] { return section().isVerifying(); }));
}

TEST_F(AscCredentialsSectionTest, ACheckOutlivingItsFormStillAnnouncesButTellsNoHost)
{
    const ASCCredentials keys = fake::FakeAppStoreConnect::credentials();
    fill(keys.keyId, keys.issuerId);
    asc.server().setLatency(300ms);
    section().saveAndVerify();
    EXPECT_TRUE(section().isVerifying());
    ASSERT_TRUE(waitUntil([&] { return !asc.requests().isEmpty(); }));
    controller.reset();
    ASSERT_TRUE(waitUntil([&] { return !told.isEmpty(); }));
    EXPECT_EQ(told, QStringList{"credentialsDidUpdate"});
}

} // namespace
