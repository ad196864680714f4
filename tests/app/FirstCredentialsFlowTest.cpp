#include "app/MainWindow.h"
#include "app/RootFixture.h"
#include "app/QuorvixApp.h"
#include "app/SettingsWindow.h"
#include "app/root/RootController.h"
#include "app/root/views/RootView.h"
#include "clients/secrets/KeychainStore.h"
#include "locales/views/AddPlayAppSheet.h"
#include "model/records/AppRecord.h"
#include "nav/AppNavigationModel.h"
#include "model/ModelContainer.h"
#include "onboarding/views/GettingStartedSheet.h"
#include "onboarding/views/OnboardingView.h"
#include "platform/prefs/PrefKeys.h"
#include "platform/http/SharedNetwork.h"
#include "platform/update/UpdaterController.h"
#include "settings/views/CredentialsForm.h"
#include "settings/views/SettingsView.h"
#include "support/Click.h"
#include "support/NetworkIdle.h"
#include "support/FakeAppStoreConnect.h"
#include "support/FakeGoogle.h"
#include "support/FakeItunes.h"
#include "support/ShownText.h"
#include "support/TempHome.h"
#include "support/Wait.h"
#include "ui/widgets/SymbolTextLabel.h"
#include "ui/widgets/RowWidgetList.h"
#include "workspace/views/WorkspaceFrameController.h"
#include "workspace/views/WorkspaceFrameView.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using testsupport::waitUntil;

