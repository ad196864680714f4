/*
 * Runs the whole program inside the test and checks what a user meets at the level of the
 * application: main windows and their separate navigation, shortcuts that cross workspaces, the
 * single settings window, and what is said when the store is damaged or moved aside. Most tests
 * open a main window, drive it by actions, keys or posted notifications, and poll with
 * `waitUntil`, because the results come through the event loop. Tests that need an app on show
 * seed a store and start the program again on it, with the App Store fake installed before that
 * start and the program reset before the fake is destroyed. The store tests end the program,
 * change or refill the store on disk, and start again on the same file.
 */
#include "app/MainWindow.h"
#include "app/QuorvixApp.h"
#include "app/RunningAppTest.h"
#include "app/SettingsWindow.h"
#include "app/notices/StoreMovedBanner.h"
#include "app/root/RootController.h"
#include "app/root/views/RootView.h"
#include "nav/AppNavigationModel.h"
#include "model/ModelContainer.h"
#include "model/ModelContext.h"
#include "model/StoreError.h"
#include "model/records/ActivityEvent.h"
#include "model/records/AppRecord.h"
#include "model/records/Localization.h"
#include "model/store/Database.h"
#include "model/store/StoreSchema.h"
#include "platform/http/SharedNetwork.h"
#include "platform/http/SharedUrlCache.h"
#include "platform/system/Paths.h"
#include "platform/update/UpdaterController.h"
#include "nav/Notifications.h"
#include "nav/Shortcuts.h"
#include "overview/views/ActivityLogSheet.h"
#include "overview/views/AppBriefCard.h"
#include "overview/views/AppHomeView.h"
#include "revenue/views/RevenueSettingsView.h"
#include "settings/views/SettingsView.h"
#include "support/AccessibilityEvents.h"
#include "support/Click.h"
#include "support/FakeAppStoreConnect.h"
#include "support/StoreFixture.h"
#include "support/TempHome.h"
#include "support/Wait.h"
#include "ui/content/ContentLoadingPlaceholder.h"
#include "ui/content/DeferredContent.h"
#include "ui/content/SheetPresenter.h"
#include "ui/widgets/WrapAnywhereLabel.h"
#include "workspace/views/PlatformCapabilitiesSheet.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QFileInfo>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

using testsupport::waitUntil;

// `app` is the running program, inherited from the base fixture; a test may reset it and build
// another over the same store. Pointers to windows, controllers and records taken from the old
// program are dead from that moment.
class QuorvixAppTest : public RunningAppTest {
protected:
    // A window on the notes app's overview, active, with New Keyword ready to run.
    void openNotesWhereNewKeywordCanRun(MainWindow*& window)
    {
        // The window comes back through a reference because the ASSERT macros return from the
        // function they stand in, which therefore has to be void. Callers wrap the call in
        // `ASSERT_NO_FATAL_FAILURE`, so that a failure here ends their test too instead of going
        // on with a null window.
        AppRecord* notes = restartWithNotesApp();
        window = app->openMainWindow();
        RootController& root = window->findChild<RootView*>()->controller();
        root.openApp(notes);
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        ASSERT_EQ(root.nav().activeView(), AppView::overview);
        QAction* newKeyword = window->findChild<QAction*>(QStringLiteral("newKeywordAction"));
        // The action becomes enabled some time after the app is opened. A disabled action ignores
        // its shortcut, so a key sent before this point would be lost and the test would wait for
        // nothing.
        ASSERT_TRUE(waitUntil([newKeyword] { return newKeyword->isEnabled(); }));
    }
    static bool newKeywordFieldHasTheCursorIn(const QWidget* window)
    {
        // The focus widget is one for the whole application, so the window is compared as well:
        // with the name alone, a field of the same name in another window would pass.
        const QWidget* focused = QApplication::focusWidget();
        return focused && focused->objectName() == QStringLiteral("newKeywordField") && focused->window() == window;
    }
    // Starts the program again, with App Store credentials, on a store holding the app "Notes" (asc-notes) and
    // its en-US listing, plus what `seedMore` adds, so that a window opens on the app and not on onboarding. The
    // caller's App Store fake must outlive the program: reset `app` before it goes.
    AppRecord* restartWithNotesApp(const QString& description = {},
                                   const std::function<void(ModelContext&)>& seedMore = {})
    {
        // The old program goes first, so that it no longer holds the store when a container is
        // made for the new one. The credentials are then in place before the new program starts.
        app.reset();
        testsupport::storeAscCredentials();
        std::unique_ptr<ModelContainer> container = makeModelContainer();
        ModelContext& seed = container->mainContext();
        // The context takes ownership and hands back a plain pointer, which is what the callers
        // later pass to `openApp`.
        AppRecord* notes = seed.insert(std::make_unique<AppRecord>(
            QStringLiteral("asc-notes"), QStringLiteral("com.example.notes"), QStringLiteral("Notes"),
            QStringLiteral("en-US"), std::nullopt, std::nullopt, Storefront::appStore, std::nullopt,
            QDateTime::currentDateTimeUtc()));
        auto* listing = seed.insert(std::make_unique<Localization>(
            QStringLiteral("en-US"), QStringLiteral("Notes"), QString(), QString(), description, QString(),
            QString(), std::nullopt, std::nullopt, QDateTime::currentDateTimeUtc()));
        listing->setApp(notes);
        // Calling an empty `std::function` throws, hence the test. The extra records go in before
        // the save below, so they are stored together with the app and its listing.
        if (seedMore)
            seedMore(seed);
        seed.save();
        app = std::make_unique<QuorvixApp>(std::move(container));
        // Still valid here: only the pointer to the container was moved into the program, so the
        // context and its records stay where they were. It lasts as long as the program does.
        return notes;
    }
};

