#include "app/AppFixture.h"
#include "app/sidebar/views/AppRow.h"
#include "app/sidebar/views/SidebarView.h"
#include "clients/secrets/KeychainStore.h"
#include "nav/AppNavigationModel.h"
#include "nav/Notifications.h"
#include "platform/prefs/PrefKeys.h"
#include "support/ShownText.h"
#include "support/StoreFixture.h"
#include "support/UrlCatcher.h"
#include "support/Wait.h"
#include "ui/widgets/AppIconThumb.h"
#include "ui/widgets/CountPill.h"
#include "ui/widgets/StorefrontBadge.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using apptest::addApp;
using apptest::addLocale;
using testsupport::waitUntil;

const QString kRegisterPackage = QStringLiteral("Register a Google Play package using the saved service account");

class SidebarViewTest : public testsupport::StoreTest {
protected:
    void TearDown() override
    {
        sidebar.reset();
        StoreTest::TearDown();
    }
    SidebarView& show(const QList<AppRecord*>& apps)
    {
        sidebar = std::make_unique<SidebarView>(nav);
        sidebar->resize(260, 700);
        sidebar->setApps(apps);
        sidebar->show();
        return *sidebar;
    }
    template <typename T>
    T* child(const char* name) const
    {
        return sidebar->findChild<T*>(QString::fromLatin1(name));
    }
    QListWidget* list() const { return child<QListWidget>("appList"); }
    QStringList rowNames() const
    {
        QStringList names;
        for (int i = 0; i < list()->count(); ++i)
            names.append(list()->itemWidget(list()->item(i))->findChild<QLabel*>("appNameLabel")->text());
        return names;
    }
    QWidget* row(int index) const { return list()->itemWidget(list()->item(index)); }
    QMenu* openMenuOnRow(int index)
    {
        const QPoint at = list()->visualItemRect(list()->item(index)).center();
        emit list()->customContextMenuRequested(at);
        return waitUntil([] { return QApplication::activePopupWidget() != nullptr; })
                   ? qobject_cast<QMenu*>(QApplication::activePopupWidget())
                   : nullptr;
    }
    static QAction* item(QMenu* menu, const QString& title)
    {
        for (QAction* action : menu->actions())
            if (action->text() == title)
                return action;
        return nullptr;
    }
    // What the open menu shows: a divider the menu hides (collapsed into another, or at the end) is left out.
    static QStringList outline(QMenu* menu)
    {
        QStringList lines;
        for (QAction* action : menu->actions()) {
            if (!menu->actionGeometry(action).isEmpty())
                lines.append(action->isSeparator() ? QStringLiteral("---") : action->text());
        }
        return lines;
    }
    void storeCredentials(bool asc, bool play)
    {
        if (asc)
            KeychainStore::shared().set(QStringLiteral("key"), KeychainStore::Key::ascPrivateKey);
        if (play)
            KeychainStore::shared().set(QStringLiteral("{}"), KeychainStore::Key::playServiceAccountJSON);
    }

    AppNavigationModel nav;
    std::unique_ptr<SidebarView> sidebar;
};

TEST_F(SidebarViewTest, TheFilterAppearsFromThreeAppsAndMatchesNameOrBundleId)
{
    AppRecord* tides = addApp(ctx(), "Tide Tables", "com.example.tides");
    AppRecord* ledger = addApp(ctx(), "Pocket Ledger", "com.example.ledger");
    show({ledger, tides});
    EXPECT_TRUE(child<QWidget>("filterBar")->isHidden());

    AppRecord* garden = addApp(ctx(), "Garden Journal", "com.example.myapp", Storefront::playStore);
    sidebar->setApps({garden, ledger, tides});
    EXPECT_FALSE(child<QWidget>("filterBar")->isHidden());
    auto* field = child<QLineEdit>("filterField");
    EXPECT_EQ(field->placeholderText(), "Filter apps");
    EXPECT_TRUE(child<QToolButton>("clearFilterButton")->isHidden());

    QTest::keyClicks(field, QStringLiteral("  TIDE "));
    EXPECT_EQ(rowNames(), QStringList{"Tide Tables"});
    EXPECT_FALSE(child<QToolButton>("clearFilterButton")->isHidden());
    field->clear();
    QTest::keyClicks(field, QStringLiteral("Example.My"));
    EXPECT_EQ(rowNames(), QStringList{"Garden Journal"});

    // Down to two apps: the bar goes, the filter stays in force.
    sidebar->setApps({ledger, tides});
    EXPECT_TRUE(child<QWidget>("filterBar")->isHidden());
    EXPECT_TRUE(rowNames().isEmpty());
    ASSERT_TRUE(child<QLabel>("noMatchLabel"));
    EXPECT_EQ(child<QLabel>("noMatchLabel")->text(), "No apps match \"Example.My\"");
}

