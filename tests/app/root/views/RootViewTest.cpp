#include "app/RootFixture.h"
#include "app/root/RootController.h"
#include "app/root/views/RootView.h"
#include "app/sidebar/AppListQuery.h"
#include "app/sidebar/FooterText.h"
#include "app/sidebar/views/SidebarView.h"
#include "model/records/ActivityEvent.h"
#include "model/records/AppRecord.h"
#include "nav/AppNavigationModel.h"
#include "platform/prefs/PrefKeys.h"
#include "support/Click.h"
#include "support/Shot.h"
#include "support/ShownText.h"
#include "support/Wait.h"
#include "ui/widgets/EmptyStatePanel.h"
#include "ui/widgets/RowWidgetList.h"
#include "workspace/views/WorkspaceFrameController.h"
#include "workspace/views/WorkspaceFrameView.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

using apptest::addApp;
using testsupport::waitUntil;

class RootViewTest : public apptest::RootTest {
protected:
    void TearDown() override
    {
        if (root) {
            EXPECT_TRUE(waitUntil([&] { return !root->controller().isRefreshing(); }));
            // The selected app's frame pulls an app that has no locale yet.
            EXPECT_TRUE(waitUntil([&] { return !frameBusy(); }));
        }
        root.reset();
        RootTest::TearDown();
    }
    RootView& open()
    {
        root = std::make_unique<RootView>(ctx());
        root->resize(1000, 700);
        root->show();
        return *root;
    }
    QWidget* shown() const { return root->findChild<QStackedWidget*>("detailColumn")->currentWidget(); }
    bool frameBusy() const { return root->workspaceFrame() && root->workspaceFrame()->controller().isBusy(); }
    QStringList buttonsShown() const
    {
        QStringList titles;
        for (const QPushButton* b : shown()->findChildren<QPushButton*>())
            titles.append(b->text());
        return titles;
    }
    QString descriptionShown() const { return shown()->findChild<QLabel*>("emptyStateDescriptionLabel")->text(); }

    std::unique_ptr<RootView> root;
};

TEST_F(RootViewTest, AnEmptyDataFolderShowsTheOnboarding)
{
    open();
    EXPECT_EQ(root->shownState(), detail::State::onboarding);
    EXPECT_EQ(shown()->objectName(), "onboardingView");
    EXPECT_EQ(root->windowTitle(), "Welcome to Quorvix");
    EXPECT_EQ(asc.requests().size(), 0);
}

TEST_F(RootViewTest, ACredentialFailureOffersTheSettingsAndTryAgainRecovers)
{
    storeAscCredentials();
    seedAscApp(QStringLiteral("Alpha"), QStringLiteral("com.example.alpha"));
    asc.answerNth(1, "GET", QStringLiteral("/v1/apps"),
                  fake::FakeAppStoreConnect::errorReply(
                      401, QStringLiteral("NOT_AUTHORIZED"),
                      QStringLiteral("Authentication credentials are missing or invalid."),
                      QStringLiteral("Provide a properly configured and signed bearer token, and make sure that it "
                                     "has not expired.")));
    open();
    ASSERT_TRUE(waitUntil([&] { return root->shownState() == detail::State::pullError; }));
    EXPECT_EQ(shown()->objectName(), "pullErrorPlaceholder");
    // The store's error document is quoted by what it says to a person, not as JSON.
    EXPECT_EQ(descriptionShown(), "HTTP 401: Authentication credentials are missing or invalid. Provide a properly "
                                  "configured and signed bearer token, and make sure that it has not expired.");
    testsupport::shoot(root.get(), QStringLiteral("64-refused-key.png"));
    EXPECT_EQ(buttonsShown(), (QStringList{"Open Settings", "Try again"}));

    QSignalSpy settings(root.get(), &RootView::settingsRequested);
    ASSERT_TRUE(testsupport::click(shown()->findChild<QPushButton*>("openSettingsButton")));
    EXPECT_EQ(settings.size(), 1);
    EXPECT_EQ(prefs().get(pref::SettingsSelectedTab), "credentials");

    ASSERT_TRUE(testsupport::click(shown()->findChild<QPushButton*>("tryAgainButton")));
    ASSERT_TRUE(waitUntil([&] { return root->shownState() == detail::State::workspace; }));
    EXPECT_EQ(root->windowTitle(), "Alpha — Overview");
}

TEST_F(RootViewTest, AnyOtherFailureOffersOnlyTryAgain)
{
    storeAscCredentials();
    asc.answerNth(1, "GET", QStringLiteral("/v1/apps"),
                  fake::FakeAppStoreConnect::errorReply(500, QStringLiteral("UNEXPECTED_ERROR"),
                                                        QStringLiteral("An unexpected error occurred"), QString()));
    open();
    ASSERT_TRUE(waitUntil([&] { return root->shownState() == detail::State::pullError; }));
    EXPECT_EQ(buttonsShown(), QStringList{"Try again"});
}

