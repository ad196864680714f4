/*
 * Checks the main window's menus from the outside: it finds menus and actions by object name,
 * triggers them or presses their keys, and compares the notifications, signals and texts that
 * result. The fixture builds a real MainWindow and collects what the shared notification center
 * posts in a list that the tests read and clear. Two inputs steer the menus: the process-wide
 * WorkspaceRegistry, which says which screens exist, and the preferences for the active app and
 * view. A test that needs the screens registers them first and then changes a preference, because
 * that change makes the menus read the registry again.
 */
#include "app/MainWindow.h"
#include "nav/AppView.h"
#include "nav/Notifications.h"
#include "nav/ShortcutTable.h"
#include "nav/WorkspaceRegistry.h"
#include "platform/prefs/PrefKeys.h"
#include "platform/update/UpdaterController.h"
#include "support/QStringPrinter.h"
#include "support/StoreFixture.h"
#include "support/UrlCatcher.h"
#include "support/Wait.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QNetworkAccessManager>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using testsupport::waitUntil;

// One notification as the center delivered it. The object stays an invalid QVariant when the
// sender passed none, and the tests compare against that too.
struct Posted {
    QString name;
    QVariant object;
};

// Builds a fresh window and updater for each test and puts the shared registry back afterwards, so
// registrations made by one test do not reach the next. It starts without registering receivers; a
// test that wants the commands enabled calls registerEveryReceiver() itself.
class MenuTest : public testsupport::StoreTest {
protected:
    // The updater is given this object's address, so it is declared first and outlives the
    // updater.
    QNetworkAccessManager network;
    std::unique_ptr<UpdaterController> updater;
    std::unique_ptr<MainWindow> window;
    // Grows for the whole test. Code that counts the posts of one step clears it just before that
    // step.
    QList<Posted> posted;
    // Context object for the connections. The notification center is shared and outlives the
    // fixture, so destroying this object is what ends the connection to it. Members are destroyed
    // in reverse order, so it goes before the list the lambda appends to.
    QObject observer;
    WorkspaceRegistry registered;  // what the program had registered before the test

    void SetUp() override
    {
        StoreTest::SetUp();
        // Copied before the window exists and before a test can add to the shared registry, so
        // TearDown has the earlier state to return to.
        registered = WorkspaceRegistry::shared();
        updater = std::make_unique<UpdaterController>(&network, QUrl(), QStringLiteral("1.0"));
        window = std::make_unique<MainWindow>(ctx(), *updater);
        // The unique_ptr owns the window. With delete-on-close set, the test that presses Ctrl+W
        // would have the window deleted by Qt, then read isVisible() on freed memory and delete it
        // a second time in TearDown.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        QObject::connect(&Notifications::center(), &Notifications::posted, &observer,
                         [this](const QString& name, const QVariant& object) { posted.append({name, object}); });
    }
    void TearDown() override
    {
        // The window was constructed with a reference to the updater, so it has to go first. The
        // registry is restored once the window is gone, and the base class tears down last,
        // mirroring SetUp.
        window.reset();
        updater.reset();
        WorkspaceRegistry::shared() = registered;
        StoreTest::TearDown();
    }
    // Makes the screens and sheets the menu commands lead to exist, as the features that build them would.
    static void registerEveryReceiver()
    {
        // Writes to the shared registry, which TearDown restores. Menus already built do not pick
        // this up by themselves, so callers set pref::HasActiveApp afterwards.
        WorkspaceRegistry& registry = WorkspaceRegistry::shared();
        // The factories return null because the registration is what these tests need, not a
        // widget.
        for (AppView view : {AppView::overview, AppView::research})
            registry.addWorkspace(view, [](const WorkspaceContext&, QWidget*) { return nullptr; });
        for (FrameSheet sheet : {FrameSheet::activityLog, FrameSheet::compare, FrameSheet::lint, FrameSheet::snapshots,
                                 FrameSheet::bulkURLs, FrameSheet::competitors})
            registry.addSheet(sheet, [](const WorkspaceContext&, QWidget*) { return nullptr; });
        registry.addFocusTarget(WorkspaceRegistry::FocusTarget::newKeywordField);
    }
    // Searches all descendants of the window and returns null when no menu has that name, so a
    // misspelt name shows up as a null pointer here.
    QMenu* menu(const char* name) const { return window->findChild<QMenu*>(QString::fromLatin1(name)); }
    QAction* action(const QString& name) const { return window->findChild<QAction*>(name); }
    // Section titles and item texts of a menu, in order; sections as "[title]", separators as "--", a checked
    // item with "(checked) " before its text.
    static QStringList outline(QMenu* menu)
    {
        QStringList lines;
        // A section is a separator that carries text, so isSeparator() is asked first and the text
        // then decides: "Locales" becomes "[Locales]", an empty text becomes "--". Other texts are
        // taken as they are, including an ellipsis.
        for (QAction* action : menu->actions())
            lines << (action->isSeparator()
                          ? (action->text().isEmpty() ? QStringLiteral("--") : "[" + action->text() + "]")
                          : (action->isChecked() ? QStringLiteral("(checked) ") : QString()) + action->text());
        return lines;
    }
};