TEST_F(QuorvixAppTest, EachMainWindowOpensAtItsDefaultSizeWithItsOwnMenus)
{
    MainWindow* first = app->openMainWindow();
    MainWindow* second = app->openMainWindow();
    EXPECT_NE(first, second);
    // The list keeps the order of opening, which other tests rely on when they take the last entry
    // as the newest window.
    EXPECT_EQ(app->mainWindows(), (QList<MainWindow*>{first, second}));
    EXPECT_EQ(first->windowTitle(), QStringLiteral("Welcome to Quorvix"));  // nothing stored yet
    // Its size is WindowOnScreenTest's to check, on screens that hold the default size and on one that does not:
    // the offscreen screen here is narrower than the window's least width.
    EXPECT_TRUE(first->isVisible());
    // `findChild` searches only below the window it is called on, so two different pointers show
    // that each window has built its own action and that neither borrows the other's.
    EXPECT_NE(first->findChild<QAction *>("checkForUpdatesAction"),
              second->findChild<QAction *>("checkForUpdatesAction"));
    first->close();
    // An object given to `deleteLater` normally goes when control returns to the event loop. The
    // test body never returns there, so each poll delivers the deferred deletions itself before it
    // counts the windows.
    ASSERT_TRUE(waitUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return app->mainWindows().size() == 1;
    }));
}

TEST_F(QuorvixAppTest, NewWindowOpensAnotherWindowWithItsOwnNavigation)
{
    MainWindow* first = app->openMainWindow();
    first->findChild<QAction*>("newWindowAction")->trigger();
    ASSERT_EQ(app->mainWindows().size(), 2);
    MainWindow* second = app->mainWindows().last();
    EXPECT_TRUE(second->isVisible());
    // The addresses are compared, not the contents: both windows work on one context, while the
    // navigation models checked below must be two separate objects.
    EXPECT_EQ(&second->modelContext(), &first->modelContext());
    RootController& firstRoot = first->findChild<RootView*>()->controller();
    RootController& secondRoot = second->findChild<RootView*>()->controller();
    ASSERT_NE(&firstRoot.nav(), &secondRoot.nav());
    secondRoot.nav().setActiveView(AppView::research);
    EXPECT_EQ(firstRoot.nav().activeView(), AppView::overview);

    // `firstRoot` refers into the window closed here and must not be used from this point on; the
    // checks that follow read only the second window and its root.
    first->close();
    ASSERT_TRUE(waitUntil([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return app->mainWindows() == QList<MainWindow*>{second};
    }));
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(secondRoot.nav().activeView(), AppView::research);
}