// A new user's first minutes: the program starts on an empty data folder with nothing stored, the user opens
// the settings from the sidebar, gives the App Store Connect key there, and the sidebar fills.
class FirstCredentialsFlowTest : public testsupport::IsolatedTest {
protected:
    void SetUp() override
    {
        IsolatedTest::SetUp();
        qunsetenv(UpdaterController::kFeedVariable);
        asc = std::make_unique<fake::FakeAppStoreConnect>();
        google = std::make_unique<fake::FakeGoogle>();
        itunes = std::make_unique<fake::FakeItunes>();
        asc->installAsOrigin();
        google->installAsOrigin();
        qputenv("QUORVIX_ITUNES_ORIGIN", itunes->origin().toUtf8());
    }
    void TearDown() override
    {
        // A pull throws its edit away in the background; the program's requests end before the fakes go.
        EXPECT_TRUE(waitUntil(testsupport::sharedNetworkIdle));
        app.reset();
        itunes.reset();
        google.reset();
        asc.reset();
        qunsetenv("QUORVIX_ITUNES_ORIGIN");
        IsolatedTest::TearDown();
    }
    // The App Store Connect key as the user downloaded it.
    QString writeKeyFile()
    {
        const QString path = downloads.filePath(QStringLiteral("AuthKey_") + fake::FakeAppStoreConnect::credentials().keyId
                                                + QStringLiteral(".p8"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(fake::FakeAppStoreConnect::credentials().privateKeyPEM.toUtf8());
        return path;
    }
    // Types the key's ids, chooses the key file and saves.
    static void saveAscKey(CredentialsForm* form, const QString& keyFile)
    {
        const ASCCredentials keys = fake::FakeAppStoreConnect::credentials();
        form->setFilePicker([keyFile](KeyFileKind kind) -> QCoro::Task<QString> {
            co_return kind == KeyFileKind::ascPrivateKey ? keyFile : QString();
        });
        QTest::keyClicks(form->findChild<QLineEdit*>("keyIdField"), keys.keyId);
        QTest::keyClicks(form->findChild<QLineEdit*>("issuerIdField"), keys.issuerId);
        ASSERT_TRUE(testsupport::click(form->findChild<QPushButton*>("p8FileButton")));
        auto* save = form->findChild<QPushButton*>("saveASCButton");
        ASSERT_TRUE(waitUntil([&] { return save->isEnabled(); }));
        ASSERT_TRUE(testsupport::click(save));
    }

    // What a wait on the first pull saw when it ran out: how far the requests and the pull got.
    QString pullSeen(RootView& root) const
    {
        const QList<fake::RecordedRequest>& requests = asc->requests();
        QString seen = QString::number(requests.size()) + QStringLiteral(" request(s) at the App Store fake");
        if (!requests.isEmpty())
            seen += QStringLiteral(" (last ") + QString::fromLatin1(requests.last().method) + u' '
                + requests.last().path + u')';
        const SyncStatus status = root.controller().syncStatus();
        static const char* const kinds[] = {"idle", "listing apps", "running", "done", "error"};
        seen += QStringLiteral("; pull ") + QLatin1String(kinds[int(status.kind)]);
        if (!status.message.isEmpty())
            seen += QStringLiteral(" \"") + status.message + u'"';
        if (root.controller().isRefreshing())
            seen += QStringLiteral(", refreshing");
        return seen + QStringLiteral("; ")
            + QString::number(root.findChild<RowWidgetList*>("appList")->model()->rowCount())
            + QStringLiteral(" sidebar row(s)");
    }

    std::unique_ptr<fake::FakeAppStoreConnect> asc;
    std::unique_ptr<fake::FakeGoogle> google;
    std::unique_ptr<fake::FakeItunes> itunes;
    std::unique_ptr<QuorvixApp> app;
    QTemporaryDir downloads;
};

TEST_F(FirstCredentialsFlowTest, TheAppStoreKeyGivenInTheSettingsFillsTheSidebar)
{
    apptest::seedAscApp(*asc, QStringLiteral("Tide Tables"), QStringLiteral("com.example.tides"));
    apptest::seedAscApp(*asc, QStringLiteral("Moon Phases"), QStringLiteral("com.example.moon"));
    const ASCCredentials keys = fake::FakeAppStoreConnect::credentials();
    const QString keyFile = writeKeyFile();

    app = std::make_unique<QuorvixApp>(makeModelContainer());
    MainWindow* window = app->openMainWindow();
    auto* root = window->findChild<RootView*>("rootView");
    auto* list = root->findChild<RowWidgetList*>("appList");
    ASSERT_TRUE(root->findChild<QWidget*>("sidebarEmptyState"));
    EXPECT_EQ(list->model()->rowCount(), 0);
    EXPECT_TRUE(asc->requests().isEmpty());

    ASSERT_TRUE(testsupport::click(root->findChild<QPushButton*>("settingsButton")));
    ASSERT_TRUE(app->settingsWindow());
    ASSERT_TRUE(waitUntil([&] { return app->settingsWindow()->isVisible(); }));
    CredentialsForm* form = app->settingsWindow()->view()->credentialsForm();
    ASSERT_TRUE(form->isVisible());
    saveAscKey(form, keyFile);

    auto* status = form->findChild<SymbolTextLabel*>("ascStatusLabel");
    ASSERT_TRUE(testsupport::waitFor(
        "the form's check to find both apps", [&] { return status->text() == QStringLiteral("2 apps found"); },
        [&] { return QStringLiteral("the form saying \"%1\"; ").arg(status->text()) + pullSeen(*root); }));
    // The saved key is announced; the window pulls with it on its own.
    ASSERT_TRUE(testsupport::waitFor(
        "the pull to list both apps in the sidebar",
        [&] { return list->model()->rowCount() == 2 && !root->controller().isRefreshing(); },
        [&] { return pullSeen(*root); }));
    QStringList names;
    for (int i = 0; i < list->model()->rowCount(); ++i)
        names.append(apptest::withoutIsolates(list->rowWidget(i)->findChild<QLabel*>("appNameLabel")->text()));
    EXPECT_EQ(names, (QStringList{"Moon Phases", "Tide Tables"}));
    EXPECT_EQ(KeychainStore::shared().string(KeychainStore::Key::ascPrivateKey), keys.privateKeyPEM);
    EXPECT_FALSE(root->findChild<QWidget*>("sidebarEmptyState"));
}

// The same first minutes through the onboarding: the window starts on it, the key is given in its form, the
// window moves on to the apps and the tour comes up by itself once, and never again on a later start.
TEST_F(FirstCredentialsFlowTest, OnboardingConnectsTheStoreAndTheTourComesUpOnce)
{
    apptest::seedAscApp(*asc, QStringLiteral("Tide Tables"), QStringLiteral("com.example.tides"));
    const QString keyFile = writeKeyFile();

    app = std::make_unique<QuorvixApp>(makeModelContainer());
    MainWindow* window = app->openMainWindow();
    auto* root = window->findChild<RootView*>("rootView");
    auto* onboarding = root->findChild<OnboardingView*>("onboardingView");
    ASSERT_TRUE(onboarding);
    EXPECT_TRUE(onboarding->isVisible());
    EXPECT_EQ(window->windowTitle(), "Welcome to Quorvix");
    EXPECT_FALSE(root->findChild<QWidget*>("noAppsPlaceholder"));

    ASSERT_TRUE(testsupport::click(onboarding->findChild<QPushButton*>("pickAppStoreButton")));
    saveAscKey(onboarding->form(), keyFile);

    auto* list = root->findChild<RowWidgetList*>("appList");
    ASSERT_TRUE(testsupport::waitFor(
        "the first pull to list the app in the sidebar",
        [&] { return list->model()->rowCount() == 1 && !root->controller().isRefreshing(); },
        [&] { return pullSeen(*root); }));
    EXPECT_NE(root->shownState(), detail::State::onboarding);
    // One pull, although both the form's completion and the credentials announcement say a store came.
    EXPECT_EQ(asc->requests("GET", QStringLiteral("/v1/apps")).size(), 2);  // the form's check, then the pull
    ASSERT_TRUE(waitUntil([&] { return window->findChild<GettingStartedSheet*>("gettingStartedSheet"); }));
    EXPECT_EQ(window->findChildren<GettingStartedSheet*>().size(), 1);
    EXPECT_TRUE(prefs().get(pref::GettingStartedAutoShown));
    EXPECT_FALSE(root->controller().isGettingStartedPending());

    // The next start: credentials are there from the beginning, and the tour stays away. The frame's own pull
    // of the shown app ends first.
    ASSERT_TRUE(waitUntil([&] {
        return (!root->workspaceFrame() || !root->workspaceFrame()->controller().isBusy())
            && testsupport::sharedNetworkIdle();
    }));
    app.reset();
    app = std::make_unique<QuorvixApp>(makeModelContainer());
    MainWindow* again = app->openMainWindow();
    auto* nextRoot = again->findChild<RootView*>("rootView");
    EXPECT_FALSE(nextRoot->findChild<OnboardingView*>("onboardingView"));
    EXPECT_FALSE(nextRoot->controller().isGettingStartedPending());
    EXPECT_FALSE(again->findChild<GettingStartedSheet*>());
}

TEST_F(FirstCredentialsFlowTest, AGooglePlayAppAddedFromTheSidebarIsPulledAndSelected)
{
    KeychainStore::shared().set(google->serviceAccountJson(), KeychainStore::Key::playServiceAccountJSON);
    google->addApp(QStringLiteral("com.example.recipes"),
                   {fake::FakeGoogle::listing(QStringLiteral("en-US"), QStringLiteral("Recipes"))});
    app = std::make_unique<QuorvixApp>(makeModelContainer());
    MainWindow* window = app->openMainWindow();
    auto* root = window->findChild<RootView*>("rootView");
    auto* add = root->findChild<QPushButton*>("emptyAddPlayAppButton");
    ASSERT_TRUE(add);
    ASSERT_TRUE(add->isEnabled());
    ASSERT_TRUE(testsupport::click(add));
    auto* sheet = window->findChild<AddPlayAppSheet*>("addPlayAppSheet");
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(sheet->isVisible());

    QTest::keyClicks(sheet->findChild<QLineEdit*>("packageNameField"), QStringLiteral("com.example.recipes"));
    ASSERT_TRUE(testsupport::click(sheet->findChild<QPushButton*>("addButton")));
    ASSERT_TRUE(waitUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !window->findChild<AddPlayAppSheet*>("addPlayAppSheet");
    }));
    const AppRecord* selected = root->controller().selectedApp();
    ASSERT_TRUE(selected);
    EXPECT_EQ(selected->ascId(), "com.example.recipes");
    EXPECT_EQ(selected->localizations().size(), 1);
    auto* list = root->findChild<RowWidgetList*>("appList");
    ASSERT_TRUE(waitUntil([&] { return list->model()->rowCount() == 1 && list->currentIndex().row() == 0; }));
}

} // namespace