// Pins the order of the menus and their entries, so adding, renaming or moving an item means
// updating the lists here. The Go menu's entries are compared in the test without an active app,
// where its check mark is known.
TEST_F(MenuTest, TheMenuBarIsLaidOutAsThisDesktopsProgramsLayItOut)
{
    QStringList titles;
    // The ampersand marks the mnemonic letter and is not part of the visible title, so "&File" and
    // "File" count as the same.
    for (QAction* action : window->menuBar()->actions())
        titles << action->text().remove(u'&');
    EXPECT_EQ(titles, (QStringList{"File", "Edit", "View", "Go", "Tools", "Help"}));
    // ASSERT rather than EXPECT, since outline() dereferences the menu it is given.
    for (const char* name : {"fileMenu", "editMenu", "viewMenu", "helpMenu", "toolsMenu"})
        ASSERT_TRUE(menu(name)) << name;
    EXPECT_EQ(outline(menu("fileMenu")), (QStringList{"New Window", "Close Window", "--", "Quit"}));
    EXPECT_EQ(outline(menu("editMenu")), QStringList{"Settings…"});
    EXPECT_EQ(outline(menu("viewMenu")), QStringList{"Toggle Sidebar"});
    EXPECT_EQ(outline(menu("helpMenu")),
              (QStringList{"Getting Started", "Keyboard Shortcuts", "Command Palette", "--", "App Store Connect…",
                           "Google Play Console…", "--", "Check for Updates…", "About Quorvix"}));
    EXPECT_EQ(outline(menu("toolsMenu")),
              (QStringList{"[Locales]", "Compare locales side-by-side", "Consistency check", "Snapshots",
                           "Quick URLs across locales", "[Keywords]", "Competitors", "Country keyword scan",
                           "Keyword density across listings", "[Export]", "Export keywords as CSV…"}));
}

