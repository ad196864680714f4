#include "settings/AIDefaults.h"

#include "settings/SettingsRecordFixture.h"

#include <gtest/gtest.h>

namespace {

class AIDefaultsTest : public settingstest::SettingsRecordTest {
protected:
    AIDefaults::KeyProbe probe()
    {
        return [this] { return hasKey; };
    }
    bool hasKey = false;
};

TEST_F(AIDefaultsTest, AFirstLoadCreatesTheRecordAndShowsItsDefaults)
{
    AIDefaults defaults(ctx(), probe());
    defaults.load();
    EXPECT_EQ(defaults.model(), QStringLiteral("anthropic/claude-sonnet-4.5"));
    EXPECT_EQ(defaults.country(), QStringLiteral("us"));
    EXPECT_EQ(writes(), 1);
    EXPECT_EQ(storedRows(QStringLiteral("AppSettings")), 1);
}

TEST_F(AIDefaultsTest, LoadingWritesNothingAndEachChoiceStoresBothValues)
{
    storeSettings(QStringLiteral("openai/gpt-5"), QStringLiteral("US"));
    AIDefaults defaults(ctx(), probe());
    defaults.load();
    EXPECT_EQ(defaults.model(), QStringLiteral("openai/gpt-5"));
    EXPECT_EQ(defaults.country(), QStringLiteral("US"));
    EXPECT_EQ(writes(), 0);

    defaults.setModel(QStringLiteral("google/gemini-2.5-pro"));
    EXPECT_EQ(writes(), 1);
    defaults.setCountry(QStringLiteral("us"));
    EXPECT_EQ(writes(), 2);
    reopen();
    const AppSettings* stored = ctx().fetchFirst<AppSettings>();
    EXPECT_EQ(stored->defaultOpenRouterModel(), QStringLiteral("google/gemini-2.5-pro"));
    EXPECT_EQ(stored->defaultCountry(), QStringLiteral("us"));
    EXPECT_TRUE(stored->autoScanEnabled());  // the other fields are left alone
}

TEST_F(AIDefaultsTest, AChoiceBeforeTheFirstLoadKeepsTheOtherStoredValue)
{
    storeSettings(QStringLiteral("openai/gpt-5"), QStringLiteral("de"));
    AIDefaults defaults(ctx(), probe());
    defaults.setCountry(QStringLiteral("fr"));
    EXPECT_EQ(writes(), 1);
    EXPECT_EQ(defaults.model(), QStringLiteral("openai/gpt-5"));
    defaults.load();
    EXPECT_EQ(writes(), 1);
    reopen();
    const AppSettings* stored = ctx().fetchFirst<AppSettings>();
    EXPECT_EQ(stored->defaultOpenRouterModel(), QStringLiteral("openai/gpt-5"));
    EXPECT_EQ(stored->defaultCountry(), QStringLiteral("fr"));
}

TEST_F(AIDefaultsTest, TheKeyFlagIsProbedOnLoadAndOnRequest)
{
    AIDefaults defaults(ctx(), probe());
    EXPECT_FALSE(defaults.hasOpenRouterKey());
    hasKey = true;
    defaults.refreshKeyFlag();
    EXPECT_TRUE(defaults.hasOpenRouterKey());
    hasKey = false;
    defaults.load();
    EXPECT_FALSE(defaults.hasOpenRouterKey());
}

} // namespace
