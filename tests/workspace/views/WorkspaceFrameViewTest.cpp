/*
 * Drives a workspace frame inside a real top-level widget and checks what a person would see,
 * click or hear from it: toolbar and switcher forms, menus, chips, banners, sheets and screen
 * reader alerts. The fixture inserts app records into the model context and opens windows on them.
 * A test then edits the records, moves the navigation model, calls the controller or posts a
 * command, and waits for the widgets to follow. The windows of one test share one navigation model
 * and one registry, so extra workspaces and sheets are registered before a window opens. Store
 * failures come from leaving out the credentials, from a fake store that was never told of the
 * app, or from an error reply queued in it. Teardown lets running work end before the windows go.
 */
#include "workspace/views/WorkspaceFrameView.h"

#include "model/Query.h"
#include "model/records/AppRecord.h"
#include "model/records/ListingField.h"
#include "model/records/Localization.h"
#include "nav/AppNavigationModel.h"
#include "nav/Notifications.h"
#include "nav/WorkspaceRegistry.h"
#include "nav/holders/PushHolder.h"
#include "nav/holders/SyncHolder.h"
#include "sync/PushCheck.h"
#include "sync/pull/SyncService.h"
#include "support/AccessibilityEvents.h"
#include "support/AllSaid.h"
#include "support/Click.h"
#include "support/FakeStoresTest.h"
#include "support/Wait.h"
#include "support/WindowWalk.h"
#include "ui/content/ContentLoadingPlaceholder.h"
#include "ui/content/DeferredContent.h"
#include "ui/content/SheetPresenter.h"
#include "ui/widgets/Banner.h"
#include "workspace/views/CreateVersionSheet.h"
#include "workspace/views/FailureBanner.h"
#include "workspace/views/FrameHeader.h"
#include "workspace/views/FrameToolbar.h"
#include "workspace/views/PlatformCapabilitiesSheet.h"
#include "workspace/views/PushBarView.h"
#include "workspace/views/VersionPicker.h"
#include "workspace/views/VersionsPopover.h"
#include "workspace/views/WorkspaceFrameController.h"
#include "workspace/views/WorkspaceSwitcher.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDateTime>
#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRect>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <array>
#include <functional>
namespace {

using testsupport::waitUntil;

// The record and the fake Google Play have to agree on this id. A test that does not add it to the
// fake gets a pull that fails.
const QString kPackage = QStringLiteral("com.example.garden");

// A window of the frame's own: the frame, its sheet presenter and a registry of the test's.
struct Window {
    // The presenter is built on the address of widget, which works because widget is declared
    // first and so already exists. Keep the members in this order.
    Window(ModelContext& context, AppNavigationModel& nav, const WorkspaceRegistry& registry, int width)
        : sheets(&widget)
    {
        // The frame is a child of widget, which deletes it. Members are destroyed in reverse
        // order, so the presenter is gone before the frame, and nothing in the frame's destructor
        // may use it.
        frame = new WorkspaceFrameView(context, nav, sheets, registry, &widget);
        auto* layout = new QVBoxLayout(&widget);
        // Without margins the frame fills the window exactly, which the long failure test needs
        // when it compares the frame's height with the height it gave the window.
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(frame);
        widget.resize(width, 700);
    }
    WorkspaceFrameController& controller() const { return frame->controller(); }

    QWidget widget;
    SheetPresenter sheets;
    // Owned by widget through the Qt parent, so it is valid for as long as the Window and must not
    // be deleted by hand.
    WorkspaceFrameView* frame;
};

// Gives each test the model context and fake stores of its base, and adds windows, records and
// widget lookups.
class WorkspaceFrameViewTest : public testsupport::FakeStoresTest {
protected:
    // Waits until no controller is busy and the shared network is idle, then drops the windows,
    // and only then tears the base down. The waits are EXPECT checks, so a timeout is reported and
    // the clean-up still runs to its end.
    void TearDown() override
    {
        for (const auto& window : windows) {
            EXPECT_TRUE(waitUntil([&] { return !window->controller().isBusy(); }));
        }
        EXPECT_TRUE(waitUntil(sharedNetworkIdle));
        // The frames were built with the base fixture's model context, so they have to go before
        // the base is torn down.
        windows.clear();
        FakeStoresTest::TearDown();
    }

    // Shows a new window on the app and keeps it in windows. The default width of 1280 gives the
    // wide toolbar; 600 gives the compact one. The reference stays valid until the window is
    // popped or the list is cleared.
    Window& open(AppRecord* app, int width = 1280)
    {
        windows.push_back(std::make_unique<Window>(ctx(), nav, registry, width));
        Window& window = *windows.back();
        // The app is set before the window is shown, so the frame is never exposed without one.
        window.frame->setApp(app);
        window.widget.show();
        // EXPECT rather than ASSERT: a fatal check returns without a value, which does not compile
        // in a function that returns a reference.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window.widget));
        return window;
    }

    // Makes the App Store record under a fixed id, so a test makes it once and opens several
    // windows on it if it needs them. With a version state the record also gets version string
    // 2.0; without one, both stay unset.
    AppRecord* ascApp(const QStringList& locales, const std::optional<QString>& versionState = std::nullopt)
    {
        // Ownership passes to the context with the unique_ptr. The tests keep a plain pointer and
        // must not delete it.
        AppRecord* app = ctx().insert(std::make_unique<AppRecord>(
            QStringLiteral("asc-atlas"), QStringLiteral("com.example.atlas"), QStringLiteral("Atlas"),
            QStringLiteral("en-US"), std::nullopt, std::nullopt, Storefront::appStore, std::nullopt,
            QDateTime::currentDateTimeUtc()));
        app->setEditableVersionState(versionState);
        if (versionState)
            app->setEditableVersionString(QStringLiteral("2.0"));
        addLocales(app, locales);
        return app;
    }
    // The Google Play counterpart: the package serves as its id too, and it has no version state,
    // so the header shows no version chip for it.
    AppRecord* playApp(const QStringList& locales)
    {
        AppRecord* app = ctx().insert(std::make_unique<AppRecord>(
            kPackage, kPackage, QStringLiteral("Garden"), QStringLiteral("en-US"), std::nullopt, std::nullopt,
            Storefront::playStore, kPackage, QDateTime::currentDateTimeUtc()));
        addLocales(app, locales);
        return app;
    }
    // Adds one localization per code, with the title made from the code: en-US gets "Title en-US".
    // An empty list leaves the app without locales, which two tests use to reach the placeholder
    // panels.
    void addLocales(AppRecord* app, const QStringList& locales)
    {
        for (const QString& code : locales) {
            auto* loc = ctx().insert(std::make_unique<Localization>(
                code, "Title " + code, QString(), QString(), "About", QString(), QString(), std::nullopt,
                std::nullopt, QDateTime::currentDateTimeUtc()));
            loc->setApp(app);
            loc->setShortDescription(QStringLiteral("Short"));
            loc->setFullDescription(QStringLiteral("Full"));
            // The baselines repeat the two texts set just above, so those fields do not differ
            // from them. The push bar test relies on a new locale having nothing to push until it
            // is edited.
            loc->setBaseline(ListingField::shortDescription, QStringLiteral("Short"));
            loc->setBaseline(ListingField::fullDescription, QStringLiteral("Full"));
        }
    }