TEST_F(MenuTest, TheWindowCommandsAnswerTheirKeys)
{
    // Qt matches shortcuts against the active window, so the key presses below would go unanswered
    // if the window were not shown and active.
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    const struct {
        const char* action;
        QKeySequence shortcut;
        // Signal the command is expected to emit, as a member pointer that QSignalSpy can take.
        void (MainWindow::*asked)();  // none for Close Window
    } cases[] = {
        {"newWindowAction", QKeySequence("Ctrl+Shift+N"), &MainWindow::newWindowRequested},
        {"settingsAction", QKeySequence("Ctrl+,"), &MainWindow::settingsRequested},
        {"toggleSidebarAction", QKeySequence("Ctrl+Alt+S"), &MainWindow::sidebarToggleRequested},
        {"closeWindowAction", QKeySequence("Ctrl+W"), nullptr},
        {"quitAction", QKeySequence("Ctrl+Q"), &MainWindow::quitRequested},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(action(QString::fromLatin1(c.action))) << c.action;
        EXPECT_EQ(action(QString::fromLatin1(c.action))->shortcut(), c.shortcut) << c.action;
        // Close Window has its shortcut compared but is not pressed here. It stands before Quit in
        // the table, and closing the window at that point would leave Ctrl+Q without an active
        // window to answer it.
        if (!c.asked)
            continue;
        // A new spy for each row, so the count starts at zero and belongs to this key press alone.
        QSignalSpy asked(window.get(), c.asked);
        QTest::keySequence(window.get(), c.shortcut);
        EXPECT_EQ(asked.size(), 1) << c.action;
    }
    EXPECT_TRUE(posted.isEmpty());  // Ctrl+Shift+N is not New Keyword's Ctrl+N
    // Pressed last because it hides the window the earlier presses depended on.
    QTest::keySequence(window.get(), QKeySequence("Ctrl+W"));
    EXPECT_FALSE(window->isVisible());
}

TEST_F(MenuTest, WithoutAnActiveAppOnlySearchAndHelpAreEnabled)
{
    registerEveryReceiver();
    // Going through true makes the following false a real change whatever was stored before, so
    // the menus are refreshed and still end up without an active app.
    prefs().set(pref::HasActiveApp, true);  // the menus read the registry again as the selection changes
    prefs().set(pref::HasActiveApp, false);
    // Overview keeps its check mark although no app is selected; being checked and being enabled
    // are separate states.
    EXPECT_EQ(
        outline(menu("goMenu")),
        (QStringList{"[Search]", "Command Palette", "Keyboard Shortcuts", "Find App in Sidebar…", "[Workspaces]",
                     "(checked) Overview", "Markets", "Research", "Releases", "Previews", "Revenue",
                     "[This app]", "Push to App Store Connect…", "Activity Log", "New Keyword", "Edit App Brief"}));
    for (const char* name : {"commandPaletteAction", "keyboardShortcutsAction", "findAppInSidebarAction",
                             "gettingStartedAction", "appStoreConnectSiteAction", "playConsoleSiteAction"})
        EXPECT_TRUE(action(name)->isEnabled()) << name;
    // Section titles and lines are actions too, so they are let through and the enabled state is
    // asked of the real items.
    for (QAction* item : menu("toolsMenu")->actions())
        EXPECT_TRUE(item->isSeparator() || !item->isEnabled()) << item->text().toStdString();
    EXPECT_FALSE(action("marketsWorkspaceAction")->isEnabled());
    EXPECT_EQ(action("marketsWorkspaceAction")->toolTip(),
              QStringLiteral("Select an app in the sidebar first — workspaces switch per-app."));
    // With the receivers registered, a missing screen cannot be the reason these are disabled, so
    // each tooltip has to name the missing app instead.
    const std::pair<const char*, const char*> appCommands[] = {
        {"pushToASCAction", "Select an app in the sidebar first — there's nothing to push without one."},
        {"activityLogAction", "Select an app in the sidebar first — the activity log is per-app."},
        {"newKeywordAction", "Select an app in the sidebar first — keywords are per-app."},
        {"editAppBriefAction", "Select an app in the sidebar first — the brief is per-app."},
    };
    for (const auto& [name, tip] : appCommands) {
        EXPECT_FALSE(action(name)->isEnabled()) << name;
        // The tips contain a dash outside ASCII, so they are decoded as UTF-8; Latin-1 would turn
        // it into several wrong characters.
        EXPECT_EQ(action(name)->toolTip(), QString::fromUtf8(tip)) << name;
    }
}