TEST_F(RootViewTest, APullThatFindsNoAppEndsInNoAppsYet)
{
    storeAscCredentials();
    open();
    // The start-up pull may not have begun when the view first shows, so wait for where it ends.
    ASSERT_TRUE(waitUntil([&] { return root->shownState() == detail::State::noAppsYet; }));
    EXPECT_FALSE(root->controller().isRefreshing());
    EXPECT_EQ(asc.requests("GET", QStringLiteral("/v1/apps")).size(), 1);
    EXPECT_EQ(descriptionShown(), "Pull your apps from App Store Connect to populate this list.");
    EXPECT_EQ(buttonsShown(), QStringList{"Refresh from App Store Connect"});
}

TEST_F(RootViewTest, WithAppsButNoSelectionTheFirstAppIsOffered)
{
    storeAscCredentials();
    addApp(ctx(), "beta", "com.example.beta");
    AppRecord* alpha = addApp(ctx(), "Alpha", "com.example.alpha");
    open();
    root->controller().nav().setSelectedAppId(std::nullopt);
    EXPECT_EQ(root->shownState(), detail::State::selectApp);
    EXPECT_TRUE(descriptionShown().startsWith("2 apps synced. Pick one from the sidebar, jump with Ctrl+K"));
    EXPECT_EQ(buttonsShown(), (QStringList{"Open Alpha", "Jump with Ctrl+K"}));
    root->controller().nav().setActiveView(AppView::releases);
    ASSERT_TRUE(testsupport::click(shown()->findChild<QPushButton*>("openFirstAppButton")));
    EXPECT_EQ(root->controller().nav().selectedAppId(), alpha);
    EXPECT_EQ(root->controller().nav().activeView(), AppView::overview);
    EXPECT_EQ(root->shownState(), detail::State::workspace);
}

TEST_F(RootViewTest, TheOfferedAppNameShowsAsWritten)
{
    storeAscCredentials();
    addApp(ctx(), "Tom & <b>Jerry</b>", "com.example.tom");
    open();
    root->controller().nav().setSelectedAppId(std::nullopt);
    auto* button = shown()->findChild<QPushButton*>("openFirstAppButton");
    ASSERT_TRUE(button);
    EXPECT_EQ(button->text(), "Open Tom && <b>Jerry</b>");  // "&&" draws one "&" and marks no shortcut
    EXPECT_EQ(apptest::shownToolTip(button->toolTip()), "Open Tom & <b>Jerry</b>");
}

TEST_F(RootViewTest, TheLastSelectedAppIsSelectedAgainAfterARestart)
{
    storeAscCredentials();
    addApp(ctx(), "Alpha", "com.example.alpha");
    AppRecord* beta = addApp(ctx(), "Beta", "com.example.beta");
    ctx().save();
    open();
    auto* list = root->findChild<RowWidgetList*>("appList");
    ASSERT_TRUE(testsupport::click(list->viewport(), {}, list->rowRect(1).center()));
    EXPECT_EQ(root->controller().nav().selectedAppId(), beta);
    ASSERT_TRUE(waitUntil([&] { return !frameBusy(); }));
    root.reset();

    reopen();  // the program starts again
    const AppRecord* again = ctx().fetchFirst<AppRecord>(field("ascId") == QStringLiteral("asc-com.example.beta"));
    open();
    EXPECT_EQ(root->controller().nav().selectedAppId(), again);
    list = root->findChild<RowWidgetList*>("appList");
    EXPECT_EQ(list->currentIndex().row(), 1);
    EXPECT_EQ(root->windowTitle(), "Beta — Overview");
}