TEST_F(SidebarViewTest, TheNoMatchStateClears)
{
    QList<AppRecord*> apps;
    for (const char* name : {"Alpha", "Beta", "Gamma"})
        apps.append(addApp(ctx(), QString::fromLatin1(name), "com.example." + QString::fromLatin1(name).toLower()));
    show(apps);
    QTest::keyClicks(child<QLineEdit>("filterField"), QStringLiteral("zzz "));
    EXPECT_TRUE(rowNames().isEmpty());
    EXPECT_EQ(child<QLabel>("noMatchLabel")->text(), "No apps match \"zzz \"");

    QTest::mouseClick(child<QPushButton>("noMatchClearButton"), Qt::LeftButton);
    EXPECT_EQ(rowNames(), (QStringList{"Alpha", "Beta", "Gamma"}));
    EXPECT_EQ(child<QLineEdit>("filterField")->text(), "");
    EXPECT_TRUE(child<QToolButton>("clearFilterButton")->isHidden());
    EXPECT_EQ(child<QLabel>("noMatchLabel"), nullptr);
}

TEST_F(SidebarViewTest, RowsShowIconNamePillsBadgeAndBundleId)
{
    AppRecord* tides = addApp(ctx(), "tide Tables", "com.example.tides");
    addLocale(ctx(), tides, "en-US", true);
    addLocale(ctx(), tides, "de-DE");
    AppRecord* garden = addApp(ctx(), "Garden", "com.example.garden", Storefront::playStore);
    show({tides, garden});

    QWidget* first = row(0);
    EXPECT_EQ(first->findChild<QLabel*>("bundleIdLabel")->text(), "com.example.tides");
    EXPECT_EQ(first->findChild<StorefrontBadge*>("storefrontBadge")->label(), "App Store");
    EXPECT_EQ(first->findChild<AppIconThumb*>("appIconThumb")->initial(), "T");
    auto* unpushed = first->findChild<CountPill*>("unpushedPill");
    ASSERT_TRUE(unpushed);
    EXPECT_EQ(unpushed->count(), 1);
    EXPECT_EQ(unpushed->foreground(), QColor(Qt::white));
    EXPECT_TRUE(unpushed->toolTip().startsWith("1 locale has edits"));
    auto* behind = first->findChild<CountPill*>("outOfSyncPill");
    ASSERT_TRUE(behind);
    EXPECT_EQ(behind->tint(), ColorRole::Yellow);
    EXPECT_EQ(behind->foreground(), QColor(Qt::black));

    QWidget* second = row(1);
    EXPECT_EQ(second->findChild<StorefrontBadge*>()->label(), "Google Play");
    EXPECT_EQ(second->findChild<StorefrontBadge*>()->toolTip(), "Google Play");
    EXPECT_TRUE(second->findChildren<CountPill*>().isEmpty());
}

