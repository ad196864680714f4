#include "app/MainWindow.h"
#include "app/QuorvixApp.h"
#include "app/SettingsWindow.h"
#include "app/root/RootController.h"
#include "app/root/views/RootView.h"
#include "clients/secrets/KeychainStore.h"
#include "model/ModelContainer.h"
#include "model/ModelContext.h"
#include "model/records/AppSettings.h"
#include "nav/OpenSettings.h"
#include "platform/http/SharedNetwork.h"
#include "platform/prefs/PrefKeys.h"
#include "platform/update/UpdaterController.h"
#include "settings/CredentialLinks.h"
#include "settings/SettingsTab.h"
#include "settings/views/SettingsView.h"
#include "support/Click.h"
#include "support/NetworkIdle.h"
#include "support/FakeGoogle.h"
#include "support/TempHome.h"
#include "support/Wait.h"
#include "ui/widgets/WrapAnywhereLabel.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkReply>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <optional>

namespace {

using testsupport::waitUntil;

// Only a Google Play service account is stored and no app pulled yet, so the sidebar offers to add App Store
// Connect credentials and the detail pane to open the settings; both lead to the Credentials tab.
class SettingsRequestsTest : public testsupport::IsolatedTest {
protected:
    void SetUp() override
    {
        IsolatedTest::SetUp();
        qunsetenv(UpdaterController::kFeedVariable);
        google = std::make_unique<fake::FakeGoogle>();
        google->installAsOrigin();
        KeychainStore::shared().set(google->serviceAccountJson(), KeychainStore::Key::playServiceAccountJSON);
        app = std::make_unique<QuorvixApp>(makeModelContainer());
        window = app->openMainWindow();
        // The offscreen screen is smaller than the window: lay it out at the size a laptop shows it.
        window->resize(MainWindow::kDefaultSize);
        root = window->findChild<RootView*>("rootView");
        ASSERT_TRUE(waitUntil([this] { return !root->controller().isRefreshing(); }));
    }
    void TearDown() override
    {
        EXPECT_TRUE(waitUntil(testsupport::sharedNetworkIdle));
        app.reset();
        google.reset();
        IsolatedTest::TearDown();
    }
    // The shown button of that name: a page the window replaced may linger, hidden, until it is deleted.
    void click(const char* name)
    {
        QPushButton* button = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            const QList<QPushButton*> named = window->findChildren<QPushButton*>(QString::fromLatin1(name));
            const auto shown = std::find_if(named.begin(), named.end(), [](QPushButton* b) { return b->isVisible(); });
            button = shown == named.end() ? nullptr : *shown;
            return button != nullptr;
        })) << name;
        ASSERT_TRUE(testsupport::click(button));
    }
    SettingsTab shownTab() const { return app->settingsWindow()->view()->currentTab(); }

    std::unique_ptr<fake::FakeGoogle> google;
    std::unique_ptr<QuorvixApp> app;
    MainWindow* window = nullptr;
    RootView* root = nullptr;
};

TEST_F(SettingsRequestsTest, TheSidebarOpensTheCredentialsTabAndASecondRequestSwitchesTheOpenWindow)
{
    prefs().set(pref::SettingsSelectedTab, QStringLiteral("autoScan"));  // shown last time
    ASSERT_FALSE(app->settingsWindow());
    click("emptyAddAppStoreConnectButton");  // the sidebar's "Add App Store Connect…"
    SettingsWindow* settings = app->settingsWindow();
    ASSERT_TRUE(settings);
    EXPECT_TRUE(settings->isVisible());
    EXPECT_EQ(shownTab(), SettingsTab::credentials);

    QTabBar* bar = settings->view()->tabs()->tabBar();
    const int ai = int(settingstab::allCases().indexOf(SettingsTab::ai));
    ASSERT_TRUE(testsupport::click(bar, {}, bar->tabRect(ai).center()));
    EXPECT_EQ(shownTab(), SettingsTab::ai);
    click("openSettingsButton");  // the detail pane's "Open Settings to add a Google Play app"
    EXPECT_EQ(app->settingsWindow(), settings);
    EXPECT_EQ(shownTab(), SettingsTab::credentials);

    prefs().set(pref::SettingsSelectedTab, QStringLiteral("autoScan"));
    click("settingsButton");  // the footer's "Open Settings" shows the tab shown last
    EXPECT_EQ(app->settingsWindow(), settings);
    EXPECT_EQ(shownTab(), SettingsTab::autoScan);
}