    // Searches all of the frame's descendants, hidden ones included, and returns null when none
    // has the name and type. For a control that both toolbar forms carry, use tool instead, since
    // this may find the one that is not shown.
    template <typename T = QWidget>
    static T* child(const Window& window, const char* name)
    {
        return window.frame->findChild<T*>(QString::fromLatin1(name));
    }
    // The toolbar form shown, and a control of it.
    static FrameToolbar* toolbar(const Window& window) { return window.frame->header()->toolbar(); }
    // Searches only the toolbar form shown at the moment of the call. After a resize that swaps
    // the forms, ask again instead of keeping the pointer.
    template <typename T = QWidget>
    static T* tool(const Window& window, const char* name)
    {
        return toolbar(window)->findChild<T*>(QString::fromLatin1(name));
    }
    // False both for a widget that was never made and for one that is hidden itself or through an
    // ancestor, so a negative check accepts either.
    static bool shownInFrame(const QWidget* widget) { return widget && widget->isVisible(); }

    // Shared by the windows of a test. It and the registry are declared before windows, so they
    // outlive the frames that refer to them.
    AppNavigationModel nav;
    WorkspaceRegistry registry;
    // Held by pointer, so that a reference returned by open survives the growth of the vector when
    // a second window is opened.
    std::vector<std::unique_ptr<Window>> windows;
};

// Opens one window for each width and drops it before the next. A case names the toolbar form
// expected and the switcher form as an index: width 600 expects compactToolbar and form 1, which
// is iconSwitcher in the forms array below.
TEST_F(WorkspaceFrameViewTest, ToolbarAndSwitcherFollowTheWindowWidth)
{
    AppRecord* atlas = ascApp({QStringLiteral("en-US")});
    nav.setActiveView(AppView::markets);
    const struct {
        int width;
        const char* toolbar;
        int switcher;  // 0 labelled, 1 symbols, 2 menu
    } cases[] = {
        {1280, "wideToolbar", 0},
        {600, "compactToolbar", 1},
        {200, "compactToolbar", 1},  // as narrow as the frame goes
    };
    for (const auto& c : cases) {
        Window& window = open(atlas, c.width);
        // The comparison is by text, not by pointer, since one side is a QString. It is waited for
        // because the form may settle only after the window has been laid out.
        ASSERT_TRUE(waitUntil([&] { return toolbar(window)->objectName() == c.toolbar; })) << c.width;
        EXPECT_EQ(window.frame->header()->switcher()->currentForm(), c.switcher) << c.width;
        const bool compact = toolbar(window)->isCompact();

        // Only the shown Refresh button answers Ctrl+R, whatever its form.
        int withShortcut = 0;
        // Both toolbar forms can hold a button of this name, and findChildren returns hidden ones
        // too. Exactly one may carry the shortcut: Qt treats one key sequence on two active
        // widgets of a window as ambiguous and clicks neither.
        for (QPushButton* refresh : window.frame->findChildren<QPushButton*>("refreshButton")) {
            if (!refresh->shortcut().isEmpty()) {
                ++withShortcut;
                EXPECT_TRUE(refresh->isVisible());
                EXPECT_EQ(refresh->shortcut(), QKeySequence(QStringLiteral("Ctrl+R")));
            }
        }
        EXPECT_EQ(withShortcut, 1) << c.width;

        auto* refresh = tool<QPushButton>(window, "refreshButton");
        EXPECT_EQ(refresh->text(), compact ? "" : "Refresh");
        // The compact button has no text, so its short tooltip names the action. The accessible
        // name is the same in both forms, and a screen reader user hears no difference.
        EXPECT_EQ(refresh->toolTip(), compact ? "Refresh from App Store Connect (Ctrl+R)"
                                              : "Pull the latest apps, versions, and localizations from App Store "
                                                "Connect (Ctrl+R)");
        EXPECT_EQ(refresh->accessibleName(), "Refresh from App Store Connect");
        auto* activity = tool<QPushButton>(window, "activityButton");
        // The activity log sheet is not there yet, and the button says so.
        EXPECT_EQ(activity->toolTip(), "Activity log is not available yet.");
        EXPECT_EQ(activity->accessibleName(), "Activity log");
        EXPECT_FALSE(activity->isEnabled());
        EXPECT_EQ(tool<QPushButton>(window, "toolsButton")->accessibleName(), "App tools menu");

        const QString accessible = QStringLiteral("Workspace. Currently: Markets.");
        const char* forms[] = {"labelledSwitcher", "iconSwitcher", "menuSwitcher"};
        // Only the form in use is looked up, by its index: form 0 gives labelledSwitcher.
        EXPECT_EQ(child(window, forms[c.switcher])->accessibleName(), accessible);
        windows.pop_back();
    }
}

// Switches the workspace through two different switcher forms, and checks that each writes the
// navigation model and that the header's texts follow the model, not the control clicked.
TEST_F(WorkspaceFrameViewTest, EverySwitcherFormWritesTheWorkspace)
{
    Window& window = open(ascApp({QStringLiteral("en-US")}));
    // The frame keeps its switcher row wider than the symbol-only tabs need; a row narrower than that offers
    // the menu button.
    WorkspaceSwitcher row(window.controller());
    // A switcher of its own without a parent, 200 wide, to reach the menu form. It shares the
    // window's controller and, being a local object, is destroyed before the fixture drops that
    // window.
    row.resize(200, 40);
    row.show();
    ASSERT_EQ(row.currentForm(), 2);
    auto* menu = row.findChild<QPushButton*>("menuSwitcher");
    EXPECT_EQ(menu->toolTip(), "Switch workspace — What to do next — prioritized actions and at-a-glance signals");
    EXPECT_EQ(menu->menu()->actions().size(), 6);  // all six, the current one too
    menu->menu()->findChild<QAction*>("performanceMenuItem")->trigger();
    EXPECT_EQ(nav.activeView(), AppView::performance);
    // The label is the workspace's title, which need not match the enumerator: performance is
    // shown as Revenue.
    EXPECT_EQ(menu->text(), "Revenue");
    EXPECT_EQ(menu->accessibleName(), "Workspace. Currently: Revenue.");
    // The Revenue workspace has its own refresh: no refresh control here.
    EXPECT_FALSE(shownInFrame(tool(window, "refreshButton")));
    EXPECT_FALSE(shownInFrame(tool(window, "refreshProgress")));

    ASSERT_TRUE(testsupport::click(child<QToolButton>(window, "researchSegment")));  // a hidden form, same model
    EXPECT_EQ(nav.activeView(), AppView::research);
    EXPECT_EQ(child<QLabel>(window, "workspaceDescriptionLabel")->text(),
              "Keyword tracking — ranks, opportunities, and AI-driven discovery");
    // The accessible name is the description followed by the shortcut, so a screen reader hears
    // both at once. The visible label above carries the description alone.
    EXPECT_EQ(child(window, "workspaceDescription")->accessibleName(),
              "Keyword tracking — ranks, opportunities, and AI-driven discovery. Shortcut Ctrl+3.");
    EXPECT_EQ(child(window, "shortcutKeyCap")->toolTip(),
              "Press Ctrl+3 to switch back to this workspace from anywhere.");
}

// Compares the whole menu of an App Store app in a wide window with that of a Google Play app in a
// narrow one. The second lacks Competitors and Quick URLs, and as both store and width differ, the
// list alone does not tell which of the two removes them.
TEST_F(WorkspaceFrameViewTest, TheToolsMenuPerStore)
{
    // Turns a menu into text, so that one comparison covers order, grouping and enabled state. A
    // separator becomes "--", and a disabled Snapshots becomes "Snapshots (off)".
    const auto outline = [](QMenu* menu) {
        QStringList lines;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator())
                lines << QStringLiteral("--");
            else
                lines << action->text() + (action->isEnabled() ? QString() : QStringLiteral(" (off)"));
        }
        return lines;
    };
    Window& atlas = open(ascApp({QStringLiteral("en-US")}));
    QMenu* menu = tool<QPushButton>(atlas, "toolsButton")->menu();
    // The signal is sent by hand so that whatever the menu prepares before it opens is done,
    // without a popup on the screen that would then have to be closed.
    emit menu->aboutToShow();
    EXPECT_EQ(outline(menu), (QStringList{"Compare locales side-by-side (off)", "Consistency check (off)", "--",
                                          "Competitors (off)", "--", "Quick URLs across locales (off)", "--",
                                          "Snapshots (off)", "--", "iOS vs Android — what differs…"}));
    // A tool that is not there yet says so, in both forms of the menu.
    const std::pair<const char*, const char*> seams[] = {
        {"compareToolItem", "Compare locales side-by-side is not available yet."},
        {"lintToolItem", "Consistency check is not available yet."},
        {"competitorsToolItem", "Competitors is not available yet."},
        {"bulkURLsToolItem", "Quick URLs across locales is not available yet."},
        {"snapshotsToolItem", "Snapshots is not available yet."},
    };
    for (const auto& [name, tip] : seams)
        EXPECT_EQ(menu->findChild<QAction*>(name)->toolTip(), QString::fromUtf8(tip)) << name;

    // At 520 wide the window gets the compact toolbar, and tool finds the menu button of that
    // form.
    Window& garden = open(playApp({QStringLiteral("en-US")}), 520);
    QMenu* compact = tool<QPushButton>(garden, "toolsButton")->menu();
    emit compact->aboutToShow();
    EXPECT_EQ(outline(compact), (QStringList{"Compare locales side-by-side (off)", "Consistency check (off)", "--",
                                             "Snapshots (off)", "--", "iOS vs Android — what differs…"}));
    EXPECT_EQ(compact->findChild<QAction*>("snapshotsToolItem")->toolTip(), "Snapshots is not available yet.");
    // In the compact menu the matrix carries no tooltip of its own.
    QAction* matrix = compact->findChild<QAction*>("platformCapabilitiesToolItem");
    // A QAction without a tooltip of its own reports one derived from its text, so equality here
    // means that none was set.
    EXPECT_EQ(matrix->toolTip(), matrix->text());
    matrix->trigger();
    // The cast gives null when no sheet is open and when another kind is, so the one check below
    // covers both.
    auto* sheet = qobject_cast<PlatformCapabilitiesSheet*>(garden.sheets.current());
    ASSERT_TRUE(sheet);
    // The matrix opens on the store of the app in the frame, not on a fixed one.
    EXPECT_EQ(sheet->currentStorefront(), Storefront::playStore);
    sheet->reject();
}

