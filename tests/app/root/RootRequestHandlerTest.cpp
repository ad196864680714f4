/*
 * Checks how requests posted to the notification center, and intents left in the navigation model,
 * become changes of view, pending intents, pulls or signals. The fixture makes a controller with
 * one stored app and attaches the handler to it, but selects no app, so a test chooses whether one
 * is selected. Most requests take effect during the post and are checked on the next line. The
 * delayed ones, focusing the keyword field after a switch of view and opening the capability
 * matrix, are waited for.
 */
#include "app/AppFixture.h"
#include "app/root/RootController.h"
#include "app/root/RootRequestHandler.h"
#include "nav/AppNavigationModel.h"
#include "nav/AppToolsAction.h"
#include "nav/Notifications.h"
#include "support/StoreFixture.h"
#include "support/Wait.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace {

using testsupport::waitUntil;

class RootRequestHandlerTest : public testsupport::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        app = apptest::addApp(ctx(), "Alpha", "com.example.alpha");
        root = std::make_unique<RootController>(ctx());
        // The handler is given a reference to the controller, so it must be made after it and
        // destroyed before it. TearDown follows that order and closes the store last, because the
        // controller works on its context.
        handler = std::make_unique<RootRequestHandler>(*root);
    }
    void TearDown() override
    {
        handler.reset();
        root.reset();
        StoreTest::TearDown();
    }
    AppNavigationModel& nav() { return root->nav(); }
    static void post(const QString& name, const QVariant& object = {}) { Notifications::center().post(name, object); }

    // A borrowed pointer: the record belongs to the store context and must not be deleted here.
    AppRecord* app = nullptr;
    std::unique_ptr<RootController> root;
    std::unique_ptr<RootRequestHandler> handler;
};

TEST_F(RootRequestHandlerTest, AppToolsSwitchWhereTheyLiveAndLeaveTheirIntent)
{
    using Kind = AppIntent::Kind;
    // A tool is named by an exact, case-sensitive string. A wrong spelling, a number or a missing
    // selection must leave both the view and the intent as they were.
    const struct {
        QVariant object;
        bool selected;
        AppView expectedView;
        std::optional<Kind> expectedIntent;
    } cases[] = {
        {QStringLiteral("quickURLs"), true, AppView::markets, Kind::openBulkURLs},
        {QStringLiteral("consistencyCheck"), true, AppView::overview, Kind::openLint},
        {QStringLiteral("keywordDensity"), true, AppView::research, Kind::openKeywordDensity},
        {QStringLiteral("quickUrls"), true, AppView::overview, std::nullopt},  // not a raw value
        {QVariant(3), true, AppView::overview, std::nullopt},
        {QStringLiteral("quickURLs"), false, AppView::overview, std::nullopt},  // no app selected
    };
    for (const auto& c : cases) {
        // The rows share one navigation model, so each starts from the overview with no intent.
        // Otherwise a row that expects no change could see what the row before it left behind.
        nav().setActiveView(AppView::overview);
        nav().setPendingIntent(std::nullopt);
        nav().setSelectedAppId(c.selected ? std::optional<AppId>(app) : std::nullopt);
        post(notify::runAppTool, c.object);
        const std::string label = c.object.toString().toStdString();
        EXPECT_EQ(nav().activeView(), c.expectedView) << label;
        const std::optional<AppIntent> intent = nav().pendingIntent();
        // Fatal on a mismatch, because the lines below dereference the expected intent whenever an
        // actual one is present.
        ASSERT_EQ(intent.has_value(), c.expectedIntent.has_value()) << label;
        if (intent) {
            EXPECT_EQ(intent->kind(), *c.expectedIntent) << label;
            EXPECT_EQ(intent->appId(), app) << label;
        }
    }
}

TEST_F(RootRequestHandlerTest, AppStoreOnlyToolsDoNothingForAGooglePlayApp)
{
    AppRecord* play = apptest::addApp(ctx(), "Garden", "com.example.garden", Storefront::playStore);
    nav().setSelectedAppId(play);
    // The app was added after the controller was made, so its list may take a turn of the event
    // loop to include it. Until then the selected id has no record whose store could be checked.
    ASSERT_TRUE(waitUntil([&] { return root->selectedApp() == play; }));
    // Another window's menu bar, showing an App Store app, offers both.
    for (const char* tool : {"quickURLs", "competitors"}) {
        nav().setActiveView(AppView::overview);
        post(notify::runAppTool, QString::fromLatin1(tool));
        EXPECT_EQ(nav().activeView(), AppView::overview) << tool;
        EXPECT_FALSE(nav().pendingIntent()) << tool;
    }
    // Snapshots are not tied to the App Store, so this tool still leaves its intent. It shows that
    // the two above were refused for their kind and not because every tool is blocked.
    post(notify::runAppTool, QStringLiteral("snapshots"));
    ASSERT_TRUE(nav().pendingIntent());
    EXPECT_EQ(nav().pendingIntent()->kind(), AppIntent::Kind::openSnapshots);
}