// The pull service starts every run without a pull of its own: the footer takes the last one from the log. It
// finds the pull by what run logged it, not by its words, which a run in another language writes in that language.
TEST_F(RootViewTest, TheLastPullOfAnEarlierRunIsTheLastSyncAfterARestart)
{
    storeAscCredentials();
    seedAscApp(QStringLiteral("Alpha"), QStringLiteral("com.example.alpha"));
    open();  // an empty store with credentials pulls by itself
    ASSERT_TRUE(waitUntil([&] { return root->shownState() == detail::State::workspace; }));
    ASSERT_TRUE(waitUntil([&] { return !root->controller().isRefreshing() && !frameBusy(); }));
    ASSERT_TRUE(ctx().fetchFirst<ActivityEvent>(field("summary") == QStringLiteral("Synced 1 app from ASC")));
    // The newest pull: the full pull, or the refresh of the app its workspace asked for while it had no locale.
    const QDateTime pulled = ctx().fetchFirst<ActivityEvent>({}, {descending("timestamp")})->timestamp();
    // As a run in German logs them.
    const QHash<QString, QString> german{
        {QStringLiteral("Synced 1 app from ASC"), QStringLiteral("1 App aus ASC synchronisiert")},
        {QStringLiteral("Refreshed Alpha from ASC"), QStringLiteral("Alpha aus ASC aktualisiert")}};
    for (ActivityEvent* event : ctx().fetch<ActivityEvent>()) {
        ASSERT_TRUE(german.contains(event->summary())) << event->summary().toStdString();
        event->setSummary(german.value(event->summary()));
    }
    ctx().save();
    root.reset();

    reopen();  // the program starts again
    open();
    const QWidget* line = root->findChild<QWidget*>("sidebarFooter")->findChild<QWidget*>("lastSyncLine");
    ASSERT_TRUE(line);
    EXPECT_TRUE(line->findChild<QLabel*>("lastSyncLabel")->text().startsWith("Last sync: "))
        << line->findChild<QLabel*>("lastSyncLabel")->text().toStdString();
    EXPECT_EQ(line->toolTip(), footertext::lastSyncToolTip(pulled, false));  // pulled a moment ago
    EXPECT_EQ(asc.requests("GET", QStringLiteral("/v1/apps")).size(), 1);  // the restart pulled nothing
}

// The workspace header's Refresh pulls the open app with the workspace's own service. The log and the overview
// said "Refreshed Tide Tables from ASC · 1 min. ago" while the sidebar kept the full pull of eleven minutes before,
// and called the data stale.
TEST_F(RootViewTest, ARefreshOfTheOpenAppIsTheSidebarsLastSync)
{
    storeAscCredentials();
    seedAscApp(QStringLiteral("Tide Tables"), QStringLiteral("com.example.tides"));
    open();  // the first pull, then the program ends
    ASSERT_TRUE(waitUntil([&] { return root->shownState() == detail::State::workspace; }));
    ASSERT_TRUE(waitUntil([&] { return !root->controller().isRefreshing() && !frameBusy(); }));
    root.reset();
    ASSERT_TRUE(ctx().fetchFirst<ActivityEvent>(field("summary") == QStringLiteral("Synced 1 app from ASC")));
    const QDateTime elevenMinutesAgo = QDateTime::currentDateTimeUtc().addSecs(-11 * 60);
    for (ActivityEvent* event : ctx().fetch<ActivityEvent>())
        event->setTimestamp(elevenMinutesAgo);
    ctx().save();

    reopen();
    open();
    ASSERT_TRUE(waitUntil([&] { return root->workspaceFrame() && !frameBusy(); }));
    const auto lastSyncLine = [&] {
        return root->findChild<QWidget*>("sidebarFooter")->findChild<QWidget*>("lastSyncLine");
    };
    ASSERT_TRUE(lastSyncLine());
    EXPECT_EQ(lastSyncLine()->toolTip(), footertext::lastSyncToolTip(elevenMinutesAgo, true));
    EXPECT_TRUE(lastSyncLine()->accessibleName().startsWith("Data may be stale. Last sync: "))
        << lastSyncLine()->accessibleName().toStdString();

    QPushButton* refresh = nullptr;
    for (QPushButton* b : root->workspaceFrame()->findChildren<QPushButton*>("refreshButton")) {
        if (b->isVisible())
            refresh = b;
    }
    ASSERT_TRUE(refresh);
    const Predicate refreshedEvents = field("summary") == QStringLiteral("Refreshed Tide Tables from ASC")
        && field("timestamp") > elevenMinutesAgo;
    ASSERT_TRUE(testsupport::click(refresh));
    ASSERT_TRUE(waitUntil([&] { return ctx().fetchFirst<ActivityEvent>(refreshedEvents) != nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return !frameBusy(); }));
    const QDateTime refreshed = ctx().fetchFirst<ActivityEvent>(refreshedEvents)->timestamp();
    EXPECT_TRUE(waitUntil([&] { return lastSyncLine()->toolTip() == footertext::lastSyncToolTip(refreshed, false); }))
        << lastSyncLine()->toolTip().toStdString();
    EXPECT_FALSE(lastSyncLine()->accessibleName().startsWith("Data may be stale"))
        << lastSyncLine()->accessibleName().toStdString();
    EXPECT_FALSE(lastSyncLine()->findChild<QWidget*>("staleSymbol"));
    EXPECT_EQ(asc.requests("GET", QStringLiteral("/v1/apps")).size(), 1);  // no full pull since the first
}