TEST_F(QuorvixAppTest, TheSharedCacheIsInstalledAtLaunch)
{
    // The cast gives null both for a missing cache and for one of another class, so the assertion
    // below covers the two cases.
    auto* cache = qobject_cast<SharedUrlCache*>(http::sharedNetwork()->cache());
    ASSERT_TRUE(cache);
    // The capacities are in bytes: 32 * 1024 * 1024 is 33,554,432 and 256 * 1024 * 1024 is
    // 268,435,456, both well within an int.
    EXPECT_EQ(cache->memoryCapacity(), 32 * 1024 * 1024);
    EXPECT_EQ(cache->diskCapacity(), 256 * 1024 * 1024);
    // Compared as `QDir` and not as strings, so that a different spelling of the same directory,
    // such as a trailing slash, does not fail the test.
    EXPECT_EQ(QDir(cache->directory()), QDir(paths::cacheDir() + QStringLiteral("/quorvix-shared-urlcache")));
}

TEST_F(QuorvixAppTest, TheCapabilityRequestShowsTheMatrixForNoStoreOnce)
{
    MainWindow* window = app->openMainWindow();
    // Posted back to back, with no wait between them, so the second request comes before the test
    // has seen any sheet open.
    Notifications::center().post(notify::openPlatformCapabilities);
    Notifications::center().post(notify::openPlatformCapabilities);
    ASSERT_TRUE(waitUntil([&] { return window->sheets().current() != nullptr; }));
    auto* sheet = qobject_cast<PlatformCapabilitiesSheet*>(window->sheets().current());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->currentStorefront(), std::nullopt);
    EXPECT_FALSE(sheet->onlyDifferences());
    // Gives a second sheet, had one been queued, the chance to be created before the count.
    // `findChildren` also counts hidden sheets, so a copy waiting behind the first would be found.
    QCoreApplication::processEvents();
    // The second request found it open: no second copy over it.
    EXPECT_EQ(window->findChildren<PlatformCapabilitiesSheet*>().size(), 1);

    sheet->reject();
    // The sheet has to be gone before the next request, since a request that finds one open adds
    // nothing and the last wait would then prove nothing.
    ASSERT_TRUE(waitUntil([&] { return window->sheets().current() == nullptr; }));
    Notifications::center().post(notify::openPlatformCapabilities);  // closed: the next request opens it again
    EXPECT_TRUE(waitUntil([&] { return window->sheets().current() != nullptr; }));
}

TEST_F(QuorvixAppTest, CtrlNFromAnotherWorkspacePutsTheCursorInResearchsNewKeywordField)
{
    // The fake is local to the test body, while `app` belongs to the fixture and would outlive it.
    // It is installed as the origin before the program is restarted, so the new program talks to
    // it from the start.
    fake::FakeAppStoreConnect asc;
    asc.installAsOrigin();
    MainWindow* window = nullptr;
    ASSERT_NO_FATAL_FAILURE(openNotesWhereNewKeywordCanRun(window));
    RootController& root = window->findChild<RootView*>()->controller();

    QTest::keySequence(window, QKeySequence(Qt::CTRL | Qt::Key_N));
    ASSERT_TRUE(waitUntil([window] { return newKeywordFieldHasTheCursorIn(window); }));
    EXPECT_EQ(root.nav().activeView(), AppView::research);
    app.reset();  // before its store's fake goes
}

// On a loaded machine the research workspace can come later than any fixed delay; here its field cannot take the
// cursor when first asked, because the window is not the active one then. Ctrl+N still ends in the field.
TEST_F(QuorvixAppTest, CtrlNPutsTheCursorInTheFieldThatComesAfterTheFirstAsk)
{
    fake::FakeAppStoreConnect asc;
    asc.installAsOrigin();
    MainWindow* window = nullptr;
    ASSERT_NO_FATAL_FAILURE(openNotesWhereNewKeywordCanRun(window));
    RootController& root = window->findChild<RootView*>()->controller();
    // Counts the requests to focus the field, so that the test can tell when the first has been
    // made. Both the count and the observer object are locals used by the lambda, and stay alive
    // to the end of the test.
    int asked = 0;
    QObject counter;
    Notifications::center().observe(notify::focusNewKeywordFieldDirect, &counter, [&](const QVariant&) { ++asked; });

    QTest::keySequence(window, QKeySequence(Qt::CTRL | Qt::Key_N));
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&elsewhere));
    // The order matters: the other window is active, at least one request has been seen, and only
    // then does the main window get the keyboard back. Returning before any request would let the
    // test pass without ever trying the late case.
    ASSERT_TRUE(waitUntil([&] { return asked > 0; }));
    elsewhere.hide();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    ASSERT_TRUE(waitUntil([window] { return newKeywordFieldHasTheCursorIn(window); }));
    EXPECT_EQ(root.nav().activeView(), AppView::research);
    app.reset();  // before its store's fake goes
}