// Changes preferences on a live window and reads the same actions again, without rebuilding the
// window or opening a menu.
TEST_F(MenuTest, FollowsTheSelectionAndWorkspaceLive)
{
    registerEveryReceiver();
    prefs().set(pref::HasActiveApp, true);
    prefs().set(pref::ActiveView, QStringLiteral("research"));
    QStringList checked;
    for (AppView view : appview::kAll) {
        // Action names are built from the view's raw value, not its title. The two can differ:
        // performanceWorkspaceAction is the entry shown as "Revenue".
        QAction* item = action(appview::rawValue(view) + "WorkspaceAction");
        EXPECT_TRUE(item->isEnabled());
        // The current workspace is marked by the menu's check column, never by characters in its text, which
        // would push its entries out of line with the other sections'.
        EXPECT_EQ(item->text(), appview::title(view));
        EXPECT_TRUE(item->isCheckable());
        if (item->isChecked())
            checked << item->text();
    }
    // Comparing the whole list proves two things at once: Research is marked, and no other
    // workspace is.
    EXPECT_EQ(checked, QStringList{"Research"});
    EXPECT_EQ(action("performanceWorkspaceAction")->toolTip(),
              QStringLiteral("Switch the selected app's workspace to Revenue (Ctrl+6)."));
    EXPECT_EQ(action("pushToASCAction")->toolTip(),
              QStringLiteral("Review and push the selected app's unpushed locale edits to the store (Ctrl+Shift+P)."));
    EXPECT_EQ(action("newKeywordAction")->toolTip(),
              QStringLiteral("Jump to Research and focus the new-keyword field (Ctrl+N) — works from any workspace."));
    EXPECT_TRUE(action("snapshotsToolAction")->isEnabled());

    // "revenue" is what the menu shows for the performance view, not its raw value, so the lookup
    // finds no workspace and falls back to Overview.
    prefs().set(pref::ActiveView, QStringLiteral("revenue"));  // not a workspace: Overview counts as current
    EXPECT_TRUE(action("overviewWorkspaceAction")->isChecked());
    EXPECT_FALSE(action("researchWorkspaceAction")->isChecked());
    // Losing the app must disable tools and workspaces alike, although their screens are still
    // registered.
    prefs().set(pref::HasActiveApp, false);
    EXPECT_FALSE(action("snapshotsToolAction")->isEnabled());
    EXPECT_FALSE(action("overviewWorkspaceAction")->isEnabled());
}

TEST_F(MenuTest, ItemsPostTheirNotificationsWithTheirShortcuts)
{
    registerEveryReceiver();
    // Both steps are needed, in this order: trigger() does nothing on a disabled QAction, and the
    // commands below are enabled by having a receiver and an active app.
    prefs().set(pref::HasActiveApp, true);
    struct Case {
        const char* action;
        QKeySequence shortcut;
        QString notification;
        // What must travel with the notification: an AppView for workspace switches, the tool's
        // name for tools, the window for push and activity log. An empty value means the command
        // must send no object.
        QVariant object;
    };
    const Case cases[] = {
        {"commandPaletteAction", QKeySequence("Ctrl+K"), notify::openCommandPalette, {}},
        {"keyboardShortcutsAction", QKeySequence("Ctrl+/"), notify::openShortcutsSheet, {}},
        {"findAppInSidebarAction", QKeySequence("Ctrl+Alt+I"), notify::focusSidebarFilter, {}},
        {"gettingStartedAction", QKeySequence("Ctrl+Shift+/"), notify::openGettingStarted, {}},
        {"marketsWorkspaceAction", QKeySequence("Ctrl+2"), notify::switchWorkspace,
         QVariant::fromValue(AppView::markets)},
        {"performanceWorkspaceAction", QKeySequence("Ctrl+6"), notify::switchWorkspace,
         QVariant::fromValue(AppView::performance)},
        // Commands for the app of this window carry the window.
        {"pushToASCAction", QKeySequence("Ctrl+Shift+P"), notify::pushToASC,
         QVariant::fromValue<QObject*>(window.get())},
        {"activityLogAction", QKeySequence("Ctrl+Shift+L"), notify::openActivityLog,
         QVariant::fromValue<QObject*>(window.get())},
        {"newKeywordAction", QKeySequence("Ctrl+N"), notify::focusNewKeywordField, {}},
        {"editAppBriefAction", QKeySequence("Ctrl+Shift+B"), notify::editAppBrief, {}},
        {"compareLocalesToolAction", QKeySequence(), notify::runAppTool, QStringLiteral("compareLocales")},
        {"exportKeywordsCSVToolAction", QKeySequence(), notify::runAppTool, QStringLiteral("exportKeywordsCSV")},
    };
    for (const Case& c : cases) {
        // Leaves the list empty for each row, so the size of 1 below also rules out a command that
        // posts twice.
        posted.clear();
        QAction* item = action(QString::fromLatin1(c.action));
        ASSERT_TRUE(item) << c.action;
        EXPECT_EQ(item->shortcut(), c.shortcut) << c.action;
        // Triggers the action directly instead of pressing its key, which needs no active window
        // and also covers the tools that have no shortcut.
        item->trigger();
        // Stops the test here when nothing was posted, because the next lines index the first
        // entry.
        ASSERT_EQ(posted.size(), 1) << c.action;
        EXPECT_EQ(posted[0].name, c.notification) << c.action;
        EXPECT_EQ(posted[0].object, c.object) << c.action;
    }
}

