#include "settings/PlayAccountSection.h"

#include "settings/CredentialsFixture.h"
#include "support/TestKeys.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

using settingstest::CredentialsTest;
using testsupport::run;
using PlayStatus = PlayAccountSection::Status;

class PlayAccountSectionTest : public CredentialsTest {
protected:
    PlayAccountSection& section() { return controller->play(); }
    void choose(const QString& name, const QByteArray& bytes)
    {
        chosenFile = writeFile(name, bytes);
        run(section().pickJsonFile());
    }
    void save()
    {
        run(section().saveAndConnect());
        ASSERT_TRUE(settles([&] { return section().isConnecting(); }));
    }
    QString email() const { return fake::FakeGoogle::clientEmail(); }
};

TEST_F(PlayAccountSectionTest, AStoredKeyShowsAsConnectedWithoutAskingGoogle)
{
    make();
    EXPECT_EQ(section().disabledReason(), "Choose a service-account JSON file to save.");
    store(google.serviceAccountJson(), KeychainStore::Key::playServiceAccountJSON);
    controller->loadSavedCredentials();
    EXPECT_EQ(section().status(), PlayStatus::ok(email()));
    EXPECT_TRUE(section().fileName().isEmpty());
    EXPECT_TRUE(section().canTest());
    EXPECT_EQ(section().disabledReason(), std::nullopt);
    EXPECT_TRUE(google.tokenRequests().isEmpty());

    // A stored text that does not read leaves the status alone.
    make();
    store(QStringLiteral("<html>not a key</html>"), KeychainStore::Key::playServiceAccountJSON);
    controller->loadSavedCredentials();
    EXPECT_TRUE(section().status().isIdle());
    EXPECT_EQ(section().json(), "<html>not a key</html>");
}

TEST_F(PlayAccountSectionTest, SavingStoresTheFileAsReadThenTellsTheHostAndTheProgram)
{
    make();
    choose(QStringLiteral("quorvix-test-0123.json"), google.serviceAccountJson().toUtf8());
    EXPECT_EQ(section().fileName(), "quorvix-test-0123.json");
    EXPECT_FALSE(section().canTest());  // nothing stored yet
    save();
    EXPECT_EQ(section().status(), PlayStatus::ok(email()));
    EXPECT_EQ(stored(KeychainStore::Key::playServiceAccountJSON), google.serviceAccountJson());
    EXPECT_EQ(told, (QStringList{"savedAndVerified", "credentialsDidUpdate"}));
    EXPECT_EQ(google.tokenRequests().size(), 1);
    EXPECT_TRUE(section().canTest());
}

TEST_F(PlayAccountSectionTest, ARefusedTokenKeepsTheKeyAndAnnouncesNothing)
{
    google.answerNextToken(fake::Reply::json(400, QByteArray(R"({"error":"invalid_grant"})")));
    make();
    choose(QStringLiteral("key.json"), google.serviceAccountJson().toUtf8());
    save();
    EXPECT_EQ(section().status(),
              PlayStatus::error("Credentials saved, but Google rejected the first call: HTTP 400: "
                            "{\"error\":\"invalid_grant\"}. Two common fixes: (1) wait 5–10 min for Cloud Console "
                            "permissions to propagate, or (2) make sure the service account has 'Service Account "
                            "Token Creator' on itself and Play Console access for this app."));
    EXPECT_EQ(stored(KeychainStore::Key::playServiceAccountJSON), google.serviceAccountJson());
    EXPECT_TRUE(told.isEmpty());
}

TEST_F(PlayAccountSectionTest, TextThatIsNoServiceAccountIsNotStored)
{
    make();
    choose(QStringLiteral("key.json"), "<!DOCTYPE html><html><body>Sign in</body></html>");
    EXPECT_TRUE(section().canSave());
    save();
    EXPECT_TRUE(section().status().message().startsWith("Couldn't decode service account JSON: "))
        << section().status().message().toStdString();
    EXPECT_FALSE(stored(KeychainStore::Key::playServiceAccountJSON));
    EXPECT_TRUE(google.tokenRequests().isEmpty());
    EXPECT_TRUE(told.isEmpty());
}

TEST_F(PlayAccountSectionTest, AKeyFileWhosePrivateKeyDoesNotParseLeavesTheStoredKey)
{
    const QString working = google.serviceAccountJson();
    store(working, KeychainStore::Key::playServiceAccountJSON);
    const QByteArray notRsa[] = {
        "-----BEGIN PRIVATE KEY-----\nPGh0bWw+PC9odG1sPg==\n-----END PRIVATE KEY-----\n",
        "<!DOCTYPE html><html><body>Sign in</body></html>",
        testkeys::p256().privatePem,  // an App Store Connect key in the wrong file
    };
    for (const QByteArray& pem : notRsa) {
        SCOPED_TRACE(pem.left(40).toStdString());
        make();
        choose(QStringLiteral("key.json"), google.serviceAccountJson(true, pem).toUtf8());
        save();
        EXPECT_TRUE(section().status().message().startsWith("Couldn't parse the service account private key."))
            << section().status().message().toStdString();
        EXPECT_FALSE(section().status().message().contains("5–10 min"));
        EXPECT_EQ(stored(KeychainStore::Key::playServiceAccountJSON), working);
        EXPECT_TRUE(google.tokenRequests().isEmpty());
        EXPECT_TRUE(told.isEmpty());
    }
}

TEST_F(PlayAccountSectionTest, TestConnectionIsOfferedForTheStoredAccountAndReportsIt)
{
    store(google.serviceAccountJson(), KeychainStore::Key::playServiceAccountJSON);
    make();
    controller->loadSavedCredentials();

    // Another account's file, chosen but not saved: a test would sign with the stored key, so none is offered.
    QJsonObject other = QJsonDocument::fromJson(google.serviceAccountJson().toUtf8()).object();
    other.insert(QStringLiteral("client_email"), QStringLiteral("other@elsewhere.iam.gserviceaccount.com"));
    choose(QStringLiteral("other.json"), QJsonDocument(other).toJson());
    EXPECT_FALSE(section().canTest());
    run(section().testConnection());
    EXPECT_TRUE(google.tokenRequests().isEmpty());

    controller->loadSavedCredentials();
    ASSERT_TRUE(section().canTest());
    run(section().testConnection());
    EXPECT_EQ(section().status(), PlayStatus::ok(email()));
    ASSERT_TRUE(settles([&] { return section().isConnecting(); }));

    google.answerNextToken(fake::Reply::json(401, QByteArray(R"({"error":"unauthorized_client"})")));
    run(section().testConnection());
    EXPECT_TRUE(section().status().message().startsWith(
        "Google rejected the test call: HTTP 401: {\"error\":\"unauthorized_client\"}. Two common fixes: (1) the "
        "role"))
        << section().status().message().toStdString();
    ASSERT_TRUE(settles([&] { return section().isConnecting(); }));
    EXPECT_TRUE(told.isEmpty());
}

} // namespace