TEST_F(SidebarViewTest, ClickingARowSelectsItsAppAndTheListFollowsTheSelection)
{
    AppRecord* alpha = addApp(ctx(), "Alpha", "com.example.alpha");
    AppRecord* beta = addApp(ctx(), "Beta", "com.example.beta");
    show({alpha, beta});
    QTest::mouseClick(list()->viewport(), Qt::LeftButton, {}, list()->visualItemRect(list()->item(1)).center());
    EXPECT_EQ(nav.selectedAppId(), beta);
    nav.setSelectedAppId(alpha);
    EXPECT_EQ(list()->currentRow(), 0);
    EXPECT_TRUE(list()->item(0)->isSelected());
    // A secondary click is for the row's menu, not a choice of app.
    QTest::mousePress(list()->viewport(), Qt::RightButton, {}, list()->visualItemRect(list()->item(1)).center());
    EXPECT_EQ(nav.selectedAppId(), alpha);
    if (QWidget* menu = QApplication::activePopupWidget())
        menu->close();
}

TEST_F(SidebarViewTest, AnAppNameInAMenuTipIsNeverReadAsMarkup)
{
    show({addApp(ctx(), "<b>Tides</b> <img src=x>", "com.example.tides")});
    QMenu* menu = openMenuOnRow(0);
    ASSERT_TRUE(menu);
    const QString tip = item(menu, "Copy app name")->toolTip();
    menu->close();
    EXPECT_EQ(apptest::shownToolTip(tip), "Copy \"<b>Tides</b> <img src=x>\" to the clipboard");
}

TEST_F(SidebarViewTest, ContextMenusPerStoreAndCopyBundleIdReplacesTheClipboard)
{
    AppRecord* tides = addApp(ctx(), "Tides", "com.example.tides", Storefront::appStore, 6440000001);
    AppRecord* garden = addApp(ctx(), "Garden", "com.example.garden", Storefront::playStore);
    show({garden, tides});
    QApplication::clipboard()->setText(QStringLiteral("something else"));

    QMenu* playMenu = openMenuOnRow(0);
    ASSERT_TRUE(playMenu);
    EXPECT_EQ(outline(playMenu).mid(6), (QStringList{"---", "Copy app name", "Copy bundle id", "---",
                                                     "Open in Google Play Console…",
                                                     "Open public Play Store listing…", "---"}));
    item(playMenu, "Copy bundle id")->trigger();
    playMenu->close();
    EXPECT_EQ(QApplication::clipboard()->text(), "com.example.garden");

    garden->setPackageName(std::nullopt);  // no store link: the dividers around the empty group still show
    playMenu = openMenuOnRow(0);
    ASSERT_TRUE(playMenu);
    EXPECT_EQ(outline(playMenu).mid(6), (QStringList{"---", "Copy app name", "Copy bundle id", "---", "---"}));
    playMenu->close();

    QMenu* appStoreMenu = openMenuOnRow(1);
    ASSERT_TRUE(appStoreMenu);
    EXPECT_TRUE(outline(appStoreMenu).contains("Copy iTunes track id"));
    EXPECT_EQ(outline(appStoreMenu).last(), "Refresh from App Store Connect");
    QSignalSpy refresh(sidebar.get(), &SidebarView::refreshRequested);
    apptest::UrlCatcher browser;
    item(appStoreMenu, "Open in App Store Connect…")->trigger();
    item(appStoreMenu, "Refresh from App Store Connect")->trigger();
    item(appStoreMenu, "Open Releases")->trigger();
    appStoreMenu->close();
    ASSERT_EQ(browser.opened.size(), 1);
    EXPECT_EQ(browser.opened[0].toString(), "https://appstoreconnect.apple.com/apps/asc-com.example.tides/distribution/info");
    EXPECT_EQ(refresh.size(), 1);
    EXPECT_EQ(nav.selectedAppId(), tides);
    EXPECT_EQ(nav.activeView(), AppView::releases);
}