// Goes through the header's chips for a Google Play app, then for an App Store app whose version
// is locked and later becomes editable.
TEST_F(WorkspaceFrameViewTest, TheHeaderNamesTheStoreTheBundleIdAndTheVersion)
{
    Window& garden = open(playApp({QStringLiteral("en-US")}));
    auto* store = child<QAbstractButton>(garden, "storeChip");
    EXPECT_EQ(store->toolTip(), "Google Play app — 16 features differ from the other store. Click to see the matrix.");
    EXPECT_EQ(store->accessibleName(), "Google Play app. Open iOS vs Android capability matrix.");
    EXPECT_FALSE(shownInFrame(child(garden, "versionChip")));
    auto* copy = child<QToolButton>(garden, "copyBundleIdButton");
    EXPECT_EQ(copy->accessibleName(), "Copy bundle id");
    ASSERT_TRUE(testsupport::click(copy));
    // Read right after the click, with no wait: the button has to change its text and accessible
    // name at once.
    EXPECT_EQ(copy->text(), "Copied");
    EXPECT_EQ(copy->accessibleName(), "Bundle id copied to clipboard");
    // From here on garden, store and copy point to destroyed objects and must not be used.
    windows.clear();

    AppRecord* atlas = ascApp({QStringLiteral("en-US")}, QStringLiteral("READY_FOR_SALE"));
    // ascApp sets version 2.0 whenever it is given a state. Clearing it is the way to reach the
    // dash in the label and "unknown" in the accessible name.
    atlas->setEditableVersionString(std::nullopt);
    Window& window = open(atlas);
    EXPECT_EQ(child<QAbstractButton>(window, "storeChip")->accessibleName(),
              "App Store app. Open iOS vs Android capability matrix.");
    auto* chip = child<QAbstractButton>(window, "versionChip");
    EXPECT_EQ(child<QLabel>(window, "versionLabel")->text(), "—");
    EXPECT_EQ(chip->accessibleName(), "App Store version: unknown · Live on the App Store. Click to change version.");
    EXPECT_EQ(chip->toolTip(), "Version can't accept metadata edits — open Releases to create a new one");
    auto* lock = child<QAbstractButton>(window, "versionLockButton");
    ASSERT_TRUE(shownInFrame(lock));
    EXPECT_EQ(lock->accessibleName(), "Version locked. Open Releases to resolve.");
    ASSERT_TRUE(testsupport::click(lock));
    // The lock sits with the version chip but has an action of its own: it leads to Releases and
    // must not open the version menu as well.
    EXPECT_EQ(nav.activeView(), AppView::releases);
    EXPECT_FALSE(window.controller().versions().isMenuShown());

    // An editable version: no lock, the raw state in the tooltip.
    atlas->setEditableVersionState(QStringLiteral("PREPARE_FOR_SUBMISSION"));
    // Only the record was changed, and the window has to notice that without another setApp.
    ASSERT_TRUE(waitUntil([&] { return !lock->isVisible(); }));
    EXPECT_EQ(chip->toolTip(), "Change the App Store version being edited (raw ASC state: PREPARE_FOR_SUBMISSION)");
}

// The name is the store's text: one that ends inside a right-to-left override is held in an isolate of its own.
TEST_F(WorkspaceFrameViewTest, TheHeaderShowsTheAppsNameIsolated)
{
    AppRecord* atlas = ascApp({QStringLiteral("en-US")});
    // U+202E opens a right-to-left override that the name never closes. Shown bare, it would
    // reverse the text that follows it on the line.
    atlas->setName(QStringLiteral("\u202EAtlas"));
    Window& window = open(atlas);
    // U+2068 opens an isolate and U+2069 closes it. Closing the isolate also ends the override
    // left open inside it, so the name's direction stays within the name.
    EXPECT_EQ(child<QLabel>(window, "appNameLabel")->text(), QStringLiteral("\u2068\u202EAtlas\u2069"));
}

// Takes the push bar from up to date, through one pending locale, to a finished push against the
// fake Google Play.
TEST_F(WorkspaceFrameViewTest, ThePushBarByState)
{
    storePlayCredentials();
    // The listing repeats the texts that addLocales gives en-US, so a pull made by the frame finds
    // no difference and leaves nothing to push.
    google.addApp(kPackage, {fake::FakeGoogle::listing(QStringLiteral("en-US"), QStringLiteral("Title en-US"),
                                                       QStringLiteral("Short"), QStringLiteral("Full"))});
    AppRecord* garden = playApp({QStringLiteral("en-US")});
    Window& window = open(garden);
    auto* bar = toolbar(window)->findChild<PushBarView*>();
    EXPECT_EQ(bar->shown().kind, pushbar::State::Kind::upToDate);
    EXPECT_EQ(bar->shown().toolTip, "Every locale matches Google Play — nothing pending to push.");

    // One field of one locale now differs from what the store holds, hence "Push 1 locale".
    garden->localizations()[0]->setTitle(QStringLiteral("New title"));
    auto* push = toolbar(window)->findChild<QPushButton*>("pushButton");
    ASSERT_TRUE(waitUntil([&] { return push->isVisible(); }));
    EXPECT_EQ(push->text(), "Push 1 locale");
    EXPECT_EQ(push->toolTip(), "Push 1 locale with unpushed changes to Google Play");
    ASSERT_TRUE(testsupport::click(push));
    // The push runs asynchronously, so its result is waited for before the texts and the commit
    // count are read.
    ASSERT_TRUE(waitUntil([&] { return bar->shown().kind == pushbar::State::Kind::succeeded; }));
    EXPECT_EQ(bar->shown().text, "Pushed 1 locale");
    EXPECT_EQ(bar->shown().toolTip, "Sent 1 locale's changes to Google Play.");
    // The fake counts commits, so a push sent twice would show here as 2 even though the bar
    // looked the same.
    EXPECT_EQ(google.commits(), 1);
}