// The environment of a computer with no web browser, for as long as it lives: nothing on PATH to hand an address
// to, and no browser named in the variables the desktop reads.
class NoBrowserOnPath {
public:
    NoBrowserOnPath()
    {
        for (size_t i = 0; i < m_names.size(); ++i) {
            if (qEnvironmentVariableIsSet(m_names[i]))
                m_kept[i] = qgetenv(m_names[i]);
            qunsetenv(m_names[i]);
        }
        qputenv("PATH", QFile::encodeName(m_empty.path()));
    }
    ~NoBrowserOnPath()
    {
        for (size_t i = 0; i < m_names.size(); ++i) {
            if (m_kept[i])
                qputenv(m_names[i], *m_kept[i]);
            else
                qunsetenv(m_names[i]);
        }
    }
    NoBrowserOnPath(const NoBrowserOnPath&) = delete;
    NoBrowserOnPath& operator=(const NoBrowserOnPath&) = delete;

private:
    QTemporaryDir m_empty;
    const std::array<const char*, 3> m_names{"PATH", "BROWSER", "DEFAULT_BROWSER"};
    std::array<std::optional<QByteArray>, 3> m_kept;
};

// "Get a key" on a computer without a browser did nothing on screen; every link to a web page now says so and
// offers the address.
TEST_F(SettingsRequestsTest, ALinkThatNoBrowserTakesSaysSoAndOffersTheAddress)
{
    const NoBrowserOnPath noBrowser;
    opensettings::openOn(SettingsTab::credentials);
    SettingsWindow* settings = app->settingsWindow();
    ASSERT_TRUE(settings);
    settings->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(settings));
    auto* getKey = settings->findChild<QPushButton*>(QStringLiteral("getOpenRouterKeyLink"));
    ASSERT_TRUE(getKey);
    ASSERT_TRUE(waitUntil([&] { return getKey->isVisible(); }));
    ASSERT_TRUE(testsupport::click(getKey));

    QDialog* notice = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == QStringLiteral("noBrowserNotice") && widget->isVisible())
                notice = qobject_cast<QDialog*>(widget);
        }
        return notice != nullptr;
    }));
    EXPECT_EQ(notice->parentWidget(), settings);
    const QString address = credentiallinks::openRouterKeys().toString();
    EXPECT_EQ(notice->findChild<WrapAnywhereLabel*>(QStringLiteral("noBrowserAddress"))->text(), address);
    EXPECT_TRUE(notice->findChild<QLabel*>(QStringLiteral("noBrowserMessage"))->text().contains(
        QStringLiteral("no web browser was found")));
    ASSERT_TRUE(testsupport::click(notice->findChild<QPushButton*>(QStringLiteral("copyAddressButton"))));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), address);
    EXPECT_TRUE(waitUntil([&] { return !notice || !notice->isVisible(); }));
}

TEST_F(SettingsRequestsTest, AScreenBelowTheShellOpensTheWindowOnItsTab)
{
    opensettings::openOn(SettingsTab::revenue);
    SettingsWindow* settings = app->settingsWindow();
    ASSERT_TRUE(settings);
    EXPECT_TRUE(settings->isVisible());
    EXPECT_EQ(shownTab(), SettingsTab::revenue);

    settings->close();
    opensettings::openOn(SettingsTab::ai);
    EXPECT_EQ(app->settingsWindow(), settings);  // one window per process, shown again
    EXPECT_TRUE(settings->isVisible());
    EXPECT_EQ(shownTab(), SettingsTab::ai);
    opensettings::open();
    EXPECT_EQ(shownTab(), SettingsTab::ai);
}

TEST_F(SettingsRequestsTest, TheWindowClosesWithEscapeAndCtrlW)
{
    for (const QKeyCombination key : {QKeyCombination(Qt::Key_Escape), QKeyCombination(Qt::CTRL | Qt::Key_W)}) {
        opensettings::openOn(SettingsTab::ai);
        SettingsWindow* settings = app->settingsWindow();
        ASSERT_TRUE(settings);
        settings->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(settings));
        QTest::keyClick(settings->view(), key.key(), key.keyboardModifiers());
        EXPECT_TRUE(waitUntil([settings] { return !settings->isVisible(); })) << QKeySequence(key).toString().toStdString();
    }
}