TEST_F(MenuTest, ACommandWhoseScreenIsNotThereYetIsDisabledAndSaysSo)
{
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // An app is active and the receivers are deliberately left unregistered, so the missing screen
    // is the one reason left for a command to be disabled.
    prefs().set(pref::HasActiveApp, true);
    const struct {
        const char* action;
        // Expected tip, built from the item's text without its ellipsis: "Export keywords as CSV…"
        // gives "Export keywords as CSV is not available yet."
        const char* toolTip;
        QKeySequence shortcut;  // none for the tools
    } seams[] = {
        {"activityLogAction", "Activity Log is not available yet.", QKeySequence("Ctrl+Shift+L")},
        {"newKeywordAction", "New Keyword is not available yet.", QKeySequence("Ctrl+N")},
        {"editAppBriefAction", "Edit App Brief is not available yet.", QKeySequence("Ctrl+Shift+B")},
        {"compareLocalesToolAction", "Compare locales side-by-side is not available yet.", {}},
        {"consistencyCheckToolAction", "Consistency check is not available yet.", {}},
        {"snapshotsToolAction", "Snapshots is not available yet.", {}},
        {"quickURLsToolAction", "Quick URLs across locales is not available yet.", {}},
        {"competitorsToolAction", "Competitors is not available yet.", {}},
        {"keywordCountryScanToolAction", "Country keyword scan is not available yet.", {}},
        {"keywordDensityToolAction", "Keyword density across listings is not available yet.", {}},
        {"exportKeywordsCSVToolAction", "Export keywords as CSV is not available yet.", {}},
    };
    for (const auto& seam : seams) {
        QAction* item = action(QString::fromLatin1(seam.action));
        ASSERT_TRUE(item) << seam.action;
        EXPECT_FALSE(item->isEnabled()) << seam.action;
        EXPECT_EQ(item->toolTip(), QString::fromUtf8(seam.toolTip)) << seam.action;
        // Neither its key nor the menu item does anything.
        posted.clear();
        // Tools have no key to press, so for them the trigger below is the whole check.
        if (!seam.shortcut.isEmpty())
            QTest::keySequence(window.get(), seam.shortcut);
        item->trigger();
        EXPECT_TRUE(posted.isEmpty()) << seam.action;
    }
    // The push has its screen: it stays as it was.
    EXPECT_TRUE(action("pushToASCAction")->isEnabled());
    // Also a control for the loop above: a key press does reach this window and post, so the
    // silence of the disabled commands comes from their state and not from lost key events.
    posted.clear();
    QTest::keySequence(window.get(), QKeySequence("Ctrl+Shift+P"));
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(posted[0].name, notify::pushToASC);
}