// From the sidebar's "Filter apps" field, each workspace's shortcut takes the keys along into the workspace it
// opens: what is typed next no longer filters the app list.
TEST_F(QuorvixAppTest, AWorkspaceShortcutTakesTheKeysFromTheSidebarFilterIntoTheWorkspace)
{
    fake::FakeAppStoreConnect asc;
    asc.installAsOrigin();
    // Three apps, so that the sidebar offers its filter.
    AppRecord* notes = restartWithNotesApp({}, [](ModelContext& seed) {
        // "Atlas" becomes `asc-atlas` with the bundle `com.example.atlas`, and "Ledger" likewise.
        // With Notes from the helper that makes three apps.
        for (const char* name : {"Atlas", "Ledger"}) {
            seed.insert(std::make_unique<AppRecord>(
                QStringLiteral("asc-%1").arg(QString::fromLatin1(name).toLower()),
                QStringLiteral("com.example.%1").arg(QString::fromLatin1(name).toLower()), QString::fromLatin1(name),
                QStringLiteral("en-US"), std::nullopt, std::nullopt, Storefront::appStore, std::nullopt,
                QDateTime::currentDateTimeUtc()));
        }
    });
    MainWindow* window = app->openMainWindow();
    RootController& root = window->findChild<RootView*>()->controller();
    root.openApp(notes);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    auto* filter = window->findChild<QLineEdit*>(QStringLiteral("filterField"));
    auto* apps = window->findChild<QWidget*>(QStringLiteral("appList"));
    ASSERT_NE(filter, nullptr);
    ASSERT_NE(apps, nullptr);
    // Describes the current focus as class name and object name, or "nothing"; it is handed to
    // `waitFor` to say where the focus was when a wait runs out.
    const auto focusName = [] {
        const QWidget* focus = QApplication::focusWidget();
        return focus ? QStringLiteral("%1 %2").arg(QString::fromLatin1(focus->metaObject()->className()),
                                                   focus->objectName())
                     : QStringLiteral("nothing");
    };
    // The program begins on the overview, so the overview is taken last: each shortcut then leads
    // to a view other than the current one, and waiting for `activeView` really waits for a
    // change.
    for (AppView view : {AppView::performance, AppView::markets, AppView::research, AppView::overview}) {
        SCOPED_TRACE(appview::rawValue(view).toStdString());
        // From elsewhere, so that the filter's focus is the shortcut's doing.
        apps->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(waitUntil([&] { return apps->hasFocus(); }));
        QTest::keySequence(window, shortcuts::findAppInSidebar());
        ASSERT_TRUE(testsupport::waitFor("the filter to have the focus", [&] { return filter->hasFocus(); },
                                         focusName));
        // Sent to the filter field itself, as a real key press would be with the focus there, so
        // the field has its chance to swallow the shortcut.
        QTest::keySequence(filter, shortcuts::workspace(view));
        ASSERT_TRUE(waitUntil([&] { return root.nav().activeView() == view; }));
        const auto* workspace = window->findChild<DeferredContent*>();
        ASSERT_NE(workspace, nullptr);
        // The content is asked for anew at each poll and may still be null while the workspace is
        // being built. A widget is not its own ancestor, so the case where the content itself
        // holds the focus is tested separately.
        EXPECT_TRUE(testsupport::waitFor("the focus in the workspace", [&] {
            const QWidget* focus = QApplication::focusWidget();
            const QWidget* content = workspace->content();
            return focus && content && (focus == content || content->isAncestorOf(focus));
        }, focusName));
    }
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("zz"));
    // Qt treats a null and an empty string as equal, so this holds when the field has no text. Had
    // the focus stayed in the filter, it would now read "zz".
    EXPECT_EQ(filter->text(), QString());
    app.reset();  // before its store's fake goes
}