TEST_F(SidebarViewTest, ThePaletteHintGoesForGoodOnceThePaletteIsOpened)
{
    show({});
    EXPECT_TRUE(child<QWidget>("paletteHint")->isHidden());  // no app yet
    sidebar->setApps({addApp(ctx(), "Alpha", "com.example.alpha")});
    EXPECT_FALSE(child<QWidget>("paletteHint")->isHidden());
    EXPECT_EQ(child<QPushButton>("paletteHintButton")->text(), "Ctrl+K to jump anywhere");

    QList<QString> posted;
    QObject observer;
    Notifications::center().observe(notify::openCommandPalette, &observer, [&](const QVariant&) {
        posted.append(notify::openCommandPalette);
    });
    QTest::mouseClick(child<QPushButton>("paletteHintButton"), Qt::LeftButton);
    EXPECT_EQ(posted.size(), 1);
    EXPECT_TRUE(child<QWidget>("paletteHint")->isHidden());
    EXPECT_TRUE(prefs().get(pref::SidebarPaletteHintDismissed));
    show({addApp(ctx(), "Beta", "com.example.beta")});  // a new window
    EXPECT_TRUE(child<QWidget>("paletteHint")->isHidden());
}

TEST_F(SidebarViewTest, TheEmptyStateOffersWhatTheStoredCredentialsAllow)
{
    show({});
    auto buttons = [this] {
        QStringList titles;
        for (QPushButton* b : child<QWidget>("sidebarEmptyState")->findChildren<QPushButton*>())
            titles.append(b->text());
        return titles;
    };
    EXPECT_TRUE(buttons().isEmpty());

    storeCredentials(true, false);
    Notifications::center().post(notify::credentialsDidUpdate);
    EXPECT_EQ(buttons(), (QStringList{"Refresh from App Store Connect", "Add Google Play app"}));
    QSignalSpy refresh(sidebar.get(), &SidebarView::refreshRequested);
    QTest::mouseClick(child<QPushButton>("emptyRefreshButton"), Qt::LeftButton);
    EXPECT_EQ(refresh.size(), 1);

    // Registering a package needs a service account; saving one enables the button without a new window.
    for (const bool play : {false, true}) {
        storeCredentials(true, play);
        Notifications::center().post(notify::credentialsDidUpdate);
        auto* add = child<QPushButton>("emptyAddPlayAppButton");
        ASSERT_TRUE(add);
        EXPECT_EQ(add->isEnabled(), play);
        EXPECT_EQ(add->toolTip(),
                  play ? kRegisterPackage
                       : QStringLiteral("Add a Google Play service account in Settings → Credentials first."));
    }
    QSignalSpy add(sidebar.get(), &SidebarView::addPlayAppRequested);
    QTest::mouseClick(child<QPushButton>("emptyAddPlayAppButton"), Qt::LeftButton);
    EXPECT_EQ(add.size(), 1);
}

TEST_F(SidebarViewTest, WithOnlyAGooglePlayKeyTheEmptyStateLeadsToCredentialSettings)
{
    storeCredentials(false, true);
    prefs().set(pref::SettingsSelectedTab, QStringLiteral("ai"));
    show({});
    EXPECT_TRUE(child<QPushButton>("emptyAddPlayAppButton")->isEnabled());
    QSignalSpy settings(sidebar.get(), &SidebarView::settingsRequested);
    QTest::mouseClick(child<QPushButton>("emptyAddAppStoreConnectButton"), Qt::LeftButton);
    EXPECT_EQ(settings.size(), 1);
    EXPECT_EQ(prefs().get(pref::SettingsSelectedTab), "credentials");
}

TEST_F(SidebarViewTest, TheFilterTakesTheFocusWhenAsked)
{
    QList<AppRecord*> apps;
    for (const char* name : {"Alpha", "Beta", "Gamma"})
        apps.append(addApp(ctx(), QString::fromLatin1(name), "com.example." + QString::fromLatin1(name).toLower()));
    show(apps);
    QApplication::setActiveWindow(sidebar.get());
    list()->setFocus();
    ASSERT_TRUE(waitUntil([&] { return list()->hasFocus(); }));
    Notifications::center().post(notify::focusSidebarFilter);
    EXPECT_FALSE(child<QLineEdit>("filterField")->hasFocus());  // on the next turn, not inside the post
    EXPECT_TRUE(waitUntil([&] { return child<QLineEdit>("filterField")->hasFocus(); }));
}

} // namespace