// Typing in the sidebar's filter changes which rows show, never which workspace is open: not when the open app's
// row is hidden, not when every row is, not when the filter is cleared.
TEST_F(RootViewTest, TheSidebarFilterLeavesTheOpenWorkspaceAsItIs)
{
    storeAscCredentials();
    addApp(ctx(), "Atlas Phrasebook", "com.example.atlas");
    addApp(ctx(), "Pocket Ledger", "com.example.ledger");
    addApp(ctx(), "Tide Tables", "com.example.tides");
    ctx().save();
    open();
    auto* list = root->findChild<RowWidgetList*>("appList");
    ASSERT_TRUE(testsupport::click(list->viewport(), {}, list->rowRect(2).center()));
    ASSERT_TRUE(waitUntil([&] { return root->workspaceFrame() && !frameBusy(); }));
    root->controller().nav().setActiveView(AppView::markets);
    ASSERT_EQ(root->windowTitle(), "Tide Tables — Markets");
    QSignalSpy switches(&root->controller().nav(), &AppNavigationModel::selectedAppIdChanged);
    const auto openApp = [&] {
        return root->workspaceFrame() ? root->workspaceFrame()->controller().app()->name() : QStringLiteral("none");
    };

    QApplication::setActiveWindow(root.get());
    auto* field = root->findChild<QLineEdit*>("filterField");
    field->setFocus(Qt::ShortcutFocusReason);
    ASSERT_TRUE(waitUntil([&] { return field->hasFocus(); }));
    for (const char* typed : {"k", "zz"}) {  // hides Tide Tables, then every app
        QTest::keyClicks(field, QString::fromLatin1(typed));
        EXPECT_EQ(root->windowTitle(), "Tide Tables — Markets") << "after typing " << typed;
        EXPECT_EQ(openApp(), "Tide Tables") << "after typing " << typed;
    }
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_EQ(field->text(), QString());
    EXPECT_EQ(root->windowTitle(), "Tide Tables — Markets");
    EXPECT_EQ(openApp(), "Tide Tables");
    EXPECT_EQ(switches.size(), 0);
    EXPECT_EQ(list->currentIndex().row(), 2);
}

TEST_F(RootViewTest, SelectingAnAppBringsACollapsedSidebarBack)
{
    storeAscCredentials();
    addApp(ctx(), "Alpha", "com.example.alpha");
    AppRecord* beta = addApp(ctx(), "Beta", "com.example.beta");
    open();
    root->toggleSidebar();
    EXPECT_TRUE(root->sidebar()->isHidden());
    root->controller().nav().setSelectedAppId(beta);
    EXPECT_FALSE(root->sidebar()->isHidden());
}

// The pull's first apps reach the window in one change notice. The sidebar lists them on that turn; the
// workspace is built on a later one, so the window paints in between. Until then the column keeps the pulling
// page: no other page shows on the way, and the workspace is that of the first app by name.
TEST_F(RootViewTest, APullsFirstAppsListInTheSidebarBeforeTheirWorkspaceIsBuilt)
{
    storeAscCredentials();
    seedAscApp(QStringLiteral("Beta"), QStringLiteral("com.example.beta"));
    seedAscApp(QStringLiteral("Alpha"), QStringLiteral("com.example.alpha"));
    open();
    ASSERT_EQ(shown()->objectName(), "pullingPlaceholder");
    QStringList pages{shown()->objectName()};
    QObject::connect(root->findChild<QStackedWidget*>("detailColumn"), &QStackedWidget::currentChanged, root.get(),
                     [&] { pages.append(shown()->objectName()); });
    // What the window shows as the sidebar's first rows come in, read after the sidebar's own handlers.
    struct FirstRows {
        bool frame = false;
        std::string page;
        std::string title;
    };
    std::optional<FirstRows> first;
    const auto* list = root->findChild<RowWidgetList*>("appList");
    QObject::connect(list->model(), &QAbstractItemModel::rowsInserted, root.get(), [&] {
        if (!first)
            first = FirstRows{root->workspaceFrame() != nullptr, shown()->objectName().toStdString(),
                              root->windowTitle().toStdString()};
    });

    ASSERT_TRUE(waitUntil([&] { return root->workspaceFrame() && !root->controller().isRefreshing(); }));
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->frame);
    EXPECT_EQ(first->page, "pullingPlaceholder");
    EXPECT_EQ(first->title, "Quorvix");
    EXPECT_EQ(pages, (QStringList{"pullingPlaceholder", "appStorePage"}));
    EXPECT_EQ(root->shownState(), detail::State::workspace);
    EXPECT_EQ(root->workspaceFrame()->controller().app()->name(), "Alpha");
    EXPECT_EQ(root->windowTitle(), "Alpha — Overview");
}

} // namespace
