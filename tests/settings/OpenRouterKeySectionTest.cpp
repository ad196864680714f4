#include "settings/OpenRouterKeySection.h"

#include "platform/prefs/PrefKeys.h"
#include "settings/CredentialsFixture.h"
#include "support/BlankTexts.h"

#include <gtest/gtest.h>

namespace {

using settingstest::CredentialsTest;
using testsupport::run;
using Status = OpenRouterKeySection::Status;

class OpenRouterKeySectionTest : public CredentialsTest {
protected:
    OpenRouterKeySection& section() { return controller->openRouter(); }
    void save()
    {
        run(section().save());
        ASSERT_TRUE(settles([&] { return section().isVerifying(); }));
    }
};

TEST_F(OpenRouterKeySectionTest, AdvisesOnTheKeyWithoutBlockingIt)
{
    struct Case {
        const char* typed;
        const char* warning;
        const char* reason;
    };
    const QString advice = QStringLiteral("Doesn't look like an OpenRouter key — these usually start with "
                                          "\"sk-or-v1-\". Make sure you grabbed the key from openrouter.ai/keys, not "
                                          "another provider.");
    const Case cases[] = {
        {"", "", "Paste your OpenRouter key to save."},
        {" \t\n", "", "Paste your OpenRouter key to save."},
        {"sk-ant-api03-xyz", "advice", ""},
        {"SK-OR-v1-abc", "advice", ""},  // the mark is case-sensitive
        {"  sk-or-v1-abc\n", "", ""},
        {"sk-or-v2-future", "", ""},
    };
    make();
    for (const Case& c : cases) {
        section().setKey(QString::fromUtf8(c.typed));
        const bool warns = QByteArray(c.warning) == "advice";
        EXPECT_EQ(section().keyWarning(), warns ? std::optional<QString>(advice) : std::nullopt) << c.typed;
        EXPECT_EQ(section().disabledReason().value_or(QString()), QString::fromUtf8(c.reason)) << c.typed;
        EXPECT_EQ(section().canSave(), QByteArray(c.reason).isEmpty()) << c.typed;
    }
    section().setKey(QStringLiteral("   "));
    EXPECT_EQ(section().saveHelp(), "Paste your OpenRouter API key above to enable saving.");
}

TEST_F(OpenRouterKeySectionTest, SavesTheTrimmedKeyAnnouncesItThenChecksIt)
{
    openRouter.requireKey(QStringLiteral("sk-or-v1-good"));
    make();
    qsizetype listsWhenAnnounced = -1;
    controller.reset();
    CredentialServices withProbe = services();
    withProbe.announceCredentialsChanged = [&] { listsWhenAnnounced = openRouter.modelLists().size(); };
    controller = std::make_unique<CredentialsController>(CredentialsController::Options{}, withProbe);

    section().setKey(QStringLiteral("  sk-or-v1-good\r\n"));
    save();
    EXPECT_EQ(stored(KeychainStore::Key::openRouterApiKey), "sk-or-v1-good");
    EXPECT_EQ(listsWhenAnnounced, 0);  // announced before the check went out
    EXPECT_EQ(section().status(), Status::ok(1));
    EXPECT_EQ(section().verifiedAt(), now);
    EXPECT_TRUE(section().keyMatchesStored());

    now = now.addSecs(5 * 60);
    EXPECT_EQ(section().verifiedAgo(), "5 min. ago");
    section().setKey(QStringLiteral("sk-or-v1-goox"));
    EXPECT_FALSE(section().keyMatchesStored());
}

TEST_F(OpenRouterKeySectionTest, ARefusedKeyIsStoredAndAnnouncedButNotMarkedVerified)
{
    openRouter.requireKey(QStringLiteral("sk-or-v1-good"));
    make();
    section().setKey(QStringLiteral("sk-or-v1-bad"));
    save();
    EXPECT_EQ(section().status().kind(), Status::Kind::error);
    EXPECT_TRUE(section().status().message().startsWith("HTTP 401: ")) << section().status().message().toStdString();
    EXPECT_EQ(stored(KeychainStore::Key::openRouterApiKey), "sk-or-v1-bad");
    EXPECT_EQ(told, QStringList{"credentialsDidUpdate"});
    EXPECT_FALSE(section().verifiedAt());
    EXPECT_EQ(section().verifiedAgo(), std::nullopt);
}

TEST_F(OpenRouterKeySectionTest, KeysThatCannotBeStoredAreNeitherStoredNorAnnounced)
{
    make();
    section().setKey(QStringLiteral("sk-or-v1-a\tb"));
    save();
    EXPECT_EQ(section().status(), Status::error("The OpenRouter key holds a line break or another control character. "
                                                "Paste it again without it."));
    EXPECT_FALSE(stored(KeychainStore::Key::openRouterApiKey));

    spoilSecretStore();
    section().setKey(QStringLiteral("sk-or-v1-abc"));
    save();
    EXPECT_TRUE(section().status().message().startsWith("Could not save to the credentials file: SecretStore: "))
        << section().status().message().toStdString();
    EXPECT_TRUE(told.isEmpty());
    EXPECT_TRUE(openRouter.requests().isEmpty());
}

TEST_F(OpenRouterKeySectionTest, TestConnectionChecksTheStoredKeyOnly)
{
    store(QStringLiteral("sk-or-v1-stored"), KeychainStore::Key::openRouterApiKey);
    prefs().set(pref::OpenRouterVerifiedAt, now.addDays(-2).toSecsSinceEpoch());
    make();
    controller->loadSavedCredentials();
    EXPECT_TRUE(section().keyMatchesStored());
    EXPECT_EQ(section().verifiedAgo(), "2 days ago");

    run(section().testConnection());
    EXPECT_EQ(section().status(), Status::ok(1));
    EXPECT_EQ(openRouter.modelLists().first().header("Authorization"), "Bearer sk-or-v1-stored");
    EXPECT_EQ(section().verifiedAt(), now);
    EXPECT_TRUE(told.isEmpty());
    ASSERT_TRUE(settles([&] { return section().isVerifying(); }));
}

// A key of invisible characters ("\u200b\u3164") could be saved: it was stored over the working key, announced, and
// sent with every AI request (401). Such a key is no key: the section offers no save and saves nothing, and a key
// stored so by an earlier version is never sent.
TEST_F(OpenRouterKeySectionTest, AKeyInWhichNothingReadsIsNeitherSavedNorSent)
{
    QList<testsupport::BlankText> blanks = testsupport::blankTexts();
    blanks.append({"zero-width space and Hangul filler", QStringLiteral(u"\u200B\u3164")});
    store(QStringLiteral("sk-or-v1-good"), KeychainStore::Key::openRouterApiKey);
    for (const testsupport::BlankText& blank : blanks) {
        SCOPED_TRACE(blank.name);
        make();
        section().setKey(blank.text);
        EXPECT_FALSE(section().canSave());
        EXPECT_EQ(section().disabledReason(), "Paste your OpenRouter key to save.");
        EXPECT_EQ(section().saveHelp(), "Paste your OpenRouter API key above to enable saving.");
        EXPECT_EQ(section().keyWarning(), std::nullopt);
        EXPECT_FALSE(section().keyMatchesStored());
        save();
        EXPECT_TRUE(section().status().isIdle());
        EXPECT_EQ(stored(KeychainStore::Key::openRouterApiKey), "sk-or-v1-good");
    }
    EXPECT_TRUE(told.isEmpty());
    EXPECT_TRUE(openRouter.requests().isEmpty());

    for (const testsupport::BlankText& blank : blanks) {
        SCOPED_TRACE(blank.name);
        store(blank.text, KeychainStore::Key::openRouterApiKey);
        make();
        controller->loadSavedCredentials();
        run(section().testConnection());
        ASSERT_TRUE(settles([&] { return section().isVerifying(); }));
        EXPECT_EQ(section().status(), Status::error("OpenRouter API key missing. Add it in Settings."));
    }
    EXPECT_TRUE(openRouter.requests().isEmpty());
}

} // namespace