TEST_F(MenuTest, OneKeyPressPostsOnceThoughTwoMenusShowTheShortcut)
{
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QMenu* help = menu("helpMenu");
    // contains() compares pointers, so these two lines show that both menus hold the very same
    // QAction. Two separate actions with one shortcut would be ambiguous to Qt, and neither would
    // be triggered.
    EXPECT_TRUE(help->actions().contains(action("commandPaletteAction")));
    EXPECT_TRUE(menu("goMenu")->actions().contains(action("commandPaletteAction")));
    QTest::keyClick(window.get(), Qt::Key_K, Qt::ControlModifier);
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(posted[0].name, notify::openCommandPalette);
    // The window answered with the palette, which holds the keys until it closes.
    ASSERT_TRUE(waitUntil([] { return QApplication::activeModalWidget() != nullptr; }));
    // While the modal palette is open it blocks input to the window, and the Ctrl+2 presses below
    // would prove nothing.
    QApplication::activeModalWidget()->close();

    posted.clear();
    QTest::keyClick(window.get(), Qt::Key_2, Qt::ControlModifier);  // no active app: disabled
    EXPECT_TRUE(posted.isEmpty());
    prefs().set(pref::HasActiveApp, true);
    // The same key as before with one preference changed, so the difference in outcome comes from
    // the active app.
    QTest::keyClick(window.get(), Qt::Key_2, Qt::ControlModifier);
    ASSERT_EQ(posted.size(), 1);
    EXPECT_EQ(notify::objectAs<AppView>(posted[0].object), AppView::markets);
}