TEST_F(WorkspaceFrameViewTest, AnAppStorePushWaitsForTheReviewOrANewVersion)
{
    // READY_FOR_SALE is a state that takes no edits. With two locales changed, the toolbar offers
    // a new version in place of a push.
    AppRecord* atlas = ascApp({QStringLiteral("en-US"), QStringLiteral("de-DE")}, QStringLiteral("READY_FOR_SALE"));
    atlas->localizations()[0]->setTitle(QStringLiteral("New"));
    atlas->localizations()[1]->setTitle(QStringLiteral("Neu"));
    Window& window = open(atlas);
    auto* locked = tool<QPushButton>(window, "createVersionToPushButton");
    ASSERT_TRUE(waitUntil([&] { return locked->isVisible(); }));
    EXPECT_EQ(locked->text(), "Create new version to push");
    // Only the end of the tooltip is compared, as that is where the count stands: 2, for the two
    // edited titles.
    EXPECT_TRUE(locked->toolTip().endsWith("push your 2 unpushed locale changes."));
    EXPECT_EQ(locked->accessibleName(), "Create a new version to unlock pushing");

    // Without stored keys the store cannot be asked: the sheet and the frame say why, the sheet stays open.
    ASSERT_TRUE(testsupport::click(locked));
    auto* sheet = qobject_cast<CreateVersionSheet*>(window.sheets.current());
    ASSERT_TRUE(sheet);
    auto* field = sheet->findChild<QLineEdit*>("versionField");
    // The spaces around the number are deliberate: the attempt still has to end in the credentials
    // message and not in a complaint about the text.
    field->setText(QStringLiteral(" 2.1 "));
    ASSERT_TRUE(testsupport::click(sheet->findChild<QPushButton*>("createButton")));
    // This also holds if creation never began. The error compared below is what shows that the
    // attempt was made and failed.
    ASSERT_TRUE(waitUntil([&] { return !sheet->isCreating(); }));
    const QString why = "Couldn't create version: App Store Connect credentials missing. Add them in Settings.";
    EXPECT_EQ(sheet->error(), why);
    EXPECT_TRUE(sheet->isVisible());
    EXPECT_TRUE(shownInFrame(child(window, "createVersionBanner")));
    EXPECT_EQ(child<Banner>(window, "createVersionBanner")->text(), why);
    sheet->reject();

    // An editable version goes through the review, which is not there yet: its button says so.
    atlas->setEditableVersionState(QStringLiteral("PREPARE_FOR_SUBMISSION"));
    // Looked up again because another button takes the place of the locked one once the state
    // allows edits.
    auto* review = tool<QPushButton>(window, "pushButton");
    ASSERT_TRUE(waitUntil([&] { return review->isVisible(); }));
    EXPECT_EQ(review->text(), "Push 2 locales");
    EXPECT_EQ(review->toolTip(),
              "Review and push 2 locales with unpushed changes to App Store Connect (Ctrl+Shift+P)");
    EXPECT_FALSE(review->isEnabled());
}

// A failed version creation (a 409 that came back after its sheet was cancelled, say) followed the window to every
// app it showed next, and nothing closed it.
TEST_F(WorkspaceFrameViewTest, AVersionCreationFailureShowsWithItsAppUntilDismissed)
{
    // The state makes creating a version possible to ask for, and no credentials are stored, so
    // the attempt is bound to fail.
    AppRecord* atlas = ascApp({QStringLiteral("en-US")}, QStringLiteral("READY_FOR_SALE"));
    AppRecord* garden = playApp({QStringLiteral("en-US")});
    Window& window = open(atlas);
    // True means that the creation started. The failure arrives later, which the next line waits
    // for.
    ASSERT_TRUE(window.controller().startCreateVersion(QStringLiteral("2.1")));
    ASSERT_TRUE(waitUntil([&] { return !window.controller().isCreatingVersion(); }));
    auto* banner = child<Banner>(window, "createVersionBanner");
    const QString why = "Couldn't create version: App Store Connect credentials missing. Add them in Settings.";
    ASSERT_TRUE(shownInFrame(banner));
    EXPECT_EQ(banner->text(), why);

    window.frame->setApp(garden);
    // Checked without a wait: setApp itself has to switch the banner, or the first app's error
    // would be seen under the second app's name for a moment.
    EXPECT_FALSE(shownInFrame(banner));
    window.frame->setApp(atlas);
    EXPECT_TRUE(shownInFrame(banner));
    EXPECT_EQ(banner->text(), why);

    ASSERT_TRUE(testsupport::click(banner->findChild<QPushButton*>("createVersionDismissButton")));
    EXPECT_FALSE(shownInFrame(banner));
    // Dismissing has to clear the error in the controller. If it only hid the banner, coming back
    // to the app would show it again, which the steps below try.
    EXPECT_EQ(window.controller().createVersionError(), std::nullopt);
    nav.setActiveView(AppView::releases);
    window.frame->setApp(garden);
    window.frame->setApp(atlas);
    EXPECT_FALSE(shownInFrame(banner));
}

// The word that a creation's answer never came arrives by itself, perhaps while a person types in a field of the
// workspace: it lies over the workspace's top, and the workspace stays where it stood.
TEST_F(WorkspaceFrameViewTest, ACreationNotConfirmedFloatsAndMovesNothing)
{
    // Records where the workspace lies, brings up the notice through the record alone, and
    // compares the rectangle again after the notice has come and after it has gone.
    AppRecord* atlas = ascApp({QStringLiteral("en-US")}, QStringLiteral("READY_FOR_SALE"));
    nav.setActiveView(AppView::markets);
    Window& window = open(atlas);
    auto* content = window.frame->findChild<DeferredContent*>();
    ASSERT_NE(content, nullptr);
    auto* banner = child<Banner>(window, "createVersionBanner");
    // Pending layout requests are delivered before anything is measured. A rectangle read too
    // early could change later for reasons unrelated to the banner.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    ASSERT_FALSE(shownInFrame(banner));
    const QRect before = content->geometry();

    const QDateTime at = QDateTime::currentDateTimeUtc();
    // The version and the time it was sent are written before the unconfirmed mark, so the record
    // already says which version is meant when the mark brings up the notice.
    atlas->setVersionSentString(QStringLiteral("2.1"));
    atlas->setVersionSentAt(at);
    atlas->setUnconfirmedVersionAt(at);
    ASSERT_TRUE(waitUntil([&] { return shownInFrame(banner); }));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(content->geometry(), before);
    // Both rectangles are in the coordinates of each widget's own parent, so the comparison holds
    // only while the banner and the content share one.
    EXPECT_TRUE(content->geometry().contains(banner->geometry())) << "the notice does not lie over the workspace";
    // The text wraps, so the height needed depends on the width. A floating banner must still be
    // tall enough for every line of it.
    EXPECT_GE(banner->height(), banner->heightForWidth(banner->width()));

    // Settled: it goes, and the workspace stays where it stood.
    atlas->setUnconfirmedVersionAt(std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return !shownInFrame(banner); }));
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(content->geometry(), before);
}

