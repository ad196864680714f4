#include "model/records/AppRecord.h"
#include "model/records/AppSettings.h"
#include "model/records/RevenueSyncCursor.h"
#include "revenue/RevenueApp.h"

#include <gtest/gtest.h>

namespace {

const QDateTime kAppNow(QDate(2024, 3, 20), QTime(12, 0), Qt::UTC);

TEST(RevenueAppTest, AnAutomaticPullIsDueSixHoursAfterTheLastAttemptAndNeverWhileSetupIsNeeded)
{
    const struct {
        const char* name;
        bool needsSetup;
        std::optional<qint64> attemptSecondsAgo;  // none: no cursor
        bool due;
    } cases[] = {
        {"exactly six hours", false, 6 * 3600, true},
        {"five hours 59 minutes", false, 5 * 3600 + 59 * 60, false},
        {"days ago", false, 3 * 86400, true},
        {"no cursor", false, std::nullopt, true},
        {"setup needed, days ago", true, 3 * 86400, false},
        {"setup needed, no cursor", true, std::nullopt, false},
    };
    for (const auto& c : cases) {
        std::optional<RevenueSyncCursor> cursor;
        if (c.attemptSecondsAgo) {
            cursor.emplace(QStringLiteral("123"), RevenueSource::appStore);
            cursor->setLastSyncAttemptAt(kAppNow.addSecs(-*c.attemptSecondsAgo));
        }
        EXPECT_EQ(revenueapp::autoSyncDue(c.needsSetup, cursor ? &*cursor : nullptr, kAppNow), c.due) << c.name;
    }
}

TEST(RevenueAppTest, SetupIsNeededWhenTheAppsOwnStoreSettingIsMissingOrEmpty)
{
    AppRecord apple(QStringLiteral("123"), {}, QStringLiteral("A"), QStringLiteral("en-US"), std::nullopt,
                    std::nullopt, Storefront::appStore, std::nullopt, kAppNow);
    AppRecord play(QStringLiteral("456"), {}, QStringLiteral("P"), QStringLiteral("en-US"), std::nullopt, std::nullopt,
                   Storefront::playStore, QStringLiteral("com.example.play"), kAppNow);
    EXPECT_TRUE(revenueapp::needsSetup(nullptr, apple));
    EXPECT_TRUE(revenueapp::needsSetup(nullptr, play));
    AppSettings settings;
    settings.setAppleVendorNumber(QStringLiteral(" "));  // blanks count as set
    EXPECT_FALSE(revenueapp::needsSetup(&settings, apple));
    EXPECT_TRUE(revenueapp::needsSetup(&settings, play));
    settings.setAppleVendorNumber(QString());
    settings.setPlayEarningsBucket(QStringLiteral("pubsite_prod_rev_1"));
    EXPECT_TRUE(revenueapp::needsSetup(&settings, apple));
    EXPECT_FALSE(revenueapp::needsSetup(&settings, play));
    EXPECT_EQ(revenueapp::compositeKey(play), QStringLiteral("playStore::com.example.play"));
    EXPECT_EQ(revenueapp::compositeKey(apple), QStringLiteral("appStore::123"));
}

} // namespace
