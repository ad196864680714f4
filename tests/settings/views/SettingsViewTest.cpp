#include "settings/views/SettingsView.h"

#include "clients/secrets/KeychainStore.h"
#include "nav/Notifications.h"
#include "platform/prefs/PrefKeys.h"
#include "settings/views/AIDefaultsView.h"
#include "settings/views/AutoScanSettingsView.h"
#include "settings/views/CredentialsForm.h"
#include "settings/views/SettingsViewFixture.h"
#include "support/Click.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using testsupport::waitUntil;

class SettingsViewTest : public settingstest::SettingsViewTest<SettingsView> {
protected:
    SettingsView& open() { return show(models, new QWidget); }
    void clickTab(SettingsTab tab)
    {
        QTabBar* bar = view->tabs()->tabBar();
        ASSERT_TRUE(testsupport::click(bar, {}, bar->tabRect(int(settingstab::allCases().indexOf(tab))).center()));
    }
    QStringList symbols() const
    {
        QStringList shown;
        for (SettingsTab tab : settingstab::allCases())
            shown.append(view->tabSymbol(tab));
        return shown;
    }
    static void store(const QString& value, KeychainStore::Key key)
    {
        KeychainStore::shared().set(value, key);
        Notifications::center().post(notify::credentialsDidUpdate);
    }
};

TEST_F(SettingsViewTest, TheStoredTabOpensAndAnyOtherValueShowsCredentialsUntilTheUserPicks)
{
    const struct {
        const char* stored;
        SettingsTab shown;
    } cases[] = {
        {"revenue", SettingsTab::revenue},
        {"autoScan", SettingsTab::autoScan},
        {"Credentials", SettingsTab::credentials},
        {"settings", SettingsTab::credentials},
    };
    for (const auto& c : cases) {
        prefs().set(pref::SettingsSelectedTab, QString::fromLatin1(c.stored));
        open();
        EXPECT_EQ(view->currentTab(), c.shown) << c.stored;
        EXPECT_EQ(prefs().get(pref::SettingsSelectedTab), QString::fromLatin1(c.stored));  // left as it was
    }
    EXPECT_EQ(view->tabs()->tabText(0), QStringLiteral("Credentials"));
    EXPECT_EQ(view->tabs()->tabText(2), QStringLiteral("Auto-scan"));

    clickTab(SettingsTab::ai);
    EXPECT_EQ(view->currentTab(), SettingsTab::ai);
    EXPECT_EQ(prefs().get(pref::SettingsSelectedTab), QStringLiteral("ai"));
}

TEST_F(SettingsViewTest, AnOpenViewFollowsThePreference)
{
    open();
    EXPECT_EQ(view->currentTab(), SettingsTab::credentials);
    prefs().set(pref::SettingsSelectedTab, QStringLiteral("autoScan"));
    EXPECT_EQ(view->currentTab(), SettingsTab::autoScan);
    prefs().set(pref::SettingsSelectedTab, QStringLiteral("revenue"));
    EXPECT_EQ(view->currentTab(), SettingsTab::revenue);
    prefs().set(pref::SettingsSelectedTab, QStringLiteral("nothing"));
    EXPECT_EQ(view->currentTab(), SettingsTab::credentials);
    EXPECT_EQ(prefs().get(pref::SettingsSelectedTab), QStringLiteral("nothing"));
}

TEST_F(SettingsViewTest, TheTabSymbolsFollowTheSecretStoreAndTheSettingsRecord)
{
    open();
    EXPECT_EQ(symbols(), QStringList({"key.horizontal", "exclamationmark.bubble", "clock", "dollarsign.circle"}));
    EXPECT_EQ(storedRows(QStringLiteral("AppSettings")), 0);  // the window itself never makes the record

    store(QStringLiteral("sk-or-v1-test"), KeychainStore::Key::openRouterApiKey);
    EXPECT_EQ(symbols(), QStringList({"key.horizontal", "sparkles", "clock", "dollarsign.circle"}));
    store(QStringLiteral("{}"), KeychainStore::Key::playServiceAccountJSON);
    EXPECT_EQ(view->tabSymbol(SettingsTab::credentials), QStringLiteral("checkmark.shield.fill"));

    clickTab(SettingsTab::autoScan);
    EXPECT_EQ(storedRows(QStringLiteral("AppSettings")), 1);  // the Auto-scan tab made it
    toggle(view->findChild<QCheckBox*>("autoScanSwitch"));
    EXPECT_TRUE(waitUntil([&] { return view->tabSymbol(SettingsTab::autoScan) == "clock.arrow.2.circlepath"; }));

    ctx().fetchFirst<AppSettings>()->setAppleVendorNumber(QStringLiteral(" "));
    EXPECT_TRUE(waitUntil([&] { return view->tabSymbol(SettingsTab::revenue) == "dollarsign.circle.fill"; }));
}

TEST_F(SettingsViewTest, TheAITabsOpenCredentialsButtonSwitchesToTheCredentialsTab)
{
    prefs().set(pref::SettingsSelectedTab, QStringLiteral("ai"));
    open();
    auto* button = view->findChild<QPushButton*>("openCredentialsButton");
    ASSERT_TRUE(button->isVisible());
    ASSERT_TRUE(testsupport::click(button));
    EXPECT_EQ(view->currentTab(), SettingsTab::credentials);
    EXPECT_EQ(prefs().get(pref::SettingsSelectedTab), QStringLiteral("credentials"));
    EXPECT_TRUE(view->credentialsForm()->isVisible());
}

TEST_F(SettingsViewTest, EachTabRendersInTheLightAndTheDarkPalette)
{
    AppSettings* settings = storeSettings();
    settings->setLastAutoScanAt(QDateTime::currentDateTimeUtc().addDays(-1));
    ctx().save();
    const QPalette original = QApplication::palette();
    for (const bool dark : {false, true}) {
        // Made under the palette: without a running event loop Qt tells no widget that the palette changed.
        QApplication::setPalette(dark ? settingstest::darkPalette() : original);
        open();
        for (SettingsTab tab : settingstab::allCases()) {
            clickTab(tab);
            EXPECT_TRUE(view->tabs()->currentWidget()->isVisible());
            testsupport::shoot(view.get(),
                               QStringLiteral("%1-%2.png").arg(settingstab::rawValue(tab), dark ? "dark" : "light"));
        }
    }
    QApplication::setPalette(original);
}

} // namespace