// A pull this window's person did not ask for (another window's, a full pull, one the frame starts by itself) fails
// while they may be typing: its failure lies over the workspace, which stays where it stood, its buttons in view. One
// they asked for is the answer to them, and takes its place in the column until it is dismissed.
TEST_F(WorkspaceFrameViewTest, APullFailureFloatsUnlessThePersonAskedForIt)
{
    // The credentials let the pull reach the fake store, so it fails with the store's answer and
    // not for want of keys.
    storeAscCredentials();  // App Store Connect does not know the app: every pull of it fails
    AppRecord* atlas = ascApp({QStringLiteral("en-US")});
    nav.setActiveView(AppView::markets);
    Window& window = open(atlas);
    auto* content = window.frame->findChild<DeferredContent*>();
    ASSERT_NE(content, nullptr);
    auto* pull = child<FailureBanner>(window, "pullErrorBanner");
    testsupport::settle();
    ASSERT_FALSE(shownInFrame(pull));
    const QRect before = content->geometry();
    // The banner alone is not enough: the pull must be over too, as a failure shown earlier may
    // still be up while a new pull runs.
    const auto fails = [&] { return shownInFrame(pull) && !window.controller().isPulling(); };
    const auto buttonsShow = [&] {
        for (const char* name : {"bannerRetryButton", "bannerDismissButton"}) {
            const auto* button = pull->findChild<QPushButton*>(QString::fromLatin1(name));
            // isVisible stays true for a button that is clipped by its parent. Its rectangle is
            // therefore moved into the banner's coordinates and has to lie wholly inside.
            if (!button || !button->isVisible()
                || !pull->rect().contains(QRect(button->mapTo(pull, QPoint()), button->size())))
                return false;
        }
        return true;
    };

    // Called on the shared service, past the controller, so the frame sees a pull that its own
    // person did not ask for.
    window.controller().syncHolder().sharedService()->refreshApp(atlas);
    ASSERT_TRUE(waitUntil(fails));
    testsupport::settle();
    EXPECT_EQ(content->geometry(), before);
    EXPECT_TRUE(content->geometry().contains(pull->geometry())) << "the failure does not lie over the workspace";
    EXPECT_TRUE(buttonsShow());

    // The same failure, now asked for through the controller.
    window.controller().startRefresh();
    // The floating banner of the first pull may still be up, so its visibility proves nothing. The
    // workspace having moved down shows that the banner now has its own place in the column.
    ASSERT_TRUE(waitUntil([&] { return fails() && content->geometry().top() > before.top(); }));
    EXPECT_FALSE(content->geometry().intersects(pull->geometry()));
    EXPECT_TRUE(buttonsShow());

    // Dismissed, the column closes; the next pull not asked for floats again.
    window.controller().dismissPullError();
    // Waits for the exact first rectangle, so the last part starts from the same layout and a
    // later shift cannot be left over from the asked-for failure.
    ASSERT_TRUE(waitUntil([&] { return !shownInFrame(pull) && content->geometry() == before; }));
    window.controller().syncHolder().sharedService()->refreshApp(atlas);
    ASSERT_TRUE(waitUntil(fails));
    testsupport::settle();
    EXPECT_EQ(content->geometry(), before);
}

// A creation whose answer never came may have made the version: until a pull settles it, the frame says so with
// nothing to dismiss, and nothing offers to create another.
TEST_F(WorkspaceFrameViewTest, AVersionCreationNotConfirmedIsShownAndNoOtherIsOffered)
{
    AppRecord* atlas = ascApp({QStringLiteral("en-US")}, QStringLiteral("READY_FOR_SALE"));
    // An unpushed edit is needed for the toolbar to show its locked push button at all, and that
    // button is one of the places checked below.
    atlas->localizations()[0]->setTitle(QStringLiteral("New"));
    const QDateTime at = QDateTime::currentDateTimeUtc();
    atlas->setVersionSentString(QStringLiteral("2.1"));
    atlas->setVersionSentAt(at);
    // The marks are on the record before the window opens, so the frame has to show the notice
    // from its first look at the app and not only on a change.
    atlas->setUnconfirmedVersionAt(at);
    Window& window = open(atlas);
    auto* banner = child<Banner>(window, "createVersionBanner");
    ASSERT_TRUE(waitUntil([&] { return shownInFrame(banner); }));
    EXPECT_EQ(banner->text(), "App Store Connect's answer to the creation of version 2.1 never came, so whether it "
                              "made it is not known yet. Quorvix pulls the app to find out.");
    EXPECT_FALSE(shownInFrame(banner->findChild<QPushButton*>("createVersionDismissButton")));
    auto* locked = tool<QPushButton>(window, "createVersionToPushButton");
    ASSERT_TRUE(waitUntil([&] { return locked->isVisible(); }));
    EXPECT_FALSE(locked->isEnabled());
    // The same sentence is used in the banner, the tooltip and the sheet, so the three cannot
    // disagree on why creating is held.
    EXPECT_EQ(locked->toolTip(), banner->text());

    // The toolbar button is disabled, so the sheet is asked for through the controller. A sheet
    // reached another way must be held as well.
    window.controller().presentSheet(FrameSheet::createVersion);
    auto* sheet = qobject_cast<CreateVersionSheet*>(window.sheets.current());
    ASSERT_TRUE(sheet);
    EXPECT_FALSE(sheet->findChild<QPushButton*>("createButton")->isEnabled());
    EXPECT_EQ(sheet->error(), banner->text());

    // Settled: the hold is lifted where it showed.
    atlas->setUnconfirmedVersionAt(std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return !shownInFrame(banner); }));
    // The sheet stayed open while the mark was cleared, so it has to follow the record while it is
    // shown.
    EXPECT_TRUE(sheet->findChild<QPushButton*>("createButton")->isEnabled());
    EXPECT_EQ(sheet->error(), "");
    EXPECT_TRUE(locked->isEnabled());
    sheet->reject();
}

TEST_F(WorkspaceFrameViewTest, FailureBannersShowTheServicesMessagesAndGoAway)
{
    storeAscCredentials();
    AppRecord* atlas = ascApp({QStringLiteral("en-US")});
    // Without an edit there would be nothing to send, and the push could not fail at the store.
    atlas->localizations()[0]->setAppDescription(QStringLiteral("New description"));
    Window& window = open(atlas);
    // App Store Connect does not know the app: both the refresh and the push fail.
    window.controller().startRefresh();
    // Started without waiting for the refresh, so both failures can be up together, each in its
    // own banner.
    window.controller().startRetryPush();
    auto* pull = child<FailureBanner>(window, "pullErrorBanner");
    auto* push = child<FailureBanner>(window, "pushErrorBanner");
    ASSERT_TRUE(waitUntil([&] { return pull->isVisible() && push->isVisible(); }));
    EXPECT_EQ(pull->title(), "Refresh from ASC failed");
    EXPECT_EQ(push->title(), "Push to ASC failed");
    EXPECT_FALSE(push->message().isEmpty());
    // This failure is not about a locked version, so the banner does not offer to create one.
    EXPECT_FALSE(shownInFrame(push->findChild<QPushButton*>("createNewVersionButton")));
    auto* retry = tool<QPushButton>(window, "refreshButton");
    EXPECT_EQ(retry->text(), "Retry");
    EXPECT_EQ(retry->accessibleName(), "Retry refresh");

    ASSERT_TRUE(testsupport::click(pull->findChild<QPushButton*>("bannerDismissButton")));
    ASSERT_TRUE(waitUntil([&] { return !pull->isVisible(); }));
    EXPECT_EQ(retry->text(), "Refresh");
    ASSERT_TRUE(testsupport::click(push->findChild<QPushButton*>("bannerDismissButton")));
    ASSERT_TRUE(waitUntil([&] { return !push->isVisible(); }));
    // The bar returns to review because dismissing the failure leaves the edit unpushed.
    EXPECT_EQ(toolbar(window)->findChild<PushBarView*>()->shown().kind, pushbar::State::Kind::review);
}

