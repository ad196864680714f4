#include "settings/SettingsTab.h"

#include "clients/secrets/KeychainStore.h"
#include "model/records/AppSettings.h"
#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace {

TEST(SettingsTabTest, AStoredValueSelectsItsTabAndAnythingElseTheCredentialsTab)
{
    const struct {
        const char* stored;
        SettingsTab shown;
    } cases[] = {
        {"credentials", SettingsTab::credentials}, {"ai", SettingsTab::ai},
        {"autoScan", SettingsTab::autoScan},       {"revenue", SettingsTab::revenue},
        {"Credentials", SettingsTab::credentials}, {"autoscan", SettingsTab::credentials},
        {"revenue ", SettingsTab::credentials},    {"", SettingsTab::credentials},
    };
    for (const auto& c : cases) {
        const QString stored = QString::fromLatin1(c.stored);
        EXPECT_EQ(settingstab::selected(stored), c.shown) << c.stored;
        EXPECT_EQ(settingstab::fromRaw(stored).has_value(), settingstab::rawValue(c.shown) == stored) << c.stored;
    }
    EXPECT_EQ(settingstab::allCases(), (QList<SettingsTab>{SettingsTab::credentials, SettingsTab::ai,
                                                           SettingsTab::autoScan, SettingsTab::revenue}));
}

TEST(SettingsTabTest, TheCredentialsAndAISymbolsFollowTheirOwnEntriesOnly)
{
    for (int entries = 0; entries < 8; ++entries) {
        settingstab::Status status;
        status.hasASC = entries & 1;
        status.hasPlay = entries & 2;
        status.hasOpenRouter = entries & 4;
        const std::string name = "asc " + std::to_string(status.hasASC) + ", play " + std::to_string(status.hasPlay)
                                 + ", openrouter " + std::to_string(status.hasOpenRouter);
        EXPECT_EQ(settingstab::symbol(SettingsTab::credentials, status),
                  status.hasASC || status.hasPlay ? "checkmark.shield.fill" : "key.horizontal")
            << name;
        EXPECT_EQ(settingstab::symbol(SettingsTab::ai, status),
                  status.hasOpenRouter ? "sparkles" : "exclamationmark.bubble")
            << name;
        EXPECT_EQ(settingstab::symbol(SettingsTab::autoScan, status), "clock") << name;
        EXPECT_EQ(settingstab::symbol(SettingsTab::revenue, status), "dollarsign.circle") << name;
    }
}

TEST(SettingsTabTest, TheAutoScanAndRevenueSymbolsFollowTheSettingsRecord)
{
    const struct {
        bool autoScan;
        std::optional<QString> vendor;
        std::optional<QString> bucket;
        const char* autoScanSymbol;
        const char* revenueSymbol;
    } cases[] = {
        {false, std::nullopt, std::nullopt, "clock", "dollarsign.circle"},
        {true, std::nullopt, std::nullopt, "clock.arrow.2.circlepath", "dollarsign.circle"},
        {false, QString(), QString(), "clock", "dollarsign.circle"},
        {false, QStringLiteral(" "), std::nullopt, "clock", "dollarsign.circle.fill"},
        {false, QString(), QStringLiteral("pubsite_prod_rev_1"), "clock", "dollarsign.circle.fill"},
        {true, QStringLiteral("8512345"), QStringLiteral("b"), "clock.arrow.2.circlepath", "dollarsign.circle.fill"},
    };
    for (const auto& c : cases) {
        AppSettings settings;
        settings.setAutoScanEnabled(c.autoScan);
        settings.setAppleVendorNumber(c.vendor);
        settings.setPlayEarningsBucket(c.bucket);
        settingstab::Status status;
        status.hasASC = true;
        status.settings = &settings;
        EXPECT_EQ(settingstab::symbol(SettingsTab::autoScan, status), c.autoScanSymbol);
        EXPECT_EQ(settingstab::symbol(SettingsTab::revenue, status), c.revenueSymbol)
            << (c.vendor ? c.vendor->toStdString() : "none") << " / " << (c.bucket ? c.bucket->toStdString() : "none");
    }
}

class SettingsTabProbeTest : public testsupport::IsolatedTest {};

TEST_F(SettingsTabProbeTest, TheProbeReadsTheThreeEntriesOfTheSecretStore)
{
    settingstab::Status none = settingstab::probeCredentials(KeychainStore::shared());
    EXPECT_FALSE(none.hasASC || none.hasPlay || none.hasOpenRouter);

    KeychainStore::shared().set(QStringLiteral("ABC123"), KeychainStore::Key::ascKeyId);  // not the private key
    KeychainStore::shared().set(QStringLiteral("{}"), KeychainStore::Key::playServiceAccountJSON);
    KeychainStore::shared().set(QStringLiteral("sk-or-v1-x"), KeychainStore::Key::openRouterApiKey);
    const settingstab::Status some = settingstab::probeCredentials(KeychainStore::shared());
    EXPECT_FALSE(some.hasASC);
    EXPECT_TRUE(some.hasPlay);
    EXPECT_TRUE(some.hasOpenRouter);
}

} // namespace