TEST_F(QuorvixAppTest, TheActivityToolAndCtrlShiftLOpenTheAppsLog)
{
    fake::FakeAppStoreConnect asc;
    asc.installAsOrigin();
    AppRecord* notes = restartWithNotesApp({}, [](ModelContext& seed) {
        seed.insert(std::make_unique<ActivityEvent>(ActivityType::push, QStringLiteral("asc-notes"),
                                                    QStringLiteral("Pushed 2 locales"), QString(),
                                                    ActivitySeverity::info, QDateTime::currentDateTimeUtc()));
    });

    MainWindow* window = app->openMainWindow();
    RootController& root = window->findChild<RootView*>()->controller();
    root.openApp(notes);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // A closed sheet can remain a child of the window until it is deleted, so only a visible one
    // counts as the log being open. Null means that none is showing.
    const auto shownLog = [window]() -> ActivityLogSheet* {
        for (ActivityLogSheet* sheet : window->findChildren<ActivityLogSheet*>()) {
            if (sheet->isVisible())
                return sheet;
        }
        return nullptr;
    };

    auto* activity = window->findChild<QPushButton*>(QStringLiteral("activityButton"));
    ASSERT_TRUE(activity);
    ASSERT_TRUE(waitUntil([activity] { return activity->isEnabled() && activity->isVisible(); }));
    ASSERT_TRUE(testsupport::click(activity));
    ASSERT_TRUE(waitUntil([&] { return shownLog() != nullptr; }));
    EXPECT_EQ(shownLog()->shownEvents().size(), 1);
    ASSERT_TRUE(testsupport::click(shownLog()->findChild<QPushButton*>(QStringLiteral("doneButton"))));
    // Waits for the first log to go, so that the one found after the shortcut can only have been
    // opened by the shortcut.
    ASSERT_TRUE(waitUntil([&] { return shownLog() == nullptr; }));

    // The sheet had the activation while it was open; the main window must be active again for its
    // shortcut to be reached.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::keySequence(window, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L));
    ASSERT_TRUE(waitUntil([&] { return shownLog() != nullptr; }));
    // The log opened by the keys must be limited to the app on show, identified by the same id
    // that the seeded event carries.
    EXPECT_EQ(shownLog()->timeline().scopeAppId(), QStringLiteral("asc-notes"));
    app.reset();  // before its store's fake goes
}

// The shortcut switches to the Overview and asks for the editor in one step, before the Overview is built; the
// Overview built next opens the editor once, and a later visit does not open it again.
TEST_F(QuorvixAppTest, CtrlShiftBFromMarketsOpensTheBriefEditorOnce)
{
    fake::FakeAppStoreConnect asc;
    asc.installAsOrigin();
    AppRecord* notes = restartWithNotesApp(QStringLiteral("About"));

    MainWindow* window = app->openMainWindow();
    RootController& root = window->findChild<RootView*>()->controller();
    root.openApp(notes);
    root.nav().setActiveView(AppView::markets);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // Overviews come and go with the active view, so the visible one is looked up at each call and
    // no pointer is kept across a change of view.
    const auto shownOverview = [window]() -> AppHomeView* {
        for (AppHomeView* view : window->findChildren<AppHomeView*>()) {
            if (view->isVisible())
                return view;
        }
        return nullptr;
    };
    QAction* editBrief = window->findChild<QAction*>(QStringLiteral("editAppBriefAction"));
    ASSERT_TRUE(waitUntil([editBrief] { return editBrief->isEnabled(); }));

    QTest::keySequence(window, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B));
    ASSERT_TRUE(waitUntil([&] { return shownOverview() && shownOverview()->briefCard()->isEditing(); }));
    EXPECT_EQ(root.nav().activeView(), AppView::overview);

    root.nav().setActiveView(AppView::markets);
    // The first Overview must be out of sight before going back, or the next wait could be met by
    // the old one, whose editor is open.
    ASSERT_TRUE(waitUntil([&] { return !shownOverview(); }));
    root.nav().setActiveView(AppView::overview);
    // A recompute count above zero shows that the Overview has done its first round of work.
    // Checking for the editor any earlier could pass merely because the Overview had not yet got
    // round to opening it.
    ASSERT_TRUE(waitUntil([&] { return shownOverview() && shownOverview()->controller().recomputeCount() > 0; }));
    EXPECT_FALSE(shownOverview()->briefCard()->isEditing());
    app.reset();  // before its store's fake goes
}

