/*
 * Checks how Prefs answers, stores and announces values, with an isolated home for each test so
 * that no saved setting leaks in. Values are written through typed keys, then read back through
 * the same object, through a second one, or straight from the ini file. The change signal is
 * recorded by key name, which lets a test compare the exact order of announcements.
 */
#include "platform/prefs/PrefKeys.h"
#include "platform/system/Paths.h"
#include "support/TempHome.h"

#include <QSettings>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Collects the names of changed keys in the order they are signalled; a test that does not call
// watch records nothing.
class PrefsTest : public testsupport::IsolatedTest {
protected:
    QStringList changedKeys;
    void watch(Prefs& prefs)
    {
        // Prefs is the context object too, so the connection ends with it, and the list it appends
        // to belongs to the fixture, which outlives the test's local Prefs.
        QObject::connect(&prefs, &Prefs::changed, &prefs,
                         [this](const pref::KeyBase& key) { changedKeys.append(key.name); });
    }
};

TEST_F(PrefsTest, StartsFromEveryDefault)
{
    Prefs prefs;
    EXPECT_EQ(prefs.get(pref::ActiveView), QStringLiteral("overview"));
    EXPECT_EQ(prefs.get(pref::LastAppAscId), QString());
    EXPECT_FALSE(prefs.get(pref::HasActiveApp));
    EXPECT_TRUE(prefs.get(pref::SidebarFooterExpanded));
    EXPECT_TRUE(prefs.get(pref::PerformanceShowAnnotations));
    EXPECT_EQ(prefs.get(pref::SettingsSelectedTab), QStringLiteral("credentials"));
    EXPECT_EQ(prefs.get(pref::ResearchSection), QStringLiteral("Tracked"));
    EXPECT_EQ(prefs.get(pref::MarketsRailSort), QStringLiteral("Health"));
    EXPECT_EQ(prefs.get(pref::KeywordsSortMode), QStringLiteral("Rank"));
    EXPECT_EQ(prefs.get(pref::OpenRouterVerifiedAt), 0.0);
}

TEST_F(PrefsTest, EmitsOnlyForRealChanges)
{
    Prefs prefs;
    watch(prefs);
    prefs.set(pref::ActiveView, QStringLiteral("overview"));  // the default, still absent: no change
    prefs.set(pref::HasActiveApp, true);
    prefs.set(pref::HasActiveApp, true);
    prefs.set(pref::ActiveView, QStringLiteral("research"));
    prefs.set(pref::ActiveView, QStringLiteral("research"));
    prefs.set(pref::OpenRouterVerifiedAt, 1712345678.25);
    prefs.set(pref::HasActiveApp, false);
    // Seven sets give four signals: the default view and the two repeats are silent. The final
    // false is reported although it equals the default, because the value in force was true.
    EXPECT_EQ(changedKeys, (QStringList{"nav.hasActiveApp", "nav.activeView", "credentials.openRouterVerifiedAt",
                                        "nav.hasActiveApp"}));
    // A key nobody set must not appear in the file.
    EXPECT_FALSE(QSettings(paths::preferencesFile(), QSettings::IniFormat).contains("nav.lastAppAscId"));
}

TEST_F(PrefsTest, ValuesSurviveUnderTheirExactNamesAndTypes)
{
    {
        // The inner scope destroys the writer first, so the reads below cannot be answered from
        // that object's own state.
        Prefs prefs;
        prefs.set(pref::LastAppAscId, QStringLiteral("6448311069"));
        prefs.set(pref::SidebarFooterExpanded, false);
        prefs.set(pref::MarketsRailSort, QStringLiteral("Primary first"));
        prefs.set(pref::OpenRouterVerifiedAt, 1712345678.25);
    }
    // Reading by literal name pins the stored spelling: renaming a key would orphan values already
    // saved under the old one.
    QSettings file(paths::preferencesFile(), QSettings::IniFormat);
    EXPECT_EQ(file.value("nav.lastAppAscId").toString(), QStringLiteral("6448311069"));
    EXPECT_EQ(file.value("markets.railSort").toString(), QStringLiteral("Primary first"));

    Prefs reopened;
    EXPECT_EQ(reopened.get(pref::LastAppAscId), QStringLiteral("6448311069"));
    EXPECT_FALSE(reopened.get(pref::SidebarFooterExpanded));
    EXPECT_EQ(reopened.get(pref::MarketsRailSort), QStringLiteral("Primary first"));
    // A fraction of .25 is exact in binary, so plain equality is enough to show that no digits
    // were lost.
    EXPECT_EQ(reopened.get(pref::OpenRouterVerifiedAt), 1712345678.25);
}

TEST_F(PrefsTest, AKeyWrittenByAnotherObjectIsSeenAndNotReportedAgain)
{
    Prefs menus;
    Prefs rootView;
    watch(menus);
    rootView.set(pref::ActiveView, QStringLiteral("markets"));
    EXPECT_EQ(menus.get(pref::ActiveView), QStringLiteral("markets"));
    // Setting what the other object already stored is no change. Only menus is watched, so the
    // empty list also shows that the write through rootView did not signal here.
    menus.set(pref::ActiveView, QStringLiteral("markets"));
    EXPECT_TRUE(changedKeys.isEmpty());
}

} // namespace