// A store's message of 2,000 characters scrolls inside its banner in what the workspace leaves of the column at its
// least, however short the window; and the frame's least counts the banner at its least, so that the window can
// still be made shorter than when the message came.
TEST_F(WorkspaceFrameViewTest, ALongFailureScrollsInTheRoomTheWorkspaceLeaves)
{
    // The least height given to the test's workspace. Being a constant, it can be used in the
    // lambda below without a capture.
    constexpr int kWorkspaceLeast = 300;
    registry.addWorkspace(AppView::research, [](const WorkspaceContext&, QWidget* parent) {
        auto* page = new QWidget(parent);
        page->setObjectName(QStringLiteral("tallWorkspace"));
        page->setMinimumHeight(kWorkspaceLeast);
        return page;
    });
    // The view is chosen before the window opens, so the frame builds the registered page and not
    // that of the default view.
    nav.setActiveView(AppView::research);
    storeAscCredentials();
    Window& window = open(ascApp({QStringLiteral("en-US")}), 720);
    QWidget* workspace = nullptr;
    // The assignment inside the condition keeps the page from the round in which it first appears,
    // so it need not be looked up again.
    ASSERT_TRUE(waitUntil([&] { return (workspace = child(window, "tallWorkspace")) != nullptr; }));
    // Any pull the frame started by itself must be over, and its failure dismissed, before the
    // long answer is queued. Otherwise that pull could take the answer, or its banner be mistaken
    // for the one under test.
    ASSERT_TRUE(waitUntil([&] { return !window.controller().isBusy(); }));
    window.controller().dismissPullError();
    QString detail;
    // The sentence is 58 characters long with its space: 34 rounds give 1972, still under 2000, so
    // the loop ends after 35 with 2030.
    while (detail.size() < 2000)
        detail += QStringLiteral("The version is in a state that does not allow the change. ");
    asc.answerNth(1, fake::FakeAppStoreConnect::errorReply(409, QStringLiteral("ENTITY_ERROR"),
                                                           QStringLiteral("Conflict"), detail));
    window.controller().startRefresh();
    auto* pull = child<FailureBanner>(window, "pullErrorBanner");
    ASSERT_TRUE(waitUntil([&] { return pull->isVisible() && !window.controller().isBusy(); }));
    // Only the first 200 characters are looked for, as the banner may put words of its own around
    // the store's text.
    ASSERT_TRUE(pull->message().contains(detail.left(200)));

    auto* scroll = pull->findChild<QScrollArea*>(QStringLiteral("bannerMessageScroll"));
    ASSERT_NE(scroll, nullptr);
    QWidget* message = scroll->widget();
    // Room for the header, the workspace at its least and a banner of its title, a line and a half of its message and
    // its two buttons: the message scrolls in what is left.
    const int tight = window.frame->header()->height() + 1 + kWorkspaceLeast + 60;
    for (const int height : {700, tight}) {
        window.widget.resize(window.widget.width(), height);
        testsupport::settle();
        // The layout keeps a window from getting smaller than its content's minimum. Reaching the
        // tight height shows that the frame counts the banner at its least and not with the whole
        // message.
        ASSERT_EQ(window.frame->height(), height);
        EXPECT_GE(workspace->height(), kWorkspaceLeast) << height;
        // The label keeps the full height its wrapped text needs. It is the scroll area that gets
        // smaller, so no line is cut off for good.
        EXPECT_GE(message->height(), message->heightForWidth(message->width())) << height;
        const bool whole = message->height() <= scroll->viewport()->height();
        EXPECT_TRUE(whole || scroll->verticalScrollBar()->isVisible()) << height;
        // At least one line of the message stays readable, however little room is left.
        EXPECT_GE(scroll->viewport()->height(), scroll->fontMetrics().height()) << height;
        for (const char* button : {"bannerRetryButton", "bannerDismissButton"}) {
            const auto* shown = pull->findChild<QPushButton*>(QString::fromLatin1(button));
            ASSERT_NE(shown, nullptr);
            // bottom() is the last row inside the rectangle: a button at y 30 with height 30 ends
            // at 59, which just fits a parent 60 high. Hence the strict comparison.
            EXPECT_TRUE(shown->isVisible() && shown->geometry().bottom() < shown->parentWidget()->height())
                << button << " at " << height;
        }
    }
    // The loop ended at the tight height, where the message cannot fit. Without this check, a
    // message that fitted at both heights would pass unnoticed.
    EXPECT_TRUE(scroll->verticalScrollBar()->isVisible());
}

TEST_F(WorkspaceFrameViewTest, AGooglePlayPullFailureShowsInTheBannerToolbarAndPlaceholder)
{
    storePlayCredentials();  // Google Play does not know the package
    // An app without locales makes the frame pull by itself, so no refresh is started here. It
    // also leaves room for the placeholder, the third place to show the failure.
    Window& window = open(playApp({}));
    auto* pull = child<FailureBanner>(window, "pullErrorBanner");
    ASSERT_TRUE(waitUntil([&] { return pull->isVisible(); }));
    EXPECT_EQ(pull->title(), "Refresh from Google Play failed");
    EXPECT_EQ(tool<QPushButton>(window, "refreshButton")->text(), "Retry");
    QWidget* failed = nullptr;
    // The panel is made only once the failure is known, so the lookup is repeated until it exists.
    ASSERT_TRUE(waitUntil([&] { return (failed = child(window, "pullFailedPanel")) != nullptr; }));
    EXPECT_EQ(failed->findChild<QLabel*>("emptyStateTitleLabel")->text(), "Couldn't pull localizations");
    EXPECT_EQ(failed->findChild<QPushButton*>("pullButton")->text(), "Try again");
}

TEST_F(WorkspaceFrameViewTest, WorkspacesComeFromTheRegistryOrAreEmpty)
{
    // The label takes its text from the context it is given, so finding "Atlas" in it later shows
    // that the factory received the app of the frame.
    registry.addWorkspace(AppView::research, [](const WorkspaceContext& workspace, QWidget* parent) {
        auto* label = new QLabel(workspace.app.name(), parent);
        label->setObjectName(QStringLiteral("researchWorkspace"));
        return label;
    });
    Window& window = open(ascApp({}));
    // Without a locale, Overview says why: the pull the frame started on its own failed (no keys are stored).
    // A panel replaced is deleted later: each button is looked for in its own panel.
    const auto pullButton = [&](const char* panel) {
        QWidget* shown = child(window, panel);
        // Null while the panel does not exist, so the waits below can call this before the frame
        // has built it.
        return shown ? shown->findChild<QPushButton*>(QStringLiteral("pullButton")) : nullptr;
    };
    ASSERT_TRUE(waitUntil([&] { return pullButton("pullFailedPanel") != nullptr; }));
    EXPECT_EQ(pullButton("pullFailedPanel")->text(), "Try again");
    // With the error gone the app still has no locales, and the panel changes from the failure to
    // the plain offer to pull.
    window.controller().dismissPullError();
    ASSERT_TRUE(waitUntil([&] { return pullButton("noLocalizationsPanel") != nullptr; }));
    EXPECT_EQ(pullButton("noLocalizationsPanel")->text(), "Pull from App Store Connect");

    nav.setActiveView(AppView::research);
    ASSERT_TRUE(waitUntil([&] { return child(window, "researchWorkspace") != nullptr; }));
    EXPECT_EQ(child<QLabel>(window, "researchWorkspace")->text(), "Atlas");
    // No workspace is registered for previews, so the frame falls back to its empty page.
    nav.setActiveView(AppView::previews);
    ASSERT_TRUE(waitUntil([&] { return child(window, "emptyWorkspacePage") != nullptr; }));
}