TEST_F(QuorvixAppTest, TheSettingsItemOpensTheOneSettingsWindow)
{
    MainWindow* window = app->openMainWindow();
    QAction* settings = window->findChild<QAction*>("settingsAction");
    settings->trigger();
    SettingsWindow* opened = app->settingsWindow();
    ASSERT_TRUE(opened);
    EXPECT_TRUE(opened->isVisible());
    EXPECT_TRUE(opened->findChild<SettingsView*>("settingsView"));
    EXPECT_TRUE(opened->findChild<RevenueSettingsView*>());
    // The second trigger must bring back the same object; a changed pointer would mean that a
    // second settings window had been built.
    settings->trigger();
    EXPECT_EQ(app->settingsWindow(), opened);
}

TEST_F(QuorvixAppTest, ACheckWithoutAFeedSaysThePackageManagerUpdatesThisBuild)
{
    MainWindow* window = app->openMainWindow();
    QAction* check = window->findChild<QAction*>("checkForUpdatesAction");
    ASSERT_TRUE(waitUntil([&] { return check->isEnabled(); }));
    check->trigger();
    QWidget* notice = nullptr;
    // The notice is a window of its own and the test has no pointer to it, so it is searched for
    // by object name among all top-level widgets. Hidden ones are passed over.
    ASSERT_TRUE(waitUntil([&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->objectName() == QStringLiteral("updateNotice") && widget->isVisible())
                notice = widget;
        }
        return notice != nullptr;
    }));
    auto* text = notice->findChild<WrapAnywhereLabel*>(QStringLiteral("updateNoticeText"));
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), QStringLiteral("This build of Quorvix is updated by your system's package manager."));
    notice->close();
}

TEST_F(QuorvixAppTest, ASaveThatFindsTheStoreDamagedIsExplainedInOneMessage)
{
    // Events of an app: the start-up reads only the newest full pull, logged without one.
    const auto event = [] {
        return std::make_unique<ActivityEvent>(ActivityType::sync, QStringLiteral("asc-1"), QStringLiteral("Synced"),
                                               QString(), ActivitySeverity::info, QDateTime::currentDateTimeUtc());
    };
    app->modelContext().insert(event());
    app->modelContext().save();
    app.reset();  // the events are now in the file itself, and not read at the next start
    app = std::make_unique<QuorvixApp>(makeModelContainer());
    MainWindow* window = app->openMainWindow();
    // Damaged only after the new program has started and opened its window, so that it is a save,
    // and not the start, that runs into the damage.
    ASSERT_TRUE(testsupport::damageTable(paths::storeFile(), QStringLiteral("ActivityEvent")));

    // Saves twice on purpose: both must throw, yet the user must be told only once, which is what
    // the count of boxes below checks.
    for (int save = 0; save < 2; ++save) {
        app->modelContext().insert(event());
        EXPECT_THROW(app->modelContext().save(), StoreError);
    }

    // Collects every visible box instead of stopping at the first, since a second message is
    // exactly the failure looked for.
    QList<QMessageBox*> shown;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == QStringLiteral("storeDamagedBox") && widget->isVisible())
            shown.append(qobject_cast<QMessageBox*>(widget));
    }
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.first()->parentWidget(), window);
    EXPECT_EQ(shown.first()->text(), QStringLiteral("Quorvix's store is damaged, so your changes can't be saved."));
    EXPECT_TRUE(shown.first()->informativeText().startsWith(
        QStringLiteral("The database reported: database disk image is malformed\n\nQuit Quorvix and start it again.")))
        << shown.first()->informativeText().toStdString();
    EXPECT_TRUE(QFileInfo::exists(paths::storeFile() + QStringLiteral(".damaged")));
    shown.first()->close();
}