TEST_F(RootRequestHandlerTest, WorkspaceSwitchesNeedAnAppAndAView)
{
    // The value has the right type here, but no app is selected. The second post has an app but
    // carries a string instead of an AppView, and only the third meets both conditions.
    post(notify::switchWorkspace, QVariant::fromValue(AppView::releases));
    EXPECT_EQ(nav().activeView(), AppView::overview);
    nav().setSelectedAppId(app);
    post(notify::switchWorkspace, QStringLiteral("releases"));
    EXPECT_EQ(nav().activeView(), AppView::overview);
    post(notify::switchWorkspace, QVariant::fromValue(AppView::releases));
    EXPECT_EQ(nav().activeView(), AppView::releases);
}

TEST_F(RootRequestHandlerTest, EachBriefRequestOpensTheOverviewAndCountsOnce)
{
    nav().setSelectedAppId(app);
    nav().setActiveView(AppView::markets);
    post(notify::editAppBrief);
    post(notify::editAppBrief);
    EXPECT_EQ(nav().activeView(), AppView::overview);
    // Two posts give a count of two, so a repeated request is noticed even though the view is
    // already the overview.
    EXPECT_EQ(nav().requestBriefEdit(), 2);
}

TEST_F(RootRequestHandlerTest, TheNewKeywordFieldIsFocusedInResearchAtOnceOrAfterTheSwitch)
{
    int direct = 0;
    QObject observer;
    // The observer is declared after the counter and so is destroyed before it, which ends the
    // observation while the captured variable still exists.
    Notifications::center().observe(notify::focusNewKeywordFieldDirect, &observer, [&](const QVariant&) { ++direct; });
    post(notify::focusNewKeywordField);  // no app: nothing
    nav().setSelectedAppId(app);
    nav().setActiveView(AppView::research);
    post(notify::focusNewKeywordField);
    // A total of one also proves that the earlier post, made without a selected app, was not
    // passed on.
    EXPECT_EQ(direct, 1);

    nav().setActiveView(AppView::markets);
    QElapsedTimer clock;
    clock.start();
    post(notify::focusNewKeywordField);
    EXPECT_EQ(nav().activeView(), AppView::research);
    // The view switches at once, but the focus request is held back, so the count has not moved
    // yet.
    EXPECT_EQ(direct, 1);
    ASSERT_TRUE(waitUntil([&] { return direct == 2; }));
    // The 10 ms of slack allows for a timer that fires slightly early.
    EXPECT_GE(clock.elapsed(), RootRequestHandler::kFocusDelayMs - 10);
}

TEST_F(RootRequestHandlerTest, ThePullIntentIsTakenEvenWithoutASelectedApp)
{
    int refreshes = 0;
    QObject::connect(root.get(), &RootController::refreshingChanged, root.get(), [&] { refreshes += 1; });
    nav().setPendingIntent(AppIntent::syncFromASC());
    // The pull intent is consumed while it is being set, so it is already gone on the next line.
    // An openLint intent stays pending, because this handler only takes the pull.
    EXPECT_FALSE(nav().pendingIntent().has_value());
    EXPECT_GE(refreshes, 1);  // started (and, without credentials, ended at once)

    nav().setSelectedAppId(app);
    nav().setPendingIntent(AppIntent::forApp(AppIntent::Kind::openLint, app));
    EXPECT_TRUE(nav().pendingIntent().has_value());  // left for its consumer
}

TEST_F(RootRequestHandlerTest, TheCapabilityMatrixIsAskedForOnTheNextTurnWithOrWithoutAnApp)
{
    int requests = 0;
    QObject::connect(handler.get(), &RootRequestHandler::platformCapabilitiesRequested, handler.get(),
                     [&] { requests += 1; });
    // No app has been selected in this test, so the request has to work without one.
    post(notify::openPlatformCapabilities);
    EXPECT_EQ(requests, 0);  // the sheet that posted closes first
    ASSERT_TRUE(waitUntil([&] { return requests == 1; }));
}

} // namespace
