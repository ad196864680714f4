/*
 * Runs the root controller against fake store servers, from start-up through selection,
 * credentials and pulls to the end of a refresh. A test first puts apps, preferences and
 * credentials in place, then makes the controller and calls startUp, which restores the selection
 * and may begin a pull. Pulls run asynchronously, so tests wait on the refreshing flag and then
 * look at the records, the sync status and the requests that the fakes recorded. Two controllers
 * on one context stand for two windows that share the same store and the same notifications.
 */
#include "app/RootFixture.h"
#include "app/root/RootController.h"
#include "app/sidebar/AppListQuery.h"
#include "nav/AppNavigationModel.h"
#include "nav/Notifications.h"
#include "nav/holders/PlaySyncHolder.h"
#include "nav/holders/SyncHolder.h"
#include "platform/http/SharedNetwork.h"
#include "platform/prefs/PrefKeys.h"
#include "support/Wait.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>

namespace {

using apptest::addApp;
using testsupport::waitUntil;

class RootControllerTest : public apptest::RootTest {
protected:
    // Each test decides when the controller is made, so that data can be stored before it exists
    // or added while it is running.
    std::unique_ptr<RootController> makeRoot() { return std::make_unique<RootController>(ctx()); }
    // The Play client drops each read-only edit in a task of its own after the pull; wait for those answers so
    // that no task is still running when the test ends.
    void countDroppedEdits()
    {
        // Call this before the refresh, because replies that finished earlier are not counted. The
        // observer is the context object, so the connection ends with the fixture and cannot touch
        // the counter of a finished test.
        QObject::connect(http::sharedNetwork(), &QNetworkAccessManager::finished, &observer, [this](QNetworkReply* r) {
            // Qt fills this attribute in for requests sent with a custom verb, which is how the
            // deletion of an edit is told from the other traffic.
            if (r->request().attribute(QNetworkRequest::CustomVerbAttribute).toByteArray() == "DELETE")
                ++droppedEdits;
        });
    }
    // This is also true when no pull has begun. A test that waits on it needs the pull to be under
    // way already, or a further condition beside it.
    static bool pullEnded(const RootController& root)
    {
        return !root.isRefreshing();
    }
    QObject observer;
    int droppedEdits = 0;

