#include "settings/CredentialsController.h"

#include "settings/AscCredentialsSection.h"
#include "settings/CredentialsFixture.h"
#include "settings/OpenRouterKeySection.h"
#include "settings/PlayAccountSection.h"

#include "platform/files/DataDictionaryPlist.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

using settingstest::CredentialsTest;
using Focus = CredentialsController::StoreFocus;

TEST_F(CredentialsTest, ShowsTheSectionsOfTheStoreInFocus)
{
    struct Case {
        std::optional<Focus> focus;
        bool appStore;
        bool play;
        const char* playTitle;
    };
    const Case cases[] = {
        {std::nullopt, true, true, "Google Play  ·  or use this instead of App Store Connect"},
        {Focus::appStore, true, false, "Google Play  ·  or use this instead of App Store Connect"},
        {Focus::googlePlay, false, true, "Google Play"},
    };
    for (const Case& c : cases) {
        const CredentialsController& made = make(c.focus);
        EXPECT_EQ(made.storeFocus(), c.focus);
        EXPECT_EQ(made.showsAppStoreSection(), c.appStore);
        EXPECT_EQ(made.showsPlaySection(), c.play);
        EXPECT_EQ(made.playSectionTitle(), c.playTitle);
    }
}

TEST_F(CredentialsTest, StartsEmptyAndFillsEverySectionFromTheSecretStoreWhenShown)
{
    storeAscCredentials();
    store(QStringLiteral("sk-or-v1-stored"), KeychainStore::Key::openRouterApiKey);
    store(google.serviceAccountJson(), KeychainStore::Key::playServiceAccountJSON);
    // Hidden by the focus, the App Store section still loads.
    CredentialsController& made = make(Focus::googlePlay);
    EXPECT_TRUE(made.appStore().keyId().isEmpty());
    EXPECT_TRUE(made.openRouter().key().isEmpty());
    EXPECT_TRUE(made.play().json().isEmpty());
    EXPECT_TRUE(made.appStore().verifyStatus().isIdle());
    EXPECT_TRUE(made.play().status().isIdle());
    EXPECT_TRUE(made.openRouter().status().isIdle());
    EXPECT_FALSE(made.openRouter().verifiedAt());

    made.appStore().setKeyId(QStringLiteral("typed, not saved"));
    made.loadSavedCredentials();
    const ASCCredentials keys = fake::FakeAppStoreConnect::credentials();
    EXPECT_EQ(made.appStore().keyId(), keys.keyId);
    EXPECT_EQ(made.appStore().issuerId(), keys.issuerId);
    EXPECT_EQ(made.appStore().privateKeyPEM(), keys.privateKeyPEM);
    EXPECT_TRUE(made.appStore().p8Filename().isEmpty());
    EXPECT_EQ(made.openRouter().key(), "sk-or-v1-stored");
    EXPECT_EQ(made.play().status().value(), fake::FakeGoogle::clientEmail());
    EXPECT_TRUE(made.appStore().verifyStatus().isIdle());

    // An entry that is not UTF-8 reads as nothing; the others still load.
    QFile file(paths::credentialsFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(plistfile::encodeBinary({{QStringLiteral("ascKeyId"), QByteArray("\xff\xfe", 2)},
                                        {QStringLiteral("ascIssuerId"), keys.issuerId.toUtf8()}}));
    file.close();
    made.loadSavedCredentials();
    EXPECT_TRUE(made.appStore().keyId().isEmpty());
    EXPECT_EQ(made.appStore().issuerId(), keys.issuerId);
    EXPECT_TRUE(made.openRouter().key().isEmpty());
}

} // namespace
