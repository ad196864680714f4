#include "settings/AutoScanSettings.h"

#include "settings/SettingsRecordFixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

class AutoScanSettingsTest : public settingstest::SettingsRecordTest {
protected:
    AutoScanSettings::Environment clock()
    {
        AutoScanSettings::Environment environment;
        environment.now = [this] { return now; };
        environment.timeZone = [] { return QTimeZone("Europe/Berlin"); };
        environment.locale = [] { return QLocale(QLocale::English, QLocale::UnitedKingdom); };
        return environment;
    }
    QDateTime now = QDateTime(QDate(2025, 1, 15), QTime(8, 15), QTimeZone("Europe/Berlin"));
};

TEST_F(AutoScanSettingsTest, AFirstLoadCreatesTheRecordWithItsDefaults)
{
    AutoScanSettings settings(ctx(), clock());
    settings.load();
    EXPECT_FALSE(settings.enabled());
    EXPECT_EQ(settings.hour(), 9);
    EXPECT_EQ(settings.lastAutoScanText(), std::nullopt);
    reopen();
    const QList<AppSettings*> stored = ctx().fetch<AppSettings>();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored.first()->defaultOpenRouterModel(), QStringLiteral("anthropic/claude-sonnet-4.5"));
    EXPECT_EQ(stored.first()->defaultCountry(), QStringLiteral("us"));
    EXPECT_FALSE(stored.first()->titlePromptOverride().has_value());
    EXPECT_FALSE(stored.first()->autoScanEnabled());
    EXPECT_EQ(stored.first()->autoScanHour(), 9);
}

TEST_F(AutoScanSettingsTest, LoadingWritesNothingAndAChangeWritesBothFieldsOnce)
{
    AppSettings* stored = storeSettings();
    AutoScanSettings settings(ctx(), clock());
    settings.load();
    settings.load();
    EXPECT_TRUE(settings.enabled());
    EXPECT_EQ(settings.hour(), 14);
    EXPECT_EQ(writes(), 0);
    EXPECT_FALSE(ctx().hasChanges());

    settings.setHour(14);  // unchanged
    EXPECT_EQ(writes(), 0);
    settings.setHour(6);
    EXPECT_EQ(writes(), 1);
    reopen();
    stored = ctx().fetchFirst<AppSettings>();
    EXPECT_TRUE(stored->autoScanEnabled());
    EXPECT_EQ(stored->autoScanHour(), 6);
}

TEST_F(AutoScanSettingsTest, AChangeBeforeAnyRecordExistsCreatesIt)
{
    AutoScanSettings settings(ctx(), clock());
    settings.setEnabled(true);
    EXPECT_EQ(writes(), 1);
    const AppSettings* stored = ctx().fetchFirst<AppSettings>();
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->autoScanEnabled());
    EXPECT_EQ(stored->autoScanHour(), 9);
}

TEST_F(AutoScanSettingsTest, AChangeBeforeTheFirstLoadKeepsTheOtherStoredValue)
{
    storeSettings();  // on at 14:00
    AutoScanSettings settings(ctx(), clock());
    QSignalSpy changed(&settings, &AutoScanSettings::changed);
    settings.setEnabled(true);  // already stored: nothing to write, but the hour shown moves to 14:00
    EXPECT_EQ(writes(), 0);
    EXPECT_EQ(settings.hour(), 14);
    EXPECT_EQ(changed.count(), 1);

    AutoScanSettings other(ctx(), clock());
    other.setEnabled(false);
    EXPECT_EQ(writes(), 1);
    other.load();
    EXPECT_EQ(writes(), 1);
    reopen();
    EXPECT_FALSE(ctx().fetchFirst<AppSettings>()->autoScanEnabled());
    EXPECT_EQ(ctx().fetchFirst<AppSettings>()->autoScanHour(), 14);
}

TEST_F(AutoScanSettingsTest, AFailedSaveKeepsTheChoiceInTheRecordAndTheControls)
{
    storeSettings();
    AutoScanSettings settings(ctx(), clock());
    settings.load();
    refuseWrites();
    settings.setEnabled(false);
    EXPECT_FALSE(settings.enabled());
    EXPECT_FALSE(ctx().fetchFirst<AppSettings>()->autoScanEnabled());
    EXPECT_TRUE(ctx().hasChanges());  // pending for the next save
}

TEST_F(AutoScanSettingsTest, TheTextsFollowTheRecordAndTheInjectedClock)
{
    AppSettings* stored = storeSettings();
    AutoScanSettings settings(ctx(), clock());
    settings.load();
    EXPECT_EQ(settings.nextRunText(), QStringLiteral("Today, 14:00 (only while Quorvix is open)"));

    QSignalSpy changed(&settings, &AutoScanSettings::changed);
    stored->setLastAutoScanAt(QDateTime(QDate(2025, 1, 15), QTime(7, 30), QTimeZone("Europe/Berlin")));
    ASSERT_TRUE(changed.wait());  // the scheduler wrote the record
    EXPECT_EQ(settings.lastAutoScanText(), QStringLiteral("15 Jan 2025, 07:30"));
    EXPECT_EQ(settings.nextRunText(), QStringLiteral("Tomorrow, 14:00 (only while Quorvix is open)"));
}

} // namespace