// Desktops keep most Super (Meta) combinations, and these, for themselves: a program's binding would never fire.
TEST_F(MenuTest, EveryShortcutIsOneCommandsAndNoneIsMetaOrADesktopsKey)
{
    QList<QKeySequence> desktops{QKeySequence("Ctrl+Esc"), QKeySequence("Ctrl+Shift+Esc")};
    for (const char* key : {"T", "L", "D", "F", "A", "K", "Del", "Backspace", "Esc", "Tab", "Up", "Down", "Left",
                            "Right", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"})
        desktops << QKeySequence(QStringLiteral("Ctrl+Alt+") + QLatin1String(key));
    // Maps each shortcut to the action that claimed it first, so a clash can be reported with both
    // names.
    QHash<QKeySequence, QString> taken;
    int bound = 0;
    // Walks the objects the window owns, not the menus' entries, so an action shown in two menus
    // is visited once and does not clash with itself.
    for (QAction* item : window->findChildren<QAction*>()) {
        for (const QKeySequence& shortcut : item->shortcuts()) {
            const std::string name = item->objectName().toStdString();
            ++bound;
            EXPECT_FALSE(shortcut[0].keyboardModifiers() & Qt::MetaModifier) << name;
            EXPECT_FALSE(desktops.contains(shortcut)) << name << ": " << shortcut.toString().toStdString();
            EXPECT_FALSE(taken.contains(shortcut)) << name << " and " << taken.value(shortcut).toStdString();
            taken.insert(shortcut, item->objectName());
        }
    }
    // If no action were found, the loop would check nothing and still pass; the lower bound turns
    // that into a failure.
    EXPECT_GT(bound, 15);  // the walk saw the menus
}

// The shortcut sheet tells the truth about the menus: every menu shortcut is on it, and every key of it that a menu
// binds runs the command the sheet names. The keys no menu binds are the views' own, which their tests press.
TEST_F(MenuTest, TheShortcutSheetListsEveryMenuShortcutUnderItsCommand)
{
    // Commands the sheet words differently from the menu on purpose, by action name. Others must
    // match their menu text, so a new deliberate difference belongs here.
    const QHash<QString, QString> sheetWordsFor{{"pushToASCAction", "Review & push"}};
    // Sheet titles, not keys, that may stand without a menu shortcut behind them.
    const QStringList boundByViews{"Refresh", "Close a sheet or dialog", "Move selection", "Pick highlighted result",
                                   "Multi-select", "Range-select", "Delete selected keywords"};
    QHash<QString, QString> sheet;  // the caps joined with spaces → the item's title
    for (const shortcuttable::Group& group : shortcuttable::allGroups()) {
        for (const shortcuttable::Item& item : group.items)
            sheet.insert(item.keys.join(u' '), item.title);
    }
    QSet<QString> bound;
    for (QAction* item : window->findChildren<QAction*>()) {
        for (const QKeySequence& shortcut : item->shortcuts()) {
            // caps() spells the menu's shortcut in the sheet's own form, so the joined strings can
            // serve as the lookup key on both sides.
            const QString keys = shortcuttable::caps(shortcut).join(u' ');
            const std::string name = item->objectName().toStdString() + " (" + keys.toStdString() + ")";
            bound.insert(keys);
            ASSERT_TRUE(sheet.contains(keys)) << name;
            // Takes the menu text without mnemonic marks and the ellipsis (U+2026), and case is
            // ignored in the comparison: "Find App in Sidebar…" is compared as "find app in
            // sidebar".
            const QString said = sheetWordsFor.value(item->objectName(),
                                                     QString(item->text()).remove(u'&').remove(QChar(0x2026)));
            EXPECT_EQ(sheet.value(keys).toLower(), said.toLower()) << name;
        }
    }
    // The opposite direction: a sheet entry whose keys no action claimed must be one of the views'
    // own, so a shortcut removed from a menu but left on the sheet fails here.
    for (auto it = sheet.cbegin(); it != sheet.cend(); ++it) {
        if (!bound.contains(it.key())) {
            EXPECT_TRUE(boundByViews.contains(it.value())) << it.value().toStdString() << ": " << it.key().toStdString();
        }
    }
}

TEST_F(MenuTest, HelpLinksOpenTheStoreSitesInTheBrowser)
{
    // Has to exist before the triggers, since it records the addresses the two commands open.
    apptest::UrlCatcher browser;
    action("appStoreConnectSiteAction")->trigger();
    action("playConsoleSiteAction")->trigger();
    ASSERT_EQ(browser.opened.size(), 2);
    // Compares the host alone, so the path of a link can change without touching this test.
    EXPECT_EQ(browser.opened[0].host(), QStringLiteral("appstoreconnect.apple.com"));
    EXPECT_EQ(browser.opened[1].host(), QStringLiteral("play.google.com"));
}

TEST_F(MenuTest, CheckForUpdatesFollowsTheUpdater)
{
    QAction* item = action("checkForUpdatesAction");
    // Read before waiting, because the wait below gives the updater time to report and enable the
    // item.
    EXPECT_FALSE(item->isEnabled());  // before the updater reports
    ASSERT_TRUE(waitUntil([&] { return item->isEnabled(); }));
    // Empty until the check finishes, which lets the wait tell "no answer yet" from whatever
    // answer arrives.
    std::optional<update::CheckResult> result;
    QList<bool> enabledStates;
    QObject::connect(updater.get(), &UpdaterController::checkFinished, &observer,
                     [&result](const update::CheckResult& r) { result = r; });
    // Connected after the item was first enabled, so that change is not recorded and the list
    // holds just what the check causes.
    QObject::connect(item, &QAction::enabledChanged, &observer,
                     [&enabledStates](bool enabled) { enabledStates.append(enabled); });
    item->trigger();
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    // The wait ends as soon as the result is in, so the item must be enabled again by the time
    // checkFinished is handled, not at some later moment.
    EXPECT_EQ(enabledStates, (QList<bool>{false, true}));  // disabled while the check ran
    EXPECT_TRUE(std::holds_alternative<update::ManagedBySystem>(*result));
    EXPECT_TRUE(item->isEnabled());
}

} // namespace