TEST_F(WorkspaceFrameViewTest, MenuCommandsActInTheirOwnWindowOnly)
{
    AppRecord* atlas = ascApp({QStringLiteral("en-US")});
    // The edit gives the push command something to review. With nothing to push it would open no
    // sheet.
    atlas->localizations()[0]->setTitle(QStringLiteral("New"));
    Window& first = open(atlas);
    Window& second = open(atlas);
    // The spies are attached after both windows are open, so they hold only requests caused by the
    // commands below.
    QSignalSpy firstAsked(&first.controller(), &WorkspaceFrameController::sheetRequested);
    QSignalSpy secondAsked(&second.controller(), &WorkspaceFrameController::sheetRequested);
    // Both windows show the same app, so the target widget is the only thing that tells them
    // apart. The results are read without a wait, so the command has to be handled during the
    // call.
    postWindowCommand(notify::pushToASC, &second.widget);
    postWindowCommand(notify::openActivityLog, &second.widget);
    EXPECT_TRUE(firstAsked.isEmpty());
    ASSERT_EQ(secondAsked.size(), 2);
    EXPECT_EQ(secondAsked[0][0].value<FrameSheet>(), FrameSheet::prePushReview);
    // No activity log sheet is registered here, yet the request is signalled all the same. What is
    // tested is the window that asks, not a sheet that opens.
    EXPECT_EQ(secondAsked[1][0].value<FrameSheet>(), FrameSheet::activityLog);
}

// The push command (its shortcut, the Go menu, the palette) when every change of the app is in a push the store never
// answered: nothing opens, and the push banner says why, until the user dismisses it or there is something to push.
TEST_F(WorkspaceFrameViewTest, ThePushCommandSaysWhyWhenEveryChangeAwaitsItsCheck)
{
    AppRecord* atlas = ascApp({QStringLiteral("en-US"), QStringLiteral("de-DE")});
    Localization* english = atlas->localizations()[0];
    english->setTitle(QStringLiteral("New"));
    // The only edit of the app is in the locale marked as unanswered, and German has none, so
    // nothing is left that could be pushed.
    english->setUnconfirmedPushAt(QDateTime::currentDateTimeUtc());
    Window& window = open(atlas);
    QSignalSpy asked(&window.controller(), &WorkspaceFrameController::sheetRequested);
    auto* banner = child<FailureBanner>(window, "pushErrorBanner");
    // The mark alone does not bring up this banner; only the push command does.
    EXPECT_FALSE(banner->isVisible());

    postWindowCommand(notify::pushToASC, &window.widget);

    // The frame checks the app as soon as it sees the mark, and cannot pull it without keys: the banner says so.
    ASSERT_TRUE(waitUntil([&] {
        // Waits for the wording of a finished check and not just for the banner, because the check
        // may still be running when the command is handled.
        return banner->isVisible() && banner->message().contains(QStringLiteral("could not pull"));
    }));
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(banner->title(), "Nothing to push yet");
    // Converted to std::string so that a mismatch is printed as readable text.
    EXPECT_EQ(banner->message().toStdString(),
              "Every change of this app is in the last push of en-US, which App Store Connect never answered, so there "
              "is nothing to push until what it holds is known. Quorvix could not pull the app to find out: App Store "
              "Connect credentials missing. Add them in Settings.");
    EXPECT_FALSE(shownInFrame(banner->findChild<QPushButton*>("bannerRetryButton")));
    ASSERT_TRUE(testsupport::click(banner->findChild<QPushButton*>("bannerDismissButton")));
    ASSERT_TRUE(waitUntil([&] { return !banner->isVisible(); }));

    // Asked again, it says so again; an edit elsewhere gives it something to push, and the word is over.
    postWindowCommand(notify::pushToASC, &window.widget);
    ASSERT_TRUE(waitUntil([&] { return banner->isVisible(); }));
    // German carries no mark, so its edit can be pushed, and the reason to say that there is
    // nothing to push is gone.
    atlas->localizations()[1]->setTitle(QStringLiteral("Neu"));
    ASSERT_TRUE(waitUntil([&] { return !banner->isVisible(); }));
    postWindowCommand(notify::pushToASC, &window.widget);
    // A count of 1 also shows that the two earlier commands asked for no sheet.
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0][0].value<FrameSheet>(), FrameSheet::prePushReview);
}

TEST_F(WorkspaceFrameViewTest, TheActivityButtonSaysWhatItOpensOnceTheLogExists)
{
    // Registering a factory is enough to enable the button, and it has to be done before the
    // window opens. The factory returns null because the sheet is never opened here.
    registry.addSheet(FrameSheet::activityLog, [](const WorkspaceContext&, QWidget*) { return nullptr; });
    Window& wide = open(ascApp({QStringLiteral("en-US")}));
    auto* activity = tool<QPushButton>(wide, "activityButton");
    EXPECT_TRUE(activity->isEnabled());
    EXPECT_EQ(activity->toolTip(),
              "Show this app's activity log: pushes, syncs, locale changes, version creates (Ctrl+Shift+L)");
}

TEST_F(WorkspaceFrameViewTest, AnotherAppShowsNoneOfTheFirstAppsFailures)
{
    AppRecord* atlas = ascApp({QStringLiteral("en-US")});
    AppRecord* garden = playApp({QStringLiteral("en-US")});
    Window& window = open(atlas);
    // Never pulled, so App Store Connect has nowhere to take the texts: the push fails for Atlas.
    atlas->localizations()[0]->setTitle(QStringLiteral("New"));
    window.controller().startRetryPush();
    ASSERT_TRUE(waitUntil([&] { return shownInFrame(child(window, "pushErrorBanner")); }));

    // Both checks are made right after setApp. The failure stays with Atlas: it is hidden under
    // the other app and back when Atlas returns.
    window.frame->setApp(garden);
    EXPECT_FALSE(shownInFrame(child(window, "pushErrorBanner")));
    window.frame->setApp(atlas);
    EXPECT_TRUE(shownInFrame(child(window, "pushErrorBanner")));
}

// Opens the popover from the version chip, checks the rows against the two versions in the fake
// store, and switches from the live version to the editable one.
TEST_F(WorkspaceFrameViewTest, TheVersionsPopoverListsAndUses)
{
    storeAscCredentials();
    const QString id = asc.addApp(QStringLiteral("Atlas"), QStringLiteral("com.example.atlas"));
    asc.addAppInfo(id);
    const QString current = asc.addVersion(id, QStringLiteral("1.0"), QStringLiteral("READY_FOR_SALE"));
    asc.addVersion(id, QStringLiteral("1.1"), QStringLiteral("PREPARE_FOR_SUBMISSION"));
    AppRecord* atlas = ascApp({QStringLiteral("en-US")}, QStringLiteral("READY_FOR_SALE"));
    atlas->setAscId(id);
    // The current row is found by id. The record's version string is still the 2.0 from ascApp, a
    // version the store does not have, so matching by text would find no row.
    atlas->setEditableVersionId(current);
    Window& window = open(atlas);
    ASSERT_TRUE(testsupport::click(child<QAbstractButton>(window, "versionChip")));
    VersionsPopover* popover = nullptr;
    // The list is fetched from the store, so the popover may be up before it has rows. The wait
    // asks for both.
    ASSERT_TRUE(waitUntil([&] {
        popover = window.widget.findChild<VersionsPopover*>();
        return popover && popover->isVisible() && !popover->findChildren<QWidget*>("versionRow").isEmpty();
    }));
    EXPECT_EQ(popover->width(), VersionsPopover::kWidth);
    const QList<QWidget*> rows = popover->findChildren<QWidget*>("versionRow");
    // The rows run from newest to oldest: row 0 is 1.1 with the button to use it, and row 1 is the
    // current 1.0.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_TRUE(rows[1]->findChild<QWidget*>("currentVersionLabel"));  // 1.0, the older
    QPushButton* use = rows[0]->findChild<QPushButton*>("useVersionButton");
    ASSERT_TRUE(use);
    ASSERT_TRUE(testsupport::click(use));
    // The popover closes at once on the click, while the switch itself may go on in the
    // background, which the next line waits for.
    EXPECT_FALSE(window.controller().versions().isMenuShown());
    ASSERT_TRUE(waitUntil([&] { return !window.controller().isBusy(); }));
    EXPECT_EQ(atlas->editableVersionString(), "1.1");
}