    static QStringList names(const QList<AppRecord*>& apps)
    {
        QStringList out;
        for (const AppRecord* app : apps)
            out.append(app->name());
        return out;
    }
};

TEST_F(RootControllerTest, AppsAreSortedByNameIgnoringCaseWithNumbersByValue)
{
    // The spaces are dropped for the bundle id, so "app 10" becomes "com.example.app10". In the
    // sorted list "app 9" comes before "app 10" because 9 is less than 10, although as plain text
    // "1" sorts before "9".
    for (const char* name : {"beta", "Alpha", "app 10", "app 9"})
        addApp(ctx(), QString::fromLatin1(name), "com.example." + QString::fromLatin1(name).remove(u' '));
    auto root = makeRoot();
    EXPECT_EQ(names(root->apps()), (QStringList{"Alpha", "app 9", "app 10", "beta"}));

    // The spies are set up after the apps are added, so they count only what the changes below
    // cause.
    QSignalSpy listChanges(&root->appList(), &AppListQuery::appsChanged);
    QSignalSpy nameChanges(&root->appList(), &AppListQuery::namesChanged);
    QSignalSpy stateChanges(root.get(), &RootController::stateChanged);
    // Nothing the detail column shows: a new locale, another bundle id.
    apptest::addLocale(ctx(), root->apps().first(), QStringLiteral("en-US"), true);
    root->apps().first()->setBundleId(QStringLiteral("com.example.other"));
    // Changes may be announced on a later turn of the event loop. Running the pending events first
    // makes a count of zero mean that nothing was emitted, not that it has yet to arrive.
    QCoreApplication::processEvents();
    EXPECT_EQ(listChanges.size() + nameChanges.size() + stateChanges.size(), 0);
    // Renaming "beta" moves it from last to first, so the order changes as well as the name. Both
    // signals are expected exactly once.
    root->apps().last()->setName(QStringLiteral("aardvark"));
    ASSERT_TRUE(waitUntil([&] { return listChanges.size() == 1; }));
    EXPECT_EQ(nameChanges.size(), 1);
    EXPECT_EQ(names(root->apps()).first(), "aardvark");
}

TEST_F(RootControllerTest, StartUpRestoresTheRememberedAppAndWorkspace)
{
    storeAscCredentials();  // with apps in the store: no pull
    addApp(ctx(), "Alpha", "com.example.alpha");
    AppRecord* beta = addApp(ctx(), "Beta", "com.example.beta");
    // The app is remembered by its ascId, not by its position. Beta is second in the list, so
    // selecting it can't be mistaken for falling back to the first app.
    prefs().set(pref::LastAppAscId, beta->ascId());
    prefs().set(pref::ActiveView, QStringLiteral("performance"));
    auto root = makeRoot();
    root->startUp();
    EXPECT_EQ(root->nav().selectedAppId(), beta);
    EXPECT_EQ(root->nav().activeView(), AppView::performance);
    EXPECT_TRUE(prefs().get(pref::HasActiveApp));
    EXPECT_EQ(root->detailState(), detail::State::workspace);
    EXPECT_TRUE(root->sync().hasService());
    EXPECT_TRUE(root->playSync().hasService());
    EXPECT_FALSE(root->isRefreshing());
}

TEST_F(RootControllerTest, UnknownRememberedValuesFallBack)
{
    AppRecord* alpha = addApp(ctx(), "Alpha", "com.example.alpha");
    addApp(ctx(), "Beta", "com.example.beta");
    // Neither value can be resolved: no app has the id "gone", and "revenue" is not the stored
    // form of a view, which for the performance view is "performance". The selection falls back to
    // the first app and the view to the overview.
    prefs().set(pref::LastAppAscId, QStringLiteral("gone"));
    prefs().set(pref::ActiveView, QStringLiteral("revenue"));
    auto root = makeRoot();
    root->startUp();
    EXPECT_EQ(root->nav().selectedAppId(), alpha);
    EXPECT_EQ(root->nav().activeView(), AppView::overview);
    EXPECT_EQ(prefs().get(pref::LastAppAscId), alpha->ascId());  // the first app is remembered from now on
}

TEST_F(RootControllerTest, DeletingTheSelectedAppSelectsTheRememberedOrFirstThenNone)
{
    AppRecord* alpha = addApp(ctx(), "Alpha", "com.example.alpha");
    AppRecord* beta = addApp(ctx(), "Beta", "com.example.beta");
    auto root = makeRoot();
    root->startUp();
    root->nav().setSelectedAppId(beta);
    ctx().remove(beta);
    // The selection is corrected some time after the removal, hence the wait. With beta gone,
    // alpha is the only app left to select.
    ASSERT_TRUE(waitUntil([&] { return root->nav().selectedAppId() == alpha; }));
    ctx().remove(alpha);
    // With no app left the selection becomes an empty optional, and the flag for an active app is
    // cleared with it.
    ASSERT_TRUE(waitUntil([&] { return !root->nav().selectedAppId().has_value(); }));
    EXPECT_FALSE(prefs().get(pref::HasActiveApp));
    EXPECT_EQ(prefs().get(pref::LastAppAscId), alpha->ascId());  // a cleared selection keeps the memory
}

TEST_F(RootControllerTest, WithoutCredentialsNothingIsPulled)
{
    // The server has an app to offer, so an empty request log shows that no pull was tried, not
    // that there was nothing to fetch.
    seedAscApp(QStringLiteral("Alpha"), QStringLiteral("com.example.alpha"));
    auto root = makeRoot();
    root->startUp();
    EXPECT_EQ(root->detailState(), detail::State::onboarding);
    // A refresh asked for by hand must also end without credentials; otherwise the refreshing flag
    // would stay set and block later ones.
    root->startRefresh();
    EXPECT_TRUE(waitUntil([&] { return pullEnded(*root); }));
    EXPECT_EQ(asc.requests().size(), 0);
}

TEST_F(RootControllerTest, TheFirstCredentialsPullOnceAndAskForTheTourOnce)
{
    seedAscApp(QStringLiteral("Alpha"), QStringLiteral("com.example.alpha"));
    auto root = makeRoot();
    auto other = makeRoot();  // a second window, without a store yet too
    root->startUp();
    int tours = 0;
    QObject::connect(root.get(), &RootController::gettingStartedRequested, &observer, [&tours] { ++tours; });
    storeAscCredentials();
    // The form's completion, then its announcement (which the other window hears too): one tour in all.
    root->finishOnboarding();
    // By now the first controller has taken in the credentials through finishOnboarding, so this
    // post must not start a second tour. The other controller learns of them only here, and it
    // picks them up without a tour of its own.
    Notifications::center().post(notify::credentialsDidUpdate);
    EXPECT_TRUE(root->hasCredentials());
    EXPECT_TRUE(other->hasCredentials());
    EXPECT_TRUE(root->isGettingStartedPending());
    EXPECT_FALSE(other->isGettingStartedPending());
    // The tour count belongs in the condition because pullEnded alone may hold before the tour has
    // been requested. Waiting for both controllers keeps either pull from outliving the test.
    ASSERT_TRUE(waitUntil([&] { return tours == 1 && pullEnded(*root) && pullEnded(*other); }));
    EXPECT_TRUE(prefs().get(pref::GettingStartedAutoShown));
}

TEST_F(RootControllerTest, OnePullOfBothStoresAtATimePerWindow)
{
    storeAscCredentials();
    seedAscApp(QStringLiteral("Alpha"), QStringLiteral("com.example.alpha"));
    // Slow answers keep the first pull open while two more refreshes are requested.
    asc.server().setLatency(std::chrono::milliseconds(30));
    auto root = makeRoot();
    root->startUp();  // credentials and an empty store: pulls at once
    ASSERT_TRUE(root->isRefreshing());
    root->startRefresh();
    root->startRefresh();
    ASSERT_TRUE(waitUntil([&] { return pullEnded(*root); }));
    // The two extra calls are dropped, not queued. That is why the later refresh brings the total
    // to two and not to three or four.
    EXPECT_EQ(appListRequests(), 1);
    EXPECT_EQ(root->syncStatus(), SyncStatus::finished());
    EXPECT_EQ(names(root->apps()), QStringList{"Alpha"});

    root->startRefresh();  // once the first has ended, a new one runs
    ASSERT_TRUE(waitUntil([&] { return pullEnded(*root); }));
    EXPECT_EQ(appListRequests(), 2);
}

TEST_F(RootControllerTest, ARefreshThatThrowsStillEndsSoTheNextOneRuns)
{
    storeAscCredentials();
    seedAscApp(QStringLiteral("Alpha"), QStringLiteral("com.example.alpha"));
    addApp(ctx(), "Alpha", "com.example.alpha");  // apps in the store: no pull at start
    auto root = makeRoot();
    root->startUp();
    bool failNext = true;
    // The observer lives in the same thread, so the slot runs inside the emit and its exception
    // travels back into the pull. std::exchange returns the old value and clears the flag, so only
    // the first phase change throws.
    QObject::connect(root->sync().service(), &SyncService::phaseChanged, &observer, [&failNext] {
        if (std::exchange(failNext, false))
            throw std::runtime_error("out of memory");
    });

    root->startRefresh();
    ASSERT_TRUE(waitUntil([&] { return pullEnded(*root); }));
    // The first phase change comes before the app list is requested, so the failed refresh sent
    // nothing. The single request counted below therefore belongs to the second refresh.
    EXPECT_EQ(appListRequests(), 0);
    root->startRefresh();
    ASSERT_TRUE(waitUntil([&] { return pullEnded(*root) && appListRequests() == 1; }));
    EXPECT_EQ(root->syncStatus(), SyncStatus::finished());
}

TEST_F(RootControllerTest, RefreshPullsTheAppStoreThenEachGooglePlayApp)
{
    storeAscCredentials();
    storePlayCredentials();
    seedAscApp(QStringLiteral("Alpha"), QStringLiteral("com.example.alpha"));
    // Garden sorts before Herbs, and the order of the recorded requests below relies on that.
    AppRecord* garden = addApp(ctx(), "Garden", "com.example.garden", Storefront::playStore);
    AppRecord* herbs = addApp(ctx(), "Herbs", "com.example.herbs", Storefront::playStore);
    ctx().save();
    google.addApp(QStringLiteral("com.example.garden"),
                  {fake::FakeGoogle::listing(QStringLiteral("en-US"), QStringLiteral("Garden Journal"))});
    google.addApp(QStringLiteral("com.example.herbs"),
                  {fake::FakeGoogle::listing(QStringLiteral("de-DE"), QStringLiteral("Kräuter"))});
    auto root = makeRoot();
    root->startUp();  // the store has apps: no pull at start
    EXPECT_FALSE(root->isRefreshing());

    countDroppedEdits();
    root->startRefresh();
    // Each Google Play app is read through one edit, so two apps leave two edits to drop. They may
    // be dropped after the pull has ended, so both conditions are needed.
    ASSERT_TRUE(waitUntil([&] { return pullEnded(*root) && droppedEdits == 2; }));
    EXPECT_EQ(appListRequests(), 1);
    ASSERT_EQ(garden->localizations().size(), 1);
    EXPECT_EQ(garden->localizations().first()->title(), "Garden Journal");
    ASSERT_EQ(herbs->localizations().size(), 1);
    EXPECT_EQ(herbs->localizations().first()->locale(), "de-DE");
    // App Store first, then the Google Play apps in list order.
    const QList<fake::RecordedRequest> edits = google.apiRequests();
    // A fatal assertion, because first and last must not be called on an empty list.
    ASSERT_FALSE(edits.isEmpty());
    EXPECT_TRUE(edits.first().path.contains("com.example.garden"));
    EXPECT_TRUE(edits.last().path.contains("com.example.herbs"));
}

TEST_F(RootControllerTest, OnlyAGooglePlayKeySkipsTheAppStorePull)
{
    storePlayCredentials();
    AppRecord* garden = addApp(ctx(), "Garden", "com.example.garden", Storefront::playStore);
    ctx().save();
    google.addApp(QStringLiteral("com.example.garden"),
                  {fake::FakeGoogle::listing(QStringLiteral("en-US"), QStringLiteral("Garden Journal"))});
    auto root = makeRoot();
    root->startUp();
    countDroppedEdits();
    root->startRefresh();
    ASSERT_TRUE(waitUntil([&] { return pullEnded(*root) && droppedEdits == 1; }));
    // Without an App Store key that half of the refresh sends no request at all, while the Google
    // Play half still fills in the listing.
    EXPECT_EQ(asc.requests().size(), 0);
    EXPECT_EQ(garden->localizations().size(), 1);
}

TEST_F(RootControllerTest, TheFirstCredentialsLeaveTheOnboardingAndAnAppStoreKeyPullsOnce)
{
    seedAscApp(QStringLiteral("Alpha"), QStringLiteral("com.example.alpha"));
    auto root = makeRoot();
    root->startUp();
    ASSERT_FALSE(root->hasCredentials());
    storeAscCredentials();
    Notifications::center().post(notify::credentialsDidUpdate);
    EXPECT_TRUE(root->hasCredentials());
    EXPECT_TRUE(root->ascCredsCached());
    ASSERT_TRUE(waitUntil([&] { return pullEnded(*root) && root->apps().size() == 1; }));
    Notifications::center().post(notify::credentialsDidUpdate);  // already has credentials: no second pull
    // This can be checked without waiting, because a pull sets the refreshing flag as soon as it
    // starts, as the test for one pull at a time shows after startUp.
    EXPECT_FALSE(root->isRefreshing());
    EXPECT_EQ(appListRequests(), 1);
}

TEST_F(RootControllerTest, AGooglePlayKeyAloneStartsNoPull)
{
    auto root = makeRoot();
    root->startUp();
    storePlayCredentials();
    Notifications::center().post(notify::credentialsDidUpdate);
    EXPECT_TRUE(root->hasCredentials());
    EXPECT_TRUE(root->playCredsCached());
    EXPECT_FALSE(root->isRefreshing());
    // Any credentials end the onboarding, but only an App Store key starts a pull by itself. With
    // no apps stored, the column goes to noAppsYet and not to pulling.
    EXPECT_EQ(root->detailState(), detail::State::noAppsYet);
}

TEST_F(RootControllerTest, OpeningCredentialSettingsSelectsTheirTab)
{
    // Another tab is stored first, so the check below proves that the call changed it.
    prefs().set(pref::SettingsSelectedTab, QStringLiteral("ai"));
    auto root = makeRoot();
    QSignalSpy asked(root.get(), &RootController::settingsRequested);
    root->openCredentialsSettings();
    EXPECT_EQ(prefs().get(pref::SettingsSelectedTab), "credentials");
    EXPECT_EQ(asked.size(), 1);
}

} // namespace
