#include "app/sidebar/FooterText.h"


#include <gtest/gtest.h>

namespace {

TEST(FooterText, APullIsStaleOnlyPastTenMinutes)
{
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    EXPECT_FALSE(footertext::isStale(now.addSecs(-600), now));
    EXPECT_TRUE(footertext::isStale(now.addSecs(-601), now));
    EXPECT_FALSE(footertext::isStale(now.addSecs(3600), now));  // a clock moved back
}

TEST(FooterText, RefreshHelpByCredentials)
{
    EXPECT_EQ(footertext::refreshHelpText(true, true),
              "Pull the latest apps, versions, and localizations from App Store Connect, and refresh every registered "
              "Google Play listing");
    EXPECT_EQ(footertext::refreshHelpText(true, false),
              "Pull the latest apps, versions, and localizations from App Store Connect");
    EXPECT_EQ(footertext::refreshHelpText(false, true), "Refresh every registered Google Play listing");
    EXPECT_EQ(footertext::refreshHelpText(false, false), "Connect a store in Settings → Credentials first");
}

TEST(FooterText, LastSyncLineTexts)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    const QDateTime fiveMinutesAgo = now.addSecs(-300);
    EXPECT_EQ(footertext::lastSyncText(fiveMinutesAgo, now, english), "Last sync: 5 min. ago");
    const QString stamp = footertext::pullTime(fiveMinutesAgo, english);
    EXPECT_TRUE(stamp.contains("2023")) << stamp.toStdString();
    EXPECT_EQ(footertext::lastSyncToolTip(fiveMinutesAgo, false, english), "Last successful ASC pull at " + stamp);
    EXPECT_EQ(footertext::lastSyncToolTip(fiveMinutesAgo, true, english),
              "Data may be stale — last successful ASC pull at " + stamp + ". Click Refresh to pull again.");
    EXPECT_EQ(footertext::lastSyncAccessibleName(fiveMinutesAgo, now, true, english),
              "Data may be stale. Last sync: 5 min. ago");
    EXPECT_EQ(footertext::progressCount(10, 40), "10/40 apps");
    EXPECT_EQ(footertext::progressCount(0, 1), "0/1 app");
}

} // namespace
