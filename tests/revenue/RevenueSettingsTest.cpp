#include "model/records/AppSettings.h"
#include "revenue/RevenueSettings.h"
#include "support/StoreFixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

struct Bucket {
    const char* typed;
    const char* saved;    // "" for none
    const char* preview;  // "" for no line
};

TEST(RevenueSettingsRulesTest, ABucketIsSavedWithoutItsPrefixAndTrailingSlash)
{
    const Bucket cases[] = {
        {"gs://my-earnings/", "my-earnings", "Saved as: my-earnings (gs:// prefix and trailing slash stripped)"},
        {"  my-earnings\t", "my-earnings", "Saved as: my-earnings (gs:// prefix and trailing slash stripped)"},
        {"my-earnings", "my-earnings", "Saved as: my-earnings"},
        {"GS://my-earnings", "GS://my-earnings", "Saved as: GS://my-earnings"},
        {"gs://my-earnings//", "my-earnings/", "Saved as: my-earnings/ (gs:// prefix and trailing slash stripped)"},
        {"gs://pubsite_prod_rev_1/earnings/x/", "pubsite_prod_rev_1/earnings/x",
         "Saved as: pubsite_prod_rev_1/earnings/x (gs:// prefix and trailing slash stripped)"},
        {"gs://", "", ""},
        {"   ", "", ""},
    };
    for (const Bucket& c : cases) {
        const QString typed = QString::fromUtf8(c.typed);
        EXPECT_EQ(RevenueSettings::normalizeBucket(typed), QString::fromUtf8(c.saved)) << c.typed;
        const std::optional<QString> preview = RevenueSettings::bucketPreview(typed);
        EXPECT_EQ(preview.value_or(QString()), QString::fromUtf8(c.preview)) << c.typed;
        EXPECT_EQ(preview.has_value(), *c.preview != '\0') << c.typed;
    }
}

TEST(RevenueSettingsRulesTest, ACurrencyOutsideTheListComesFirstAsTheCurrentOne)
{
    const QList<RevenueSettings::Option> clp = RevenueSettings::pickerOptions(QStringLiteral("CLP"));
    ASSERT_EQ(clp.size(), 36);
    EXPECT_EQ(clp.first(), (RevenueSettings::Option{QStringLiteral("CLP"), QStringLiteral("CLP — current")}));
    EXPECT_EQ(clp[1].label, QStringLiteral("$ USD — US Dollar"));
    const QList<RevenueSettings::Option> eur = RevenueSettings::pickerOptions(QStringLiteral("EUR"));
    ASSERT_EQ(eur.size(), 35);
    EXPECT_EQ(eur.last(), (RevenueSettings::Option{QStringLiteral("UAH"), QStringLiteral("₴ UAH — Ukrainian Hryvnia")}));
}

class RevenueSettingsTest : public testsupport::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        exec(QStringLiteral("CREATE TEMP TABLE settingsWrites(kind TEXT)"));
        exec(QStringLiteral("CREATE TEMP TRIGGER countWrites AFTER UPDATE ON AppSettings BEGIN "
                            "INSERT INTO settingsWrites VALUES('UPDATE'); END"));
    }
    qint64 writes() { return storedRows(QStringLiteral("settingsWrites")); }
    AppSettings* storeSettings()
    {
        AppSettings* settings = AppSettings::fetchOrCreate(ctx());
        settings->setAppleVendorNumber(QStringLiteral("85012345"));
        settings->setPlayEarningsBucket(QStringLiteral("pubsite_prod_rev_1"));
        settings->setRevenueDisplayCurrency(QStringLiteral("CLP"));
        ctx().save();
        return settings;
    }
};

TEST_F(RevenueSettingsTest, ALoadShowsTheStoredValuesAndWritesNothing)
{
    storeSettings();
    RevenueSettings settings(ctx());
    settings.load();
    settings.load();
    EXPECT_EQ(settings.vendorNumber(), QStringLiteral("85012345"));
    EXPECT_EQ(settings.bucket(), QStringLiteral("pubsite_prod_rev_1"));
    EXPECT_EQ(settings.displayCurrency(), QStringLiteral("CLP"));
    EXPECT_EQ(writes(), 0);
    EXPECT_FALSE(ctx().hasChanges());
}

TEST_F(RevenueSettingsTest, TheVendorNumberIsKeptAsTypedAndEveryChangeWritesAllThreeValues)
{
    RevenueSettings settings(ctx());
    settings.load();
    settings.setVendorNumber(QStringLiteral(" 85012345 "));
    settings.setBucket(QStringLiteral("gs://pubsite_prod_rev_1/"));
    settings.setDisplayCurrency(QStringLiteral(" eur"));
    reopen();
    const AppSettings* stored = ctx().fetchFirst<AppSettings>();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->appleVendorNumber(), QStringLiteral(" 85012345 "));
    EXPECT_EQ(stored->playEarningsBucket(), QStringLiteral("pubsite_prod_rev_1"));
    EXPECT_EQ(stored->revenueDisplayCurrency(), QStringLiteral("EUR"));

    RevenueSettings again(ctx());
    again.load();
    again.setVendorNumber(QStringLiteral(" \t"));
    again.setDisplayCurrency(QString());
    EXPECT_EQ(ctx().fetchFirst<AppSettings>()->appleVendorNumber(), std::nullopt);
    EXPECT_EQ(ctx().fetchFirst<AppSettings>()->revenueDisplayCurrency(), QStringLiteral("USD"));
}

TEST_F(RevenueSettingsTest, AChangeBeforeTheFirstLoadKeepsTheOtherStoredValues)
{
    storeSettings();
    RevenueSettings settings(ctx());
    settings.setBucket(QStringLiteral("gs://other/"));
    const AppSettings* stored = ctx().fetchFirst<AppSettings>();
    EXPECT_EQ(stored->appleVendorNumber(), QStringLiteral("85012345"));
    EXPECT_EQ(stored->revenueDisplayCurrency(), QStringLiteral("CLP"));
    EXPECT_EQ(stored->playEarningsBucket(), QStringLiteral("other"));
    EXPECT_EQ(writes(), 1);
}

TEST_F(RevenueSettingsTest, AFirstLoadWithoutARecordCreatesOneWithEmptyFieldsAndUsd)
{
    RevenueSettings settings(ctx());
    settings.load();
    EXPECT_EQ(settings.vendorNumber(), QString());
    EXPECT_EQ(settings.bucket(), QString());
    EXPECT_EQ(settings.displayCurrency(), QStringLiteral("USD"));
    reopen();
    ASSERT_EQ(ctx().fetch<AppSettings>().size(), 1);
    EXPECT_EQ(ctx().fetchFirst<AppSettings>()->appleVendorNumber(), std::nullopt);
}

} // namespace