// A store the start cannot read is moved aside, and a fresh one opened; the user used to find "No apps yet" with not
// a word about why, nor where their data went.
TEST_F(QuorvixAppTest, AStoreMovedAsideAtStartIsExplainedWithWhyAndWhereItWent)
{
    // One row for each reason a store is moved aside. `spoil` runs while no program is open, and
    // `aside` is the word that the moved file's name must contain, such as "newer" in
    // `Quorvix.store.newer-*`.
    const struct {
        const char* name;
        std::function<void()> spoil;
        const char* aside;    // in the name it is moved to
        const char* heading;
        const char* detail;   // %1 where the store went
    } stores[] = {
        // Not damaged: named for what it is.
        {"newer schema",
         [] {
             // One above the version this build writes is enough to count as newer. The database
             // is a temporary, so it is closed again by the end of the statement, before the
             // file's bytes are read.
             Database(paths::storeFile())
                 .exec(QStringLiteral("PRAGMA user_version = %1").arg(storeschema::kUserVersion + 1));
         },
         "newer",
         "Quorvix's store was made by a newer version of Quorvix, so this version started with a new, empty one.",
         "The newer version's store was moved, unchanged, to %1. Nothing was deleted."},
        {"corrupt",
         [] {
             // Opening for writing alone empties the file first, so nothing of the real store is
             // left: 22 characters a hundred times make 2,200 bytes with no SQLite header. An
             // ASSERT in here leaves only the lambda, not the test.
             QFile file(paths::storeFile());
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write(QByteArray("not a database at all ").repeated(100));
         },
         "corrupt", "Quorvix couldn't read its store, so it started with a new, empty one.",
         "The file is not a database.\nThe old store was moved, unchanged, to %1. Nothing was deleted."},
    };
    // The counter-check: a start on a readable store shows no banner. `isHidden` asks about the
    // banner itself, whereas `isVisible` would also be false merely because a parent was not
    // shown.
    MainWindow* plain = app->openMainWindow();
    EXPECT_TRUE(plain->storeMovedBanner()->isHidden());
    for (const auto& store : stores) {
        SCOPED_TRACE(store.name);
        app.reset();
        store.spoil();
        QFile spoiled(paths::storeFile());
        ASSERT_TRUE(spoiled.open(QIODevice::ReadOnly));
        // Kept to compare with the moved file, since the banner promises that the old store was
        // moved unchanged. Read before the next start, which puts a fresh store at this path.
        const QByteArray bytes = spoiled.readAll();
        spoiled.close();
        const auto asideFiles = [&store] {
            return QDir(paths::appSupportDir())
                .entryList({QStringLiteral("Quorvix.store.%1-*").arg(QLatin1String(store.aside))}, QDir::Files);
        };
        // Taken before the start, so that files already set aside can be subtracted afterwards and
        // the new one told apart without knowing the rest of its name.
        const QStringList before = asideFiles();

        // Accessibility and the recorder are on before the program starts, because the alert comes
        // with the opening of the window and would otherwise be missed. Both last for one turn of
        // the loop.
        const testsupport::AccessibilityOn accessibility;
        const testsupport::AccessibilityEvents reader;
        app = std::make_unique<QuorvixApp>(makeModelContainer());
        MainWindow* window = app->openMainWindow();
        StoreMovedBanner* banner = window->storeMovedBanner();
        ASSERT_TRUE(banner->isVisible());
        // Come by itself, it is said to a screen reader as an alert, with where the old store went.
        EXPECT_TRUE(waitUntil([&] {
            for (const testsupport::AccessibilityEvents::Event& event : reader.ofType(QAccessible::Alert)) {
                if (event.object == banner && event.name == banner->text() + u'\n' + banner->detail())
                    return true;
            }
            return false;
        }));
        QStringList moved = asideFiles();
        // Takes the earlier files out of the list, so what remains is what this start moved:
        // exactly one file, neither none nor two.
        for (const QString& earlier : before)
            moved.removeOne(earlier);
        ASSERT_EQ(moved.size(), 1) << moved.join(u' ').toStdString();
        const QString movedTo = QDir::toNativeSeparators(QDir(paths::appSupportDir()).absoluteFilePath(moved.first()));
        EXPECT_EQ(banner->text(), QString::fromUtf8(store.heading));
        // The banner shows the full path in the platform's own form, so the expected text puts the
        // same converted path in place of `%1`.
        EXPECT_EQ(banner->detail(), QString::fromUtf8(store.detail).arg(movedTo));
        QFile aside(movedTo);
        ASSERT_TRUE(aside.open(QIODevice::ReadOnly));
        EXPECT_EQ(aside.readAll(), bytes);

        // Said in every window until dismissed in one.
        MainWindow* second = app->openMainWindow();
        EXPECT_TRUE(second->storeMovedBanner()->isVisible());
        EXPECT_TRUE(testsupport::click(banner->findChild<QPushButton*>(QStringLiteral("storeMovedDismissButton"))));
        EXPECT_FALSE(banner->isVisible());
        EXPECT_FALSE(second->storeMovedBanner()->isVisible());
        // The dismissal also holds for windows opened later in the same run. It does not outlast
        // the program: the next turn of the loop starts it again on another spoiled store and
        // expects the banner back.
        EXPECT_TRUE(app->openMainWindow()->storeMovedBanner()->isHidden());
    }
}

} // namespace