// The application's shortcuts work in the settings window on every tab, wherever its focus is, and run once however
// many main windows hold them: the palette, Settings, New Window and Quit (the last two kept from acting here).
TEST_F(SettingsRequestsTest, TheApplicationShortcutsWorkInTheWindow)
{
    MainWindow* second = app->openMainWindow();
    const struct {
        const char* action;
        QKeyCombination key;
    } commands[] = {{"commandPaletteAction", Qt::CTRL | Qt::Key_K},
                    {"settingsAction", Qt::CTRL | Qt::Key_Comma},
                    {"newWindowAction", Qt::CTRL | Qt::SHIFT | Qt::Key_N},
                    {"quitAction", Qt::CTRL | Qt::Key_Q}};
    QStringList triggered;
    for (MainWindow* each : {window, second}) {
        QObject::disconnect(each, &MainWindow::quitRequested, app.get(), nullptr);
        QObject::disconnect(each, &MainWindow::newWindowRequested, app.get(), nullptr);
        for (const auto& command : commands) {
            auto* action = each->findChild<QAction*>(QLatin1String(command.action));
            ASSERT_TRUE(action) << command.action;
            QObject::connect(action, &QAction::triggered, each, [&triggered, name = command.action] { triggered << name; });
        }
    }
    for (SettingsTab tab : settingstab::allCases()) {
        opensettings::openOn(tab);
        SettingsWindow* settings = app->settingsWindow();
        ASSERT_TRUE(settings);
        for (const auto& command : commands) {
            SCOPED_TRACE(settingstab::rawValue(tab).toStdString() + ' ' + command.action);
            settings->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(settings));
            triggered.clear();
            QWidget* focus = QApplication::focusWidget();
            QTest::keyClick(focus && focus->window() == settings ? focus : settings, command.key.key(),
                            command.key.keyboardModifiers());
            EXPECT_EQ(triggered, QStringList{QString::fromLatin1(command.action)});
            // The palettes the key opened, one a main window, go again.
            for (QWidget* shown : QApplication::topLevelWidgets()) {
                if (shown->isVisible() && shown->inherits("CommandPaletteView"))
                    shown->close();
            }
        }
    }
}

// The window can close while a revenue field still has the focus and no Return was pressed: the field is finished
// with it, so a valid number is stored (without the blanks around it) and a refused one leaves the stored one.
TEST_F(SettingsRequestsTest, ClosingTheWindowFinishesTheFocusedRevenueField)
{
    const struct {
        std::optional<QKeyCombination> key;  // none: the window manager's close button
        QString typed;
        QString stored;
    } cases[] = {
        {QKeyCombination(Qt::Key_Escape), QStringLiteral(" 85012345"), QStringLiteral("85012345")},
        {QKeyCombination(Qt::CTRL | Qt::Key_W), QStringLiteral("85099999 "), QStringLiteral("85099999")},
        {std::nullopt, QStringLiteral("12ab"), QStringLiteral("85099999")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        opensettings::openOn(SettingsTab::revenue);
        SettingsWindow* settings = app->settingsWindow();
        ASSERT_TRUE(settings);
        settings->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(settings));
        auto* field = settings->findChild<QLineEdit*>(QStringLiteral("vendorNumberField"));
        ASSERT_TRUE(field);
        field->setFocus(Qt::MouseFocusReason);
        ASSERT_TRUE(waitUntil([field] { return field->hasFocus(); }));
        QTest::keySequence(field, QKeySequence::SelectAll);
        QTest::keyClicks(field, c.typed);
        if (c.key)
            QTest::keyClick(field, c.key->key(), c.key->keyboardModifiers());
        else
            settings->close();
        ASSERT_TRUE(waitUntil([settings] { return !settings->isVisible(); }));
        const AppSettings* stored = app->modelContext().fetchFirst<AppSettings>();
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->appleVendorNumber(), c.stored);
    }
}

} // namespace