TEST_F(WorkspaceFrameViewTest, TheOverviewBadgeCountsAndJumps)
{
    AppRecord* atlas = ascApp({QStringLiteral("en-US")});
    atlas->localizations()[0]->setTitle(QStringLiteral("New"));
    // Another view than Overview is needed, since the badge is hidden while Overview is the active
    // one.
    nav.setActiveView(AppView::markets);
    Window& window = open(atlas);
    auto* badge = child<QAbstractButton>(window, "overviewBadge");
    // Unpushed changes and a blank what's new.
    ASSERT_TRUE(waitUntil([&] { return badge->isVisible(); }));
    EXPECT_EQ(badge->toolTip(), "2 actionable items waiting on Overview — click to jump (Ctrl+1).");
    EXPECT_EQ(badge->accessibleName(), "2 actions waiting on Overview. Click to switch.");
    ASSERT_TRUE(testsupport::click(badge));
    EXPECT_EQ(nav.activeView(), AppView::overview);
    // Reaching Overview hides the badge although both items are still open: it points to the page
    // and does not count them off.
    EXPECT_FALSE(badge->isVisible());
}

// What the frame says by itself of a change the store never answered (a removal, a creation, a removal taken in
// part, a new version), often once the sheet that sent it has closed, is said to a screen reader as an alert: once
// for each change, and not again when the window narrows or widens and the toolbar that shows it swaps for its
// other form.
TEST_F(WorkspaceFrameViewTest, TheFramesWordsOnAChangeNeverAnsweredAreSaidOncePerChange)
{
    // Comes before the window, so that accessibility is already on when the frame builds its
    // widgets and sends its first events.
    const testsupport::AccessibilityOn accessibility;
    AppRecord* atlas = ascApp({QStringLiteral("en-US"), QStringLiteral("de-DE"), QStringLiteral("fr-FR")},
                              QStringLiteral("PREPARE_FOR_SUBMISSION"));
    Window& window = open(atlas);
    // Recording starts after the window is open, so alerts from the opening are not counted.
    const testsupport::AccessibilityEvents reader;
    // Counts the alerts whose name is exactly these words. Other events and other alerts do not
    // disturb the count.
    const auto saidTimes = [&reader](const QString& words) {
        int times = 0;
        for (const testsupport::AccessibilityEvents::Event& event : reader.ofType(QAccessible::Alert))
            times += event.name == words ? 1 : 0;
        return times;
    };
    // Narrows the window and widens it again, waiting for each form to be shown. It ends on the
    // wide toolbar, so every change starts from the same form.
    const auto relayOut = [&] {
        const struct {
            int width;
            const char* form;
        } sizes[] = {{600, "compactToolbar"}, {1280, "wideToolbar"}};
        for (const auto& size : sizes) {
            window.widget.resize(size.width, 700);
            EXPECT_TRUE(waitUntil([&] { return toolbar(window)->objectName() == size.form; })) << size.form;
        }
    };
    Localization* german = atlas->localizations()[1];
    Localization* french = atlas->localizations()[2];
    // Takes every mark off the two locales and the app, so that each change is the only one to
    // report. The version's sent string and time stay, as the notice hangs on the unconfirmed
    // mark.
    const auto settle = [&] {
        for (Localization* locale : {german, french}) {
            pushcheck::clearSending(*locale);
            locale->setUnconfirmedPushAt(std::nullopt);
            locale->setPartlyRemovedAt(std::nullopt);
        }
        atlas->setUnconfirmedVersionAt(std::nullopt);
    };
    const QDateTime at = QDateTime::currentDateTimeUtc();
    // One text per listing field, indexed by the enumerator. Only the title is filled, matching
    // the creation below, which names the title as the one field sent.
    std::array<QString, kListingFieldCount> texts;
    texts[int(ListingField::title)] = QStringLiteral("Titre");
    const struct {
        const char* what;
        // Each change is a lambda of its own type, so std::function lets them share one table.
        // They capture by reference and must run within this test.
        std::function<void()> change;
        const char* notice;
        QString words;
    } changes[] = {
        {"a removal",
         [&] {
             // What is being sent is noted first and then marked as unanswered, in the order a
             // real removal would go through.
             pushcheck::noteRemoving(*german, StoreResource::ascVersionLocalization, at);
             pushcheck::markUnconfirmed(*german);
         },
         "pushUnconfirmedChip",
         "Removal not confirmed: whether App Store Connect took the removal is not known yet"},
        {"a creation",
         [&] {
             pushcheck::noteSending(*french, {ListingField::title}, texts, at, pushcheck::Change::creation);
             pushcheck::markUnconfirmed(*french);
         },
         "pushUnconfirmedChip",
         "Creation not confirmed: whether App Store Connect took the creation is not known yet"},
        {"a removal taken in part", [&] { pushcheck::markPartlyRemoved(*french, at); }, "removalUnfinishedChip",
         "Removal not finished: App Store Connect still holds part of a locale that was removed"},
        {"a new version",
         [&] {
             atlas->setVersionSentString(QStringLiteral("2.1"));
             atlas->setVersionSentAt(at);
             atlas->setUnconfirmedVersionAt(at);
         },
         "pushUnconfirmedChip",
         "Version not confirmed: whether App Store Connect made the new version is not known yet"},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.what);
        settle();
        c.change();
        // Three of the four changes use the same chip, so it is the words, not the widget, that
        // tell one change from the next.
        auto* notice = tool(window, c.notice);
        // Both conditions are waited for together, since the chip may be visible before its alert
        // has been recorded.
        ASSERT_TRUE(waitUntil([&] { return shownInFrame(notice) && saidTimes(c.words) == 1; }));
        EXPECT_EQ(notice->accessibleName(), c.words);
        relayOut();
        ASSERT_TRUE(testsupport::allSaid(reader, window.widget));
        // Had either swap of the toolbar announced the notice again, the count would now be 2 or
        // 3.
        EXPECT_EQ(saidTimes(c.words), 1);
    }
    // The new version's line over the workspace says what is known of it, in its words as they come.
    auto* line = child<Banner>(window, "createVersionBanner");
    // Still shown because the marks are cleared only at the start of a round, and the new version
    // was the last one.
    ASSERT_TRUE(shownInFrame(line));
    EXPECT_TRUE(waitUntil([&] { return saidTimes(line->text()) == 1; })) << line->text().toStdString();
    relayOut();
    ASSERT_TRUE(testsupport::allSaid(reader, window.widget));
    // The banner is not part of the toolbar, but the resizes lay it out again too, and that must
    // not repeat its alert.
    EXPECT_EQ(saidTimes(line->text()), 1);
}

} // namespace
