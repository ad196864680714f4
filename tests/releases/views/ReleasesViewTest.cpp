/*
 * Drives the releases page and its release-notes translator through real widgets at three depths:
 * the bare page with counting callbacks, the workspace inside a frame view that builds and deletes
 * it on navigation, and the workspace wired to a frame controller that shows sheets. A typical
 * test seeds records, shows the page, finds widgets by object name, clicks or types, and checks
 * the labels, the draft, the navigation model or the records. Where a test needs answers from a
 * store or the AI service, fake servers give them. Changes reach the page through the event loop,
 * so tests settle or wait before looking again, and often look a widget up anew because a rebuild
 * may have deleted it. Fixtures that own widgets destroy them before their base fixture is torn
 * down.
 */
#include "releases/views/ReleasesView.h"

#include "clients/asc/ASCClient.h"
#include "model/Query.h"
#include "nav/WorkspaceRegistry.h"
#include "platform/http/SharedNetwork.h"
#include "releases/views/ReleasesWorkspace.h"
#include "support/AccessibilityEvents.h"
#include "support/Click.h"
#include "support/QStringPrinter.h"
#include "support/FakeStoresTest.h"
#include "sync/pull/SyncService.h"
#include "workspace/views/WorkspaceFrameController.h"

#include "editor/EditorFixture.h"
#include "model/records/AppRecord.h"
#include "model/records/Keyword.h"
#include "model/records/Localization.h"
#include "nav/AppIntent.h"
#include "nav/AppNavigationModel.h"
#include "releases/VersionTimeline.h"
#include "releases/WhatsNewDraft.h"
#include "releases/views/WhatsNewTab.h"
#include "clients/secrets/KeychainStore.h"
#include "support/FakeAppStoreConnect.h"
#include "support/FakeOpenRouter.h"
#include "support/Shot.h"
#include "support/StoreFixture.h"
#include "support/Wait.h"
#include "support/BlankTexts.h"
#include "ui/widgets/CharacterCounter.h"
#include "ui/widgets/ErrorLine.h"
#include "ui/widgets/TintedPanel.h"

#include "overview/views/AppBriefCard.h"
#include "overview/views/AppHomeView.h"
#include "overview/views/OverviewWorkspace.h"
#include "ui/content/SheetPresenter.h"
#include "workspace/views/WorkspaceFrameView.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QVBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPoint>
#include <QPointer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

namespace {

using editortest::addApp;
using editortest::addLocales;
using testsupport::shoot;
using testsupport::waitUntil;

// The page stands here without a frame: its callbacks only raise counters, so a test proves that a
// request was made by the count, and reads navigation from nav. makeApp() comes first, then
// show(), and only then the lookups, which go through view.
class ReleasesViewTest : public testsupport::StoreTest {
protected:
    void TearDown() override
    {
        // The page was built on the app record and the context, so it is destroyed before the base
        // fixture tears down.
        view.reset();
        StoreTest::TearDown();
    }
    // Every locale has release notes and is clean, so each is ready.
    AppRecord* makeApp(const QStringList& codes, Storefront store = Storefront::appStore,
                       std::optional<QString> state = QStringLiteral("PREPARE_FOR_SUBMISSION"))
    {
        // The first code is also the one addApp takes. value(0) gives a null string for an empty
        // list, where indexing would assert.
        AppRecord* app = addApp(ctx(), codes.value(0), store);
        // Only an App Store app gets an editable version. The state decides which page appears:
        // PREPARE_FOR_SUBMISSION leads to review and push, READY_FOR_SALE to a locked version that
        // offers a new one.
        if (store == Storefront::appStore) {
            app->setEditableVersionId(QStringLiteral("v-edit"));
            app->setEditableVersionString(QStringLiteral("2.4"));
            app->setEditablePlatform(QStringLiteral("IOS"));
            app->setEditableVersionState(state);
        }
        for (Localization* loc : addLocales(ctx(), app, codes)) {
            loc->setWhatsNew(QStringLiteral("Bug fixes."));
            // Must come after the notes are set: a field set after this call counts as an unpushed
            // change, which is how tests make a chosen locale dirty once makeApp() has returned.
            loc->markSynced();
        }
        // Saved so that the context starts without pending changes; the translate test relies on
        // that to prove that nothing is written before Apply.
        ctx().save();
        return app;
    }
    // Dereferences the app, so it must not be null. A second call replaces the page built before
    // it.
    void show(AppRecord* app)
    {
        ReleasesView::Actions actions;
        actions.onCreateVersion = [this] { ++createVersionCalls; };
        actions.onOpenPrePushReview = [this] { ++reviewCalls; };
        actions.onOpenPlatformCapabilities = [this] { ++capabilitiesCalls; };
        view = std::make_unique<ReleasesView>(*app, ctx(), nav, actions);
        view->resize(1100, 900);
        view->show();
        settle();
    }
    // Makes one pass over what is already queued and does not wait. A result that depends on a
    // timer, a network reply or a later pass needs waitUntil instead.
    void settle()
    {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    // Searches all descendants on each call and returns null when none has both the name and the
    // type. Tests use that null to assert that a part of the page was not built at all.
    template <typename T = QWidget>
    T* child(const QString& name) const
    {
        return view->findChild<T*>(name);
    }
    QString label(const QString& name) const
    {
        QLabel* l = child<QLabel>(name);
        return l ? l->text() : QStringLiteral("<none>");
    }

    // Declared ahead of view, so it is also destroyed after it should the page still exist when
    // the fixture goes.
    AppNavigationModel nav;
    std::unique_ptr<ReleasesView> view;
    // The counters start from 0 in each test, because GoogleTest builds a new fixture object for
    // every one.
    int createVersionCalls = 0;
    int capabilitiesCalls = 0;
    int reviewCalls = 0;
};

TEST_F(ReleasesViewTest, ALockedVersionOffersANewVersionThroughTheFrame)
{
    AppRecord* app = makeApp({"en-US", "de-DE"}, Storefront::appStore, QStringLiteral("READY_FOR_SALE"));
    // Leaves one locale with an unpushed change. Even so, a locked version must offer no review
    // and push, only the new version.
    app->localizations()[1]->setPromoText(QStringLiteral("New"));
    show(app);

    EXPECT_EQ(label(QStringLiteral("versionText")), "2.4");
    EXPECT_TRUE(label(QStringLiteral("statusSubtitle")).startsWith(QStringLiteral("ASC won't accept edits")));
    EXPECT_EQ(child<QPushButton>(QStringLiteral("reviewAndPush")), nullptr);
    shoot(view.get(), QStringLiteral("releases-locked.png"));
    ASSERT_TRUE(testsupport::click(child<QPushButton>(QStringLiteral("createVersion"))));
    EXPECT_EQ(createVersionCalls, 1);
}

TEST_F(ReleasesViewTest, AnEditableVersionWithUnpushedLocalesOffersReviewAndTheGridNeedsAttention)
{
    AppRecord* app = makeApp({"en-US", "de-DE", "ja", "fr-FR"});
    // Two of the four locales are spoilt in different ways, ja without notes and de-DE without a
    // title. Both are edits after markSynced(), so the page counts 2 unpushed locales and 4 - 2 =
    // 2 ready ones.
    app->localization(QStringLiteral("ja"))->setWhatsNew({});
    app->localization(QStringLiteral("de-DE"))->setTitle({});
    show(app);

    EXPECT_EQ(label(QStringLiteral("statusSubtitle")),
              "Editable. 2 locales with unpushed changes — review and push to ship.");
    EXPECT_EQ(label(QStringLiteral("readyCount")), "2 of 4 ready");
    EXPECT_NE(child(QStringLiteral("attentionChip")), nullptr);
    EXPECT_NE(child(QStringLiteral("versionTimeline")), nullptr);
    shoot(view.get(), QStringLiteral("releases-attention.png"));
    ASSERT_TRUE(testsupport::click(child<QPushButton>(QStringLiteral("reviewAndPush"))));
    EXPECT_EQ(reviewCalls, 1);

    // The filter keeps the locales that need attention; a tile opens its locale in Markets.
    ASSERT_TRUE(testsupport::click(child<QPushButton>(QStringLiteral("filterAttention"))));
    // The click changes the filter; the tiles are looked at only after the grid has had a pass to
    // follow it.
    settle();
    EXPECT_NE(child(QStringLiteral("tile-ja")), nullptr);
    // fr-FR still has its notes and no edits, so it is one of the two locales the filter drops.
    EXPECT_EQ(child(QStringLiteral("tile-fr-FR")), nullptr);
    ASSERT_TRUE(testsupport::click(child<QPushButton>(QStringLiteral("tile-ja"))));
    // A tile works through nav and not through a callback: one click both switches the active view
    // and selects the app.
    EXPECT_EQ(nav.activeView(), AppView::markets);
    EXPECT_EQ(nav.selectedAppId(), app);
}

TEST_F(ReleasesViewTest, AllReadyCollapsesUntilAskedToShowTheGrid)
{
    AppRecord* app = makeApp({"en-US"});
    show(app);
    // The visible title takes the singular for one locale, unlike the accessible name of the
    // collapsed line, which a later test pins to "locales".
    EXPECT_EQ(label(QStringLiteral("collapsedTitle")), "All 1 locale ready to ship");
    // The collapsed page does not build the grid. A grid that was merely hidden would still be
    // found by name and fail here.
    EXPECT_EQ(child(QStringLiteral("localeGrid")), nullptr);
    EXPECT_NE(child(QStringLiteral("allPushedChip")), nullptr);
    shoot(view.get(), QStringLiteral("releases-all-ready.png"));

    ASSERT_TRUE(testsupport::click(child<QPushButton>(QStringLiteral("showAllLocales"))));
    settle();
    EXPECT_NE(child(QStringLiteral("localeGrid")), nullptr);
    EXPECT_EQ(child(QStringLiteral("filterAll")), nullptr);  // no filter bar while all are ready
    ASSERT_TRUE(testsupport::click(child<QPushButton>(QStringLiteral("hideLocaleGrid"))));
    settle();
    EXPECT_EQ(child(QStringLiteral("localeGrid")), nullptr);
}

TEST_F(ReleasesViewTest, AGooglePlayAppShowsOnlyItsPanelAndTheGrid)
{
    AppRecord* app = makeApp({"en-US", "de-DE", "fr-FR", "ja"}, Storefront::playStore);
    // Dirties the first three of the four locales and leaves ja clean, so the push button must
    // count 3 and not 4.
    for (int i = 0; i < 3; ++i)
        app->localizations()[i]->setFullDescription(QStringLiteral("Changed"));
    show(app);

    EXPECT_NE(child(QStringLiteral("playPanel")), nullptr);
    EXPECT_EQ(child(QStringLiteral("statusHeader")), nullptr);
    EXPECT_EQ(child(QStringLiteral("versionTimeline")), nullptr);
    EXPECT_EQ(view->whatsNewTab(), nullptr);
    // The page hands out a timeline object for a Play app too, but it stays empty, as there is no
    // App Store version to list.
    EXPECT_TRUE(view->timeline()->versions().isEmpty());
    QPushButton* push = child<QPushButton>(QStringLiteral("pushLocales"));
    ASSERT_NE(push, nullptr);
    EXPECT_EQ(push->text(), "Push 3 locales");
    shoot(view.get(), QStringLiteral("releases-google-play.png"));
    ASSERT_TRUE(testsupport::click(push));
    // Pushing from the Play panel goes through the same callback as review and push on the App
    // Store page.
    EXPECT_EQ(reviewCalls, 1);
}

TEST_F(ReleasesViewTest, WithoutCredentialsTheTimelineSaysWhy)
{
    show(makeApp({"en-US"}));
    // Both conditions are needed: isFetching() is also false before a fetch has begun, so the
    // error is what shows that one has ended.
    ASSERT_TRUE(waitUntil([&] { return !view->timeline()->isFetching() && view->timeline()->error(); }));
    settle();
    EXPECT_EQ(label(QStringLiteral("timelineError")), "App Store Connect credentials missing. Add them in Settings.");
    // The empty-list line stands together with the error and is not replaced by it.
    EXPECT_EQ(label(QStringLiteral("noVersions")), "No versions returned by ASC.");
}

TEST_F(ReleasesViewTest, TheTimelineListsTheStoresVersionsAndSwitches)
{
    fake::FakeAppStoreConnect asc;
    asc.installAsOrigin();
    testsupport::storeAscCredentials();
    const QString appId = asc.addApp(QStringLiteral("Alpha"), QStringLiteral("com.example.alpha"));
    asc.addAppInfo(appId);
    const QString first = asc.addVersion(appId, QStringLiteral("1.0"), QStringLiteral("READY_FOR_SALE"),
                                         QStringLiteral("IOS"), QStringLiteral("2026-03-01T10:00:00Z"));
    const QString next = asc.addVersion(appId, QStringLiteral("1.1"), QStringLiteral("PREPARE_FOR_SUBMISSION"),
                                        QStringLiteral("IOS"), QStringLiteral("2026-05-05T10:00:00Z"));
    // Only version 1.1 has notes in the store, and the local record starts without any, so "Store
    // notes" can reach the record only through the switch to that version.
    asc.addVersionLocalization(next, QStringLiteral("en-US"), {{"whatsNew", "Store notes"}});
    AppRecord* app = addApp(ctx(), QStringLiteral("en-US"), Storefront::appStore, appId);
    // Starts the app on 1.0, so that switching to 1.1 has something to change.
    app->setEditableVersionId(first);
    addLocales(ctx(), app, {QStringLiteral("en-US")});
    ctx().save();
    show(app);

    // The list arrives over the network, so one settle() would be too early for the version rows.
    ASSERT_TRUE(waitUntil([&] { return view->timeline()->versions().size() == 2; }));
    settle();
    ASSERT_NE(view->findChild<QWidget*>(QStringLiteral("version-") + next), nullptr);
    // The button is searched for inside the row of version 1.1, because its object name does not
    // say which version it belongs to.
    QPushButton* pin =
        view->findChild<QWidget*>(QStringLiteral("version-") + next)->findChild<QPushButton*>(QStringLiteral("switchTo"));
    ASSERT_NE(pin, nullptr);
    ASSERT_TRUE(testsupport::click(pin));
    // Waits for the new id on the record and for the end of the pinning as well; the labels and
    // the notes are read only once both hold.
    ASSERT_TRUE(waitUntil([&] { return app->editableVersionId() == next && !view->timeline()->pinningVersionId(); }));
    settle();
    EXPECT_EQ(label(QStringLiteral("versionText")), "1.1");
    EXPECT_EQ(app->localization(QStringLiteral("en-US"))->whatsNew(), "Store notes");
    EXPECT_TRUE(view->readyLocales().contains(QStringLiteral("en-US")));
    EXPECT_NE(view->findChild<QWidget*>(QStringLiteral("version-") + next)->findChild<QLabel*>(QStringLiteral("editing")),
              nullptr);
}

// A store that refuses the versions with its whole detail, thousands of characters on one line: the timeline says so
// on one line shortened beside its title, the whole text in its tooltip, and the page never scrolls sideways.
TEST_F(ReleasesViewTest, ALongRefusalStaysOnOneLineInsideThePage)
{
    fake::FakeAppStoreConnect asc;
    asc.installAsOrigin();
    testsupport::storeAscCredentials();
    const QString appId = asc.addApp(QStringLiteral("Alpha"), QStringLiteral("com.example.alpha"));
    asc.addAppInfo(appId);
    QString detail = QStringLiteral("The request could not be completed because");
    // Grows from 42 characters by 50 a turn: after 39 turns it has 1992, so a 40th follows and it
    // ends at 2042, with no line break in it.
    while (detail.size() < 2000)
        detail += QStringLiteral(" the resource is in a state that does not allow it");
    // Refuses the first GET for the versions with a 409 that carries the long detail, which is the
    // request the timeline makes once the page is shown.
    asc.answerNth(1, "GET", QStringLiteral(".*appStoreVersions.*"),
                  fake::FakeAppStoreConnect::errorReply(409, QStringLiteral("ENTITY_ERROR"),
                                                        QStringLiteral("The request could not be completed."), detail));
    AppRecord* app = addApp(ctx(), QStringLiteral("en-US"), Storefront::appStore, appId);
    app->setEditableVersionId(QStringLiteral("v-edit"));
    addLocales(ctx(), app, {QStringLiteral("en-US")});
    ctx().save();
    show(app);
    ASSERT_TRUE(waitUntil([&] { return !view->timeline()->isFetching() && view->timeline()->error(); }));
    settle();
    const auto* error = child<QLabel>(QStringLiteral("timelineError"));
    ASSERT_NE(error, nullptr);
    // The first 200 characters are enough to tell that the store's detail reached the model and
    // the tooltip and was not swapped for the short title.
    EXPECT_TRUE(view->timeline()->error()->contains(detail.left(200)));
    EXPECT_TRUE(error->toolTip().contains(detail.left(200)));
    const QWidget* section = child(QStringLiteral("versionTimeline"));
    ASSERT_NE(section, nullptr);
    // The label's right edge is mapped into the section's coordinates, so the margins and the
    // title beside it count too. Comparing the two widths alone would miss a label that starts far
    // to the right.
    EXPECT_LE(error->mapTo(section, QPoint(error->width(), 0)).x(), section->width());
    for (const QScrollArea* page : view->findChildren<QScrollArea*>()) {
        // A hidden scroll area may not have been laid out, so its range would say nothing.
        if (page->isVisible()) {
            // A horizontal maximum of 0 means that the content is no wider than the viewport.
            EXPECT_EQ(page->horizontalScrollBar()->maximum(), 0) << page->objectName().toStdString();
        }
    }
}

TEST_F(ReleasesViewTest, TheTranslatorsReviewAndPushRaisesTheIntentForItsApp)
{
    AppRecord* app = makeApp({"en-US", "de-DE"});
    show(app);
    WhatsNewTab* tab = view->whatsNewTab();
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->editor()->toPlainText(), "Bug fixes.");
    shoot(view.get(), QStringLiteral("releases-instructions.png"));

    // Applies a text straight through the draft, so no AI answer is needed. It makes de-DE an
    // unpushed locale, and that brings up the translator's own review button.
    tab->draft().applyOne(QStringLiteral("de-DE"), QStringLiteral("Fehlerbehebungen."));
    settle();
    QPushButton* review = tab->findChild<QPushButton*>(QStringLiteral("reviewAndPushIntent"));
    ASSERT_TRUE(review->isVisibleTo(view.get()));
    ASSERT_TRUE(review->isEnabled());
    shoot(view.get(), QStringLiteral("releases-applied.png"));
    ASSERT_TRUE(testsupport::click(review));
    // No frame listens here, so the intent stays pending and can be read. ReleasesInFrameTest
    // covers the case where the frame takes it.
    ASSERT_TRUE(nav.pendingIntent().has_value());
    EXPECT_EQ(nav.pendingIntent()->kind(), AppIntent::Kind::reviewAndPush);
    EXPECT_EQ(nav.pendingIntent()->appId(), app);
}

TEST_F(ReleasesViewTest, TypingIntoTheNotesIsNeverOverwrittenByARefresh)
{
    AppRecord* app = makeApp({"en-US", "de-DE"});
    show(app);
    QPlainTextEdit* editor = view->whatsNewTab()->editor();
    editor->setFocus();
    editor->selectAll();
    // Sent as key events to the focused editor, so the text counts as typed by the user and not as
    // set by the program.
    QTest::keyClicks(editor, QStringLiteral("My notes"));
    // Changes another locale of the same app, which makes the page refresh while the editor holds
    // typed text. A refresh that loaded the notes again would bring back "Bug fixes.".
    app->localization(QStringLiteral("de-DE"))->setPromoText(QStringLiteral("Elsewhere"));
    settle();
    EXPECT_EQ(editor->toPlainText(), "My notes");
    EXPECT_EQ(view->whatsNewTab()->draft().sourceText(), "My notes");
}

} // namespace

namespace {

// Adds what a translation run needs, a fake AI server and a stored key. Tests script the answers
// before they press Translate.
class TranslatorViewTest : public ReleasesViewTest {
protected:
    void SetUp() override
    {
        ReleasesViewTest::SetUp();
        // Set before a test builds its page, so that the requests go to the fake server.
        qputenv("QUORVIX_OPENROUTER_ORIGIN", openRouter.origin().toUtf8());
        // Without a stored key a run ends in an error for its target and sends nothing useful, so
        // some value has to be there.
        KeychainStore::shared().set(QStringLiteral("sk-or-v1-test"), KeychainStore::Key::openRouterApiKey);
    }
    void TearDown() override
    {
        // The page goes first, while the origin still points at the fake server; work it has left
        // cannot turn to the real service.
        ReleasesViewTest::TearDown();
        // The environment belongs to the whole process. Left set, it would send later tests to a
        // server that no longer exists.
        qunsetenv("QUORVIX_OPENROUTER_ORIGIN");
    }
    fake::FakeOpenRouter openRouter;
};

TEST_F(TranslatorViewTest, TranslateListsResultsAndApplyMarksTheRow)
{
    AppRecord* app = makeApp({"en-US", "de-DE", "fr-FR"});
    // Answers are keyed by target locale, so the test does not depend on the order in which the
    // two requests arrive.
    openRouter.answerTargetLocale(QStringLiteral("de-DE"), fake::ChatAnswer(QStringLiteral("Fehlerbehebungen.")));
    openRouter.answerTargetLocale(QStringLiteral("fr-FR"), fake::ChatAnswer(QStringLiteral("Corrections de bugs.")));
    show(app);
    WhatsNewTab* tab = view->whatsNewTab();
    QPushButton* translate = tab->findChild<QPushButton*>(QStringLiteral("translate"));
    // Three locales less the source, en-US, leave two targets.
    EXPECT_EQ(translate->text(), "Translate to 2");
    ASSERT_TRUE(testsupport::click(translate));
    ASSERT_TRUE(waitUntil([&] { return !tab->draft().isRunning() && tab->draft().results().size() == 2; }));
    settle();
    EXPECT_FALSE(ctx().hasChanges());  // nothing written before Apply

    QWidget* row = tab->findChild<QWidget*>(QStringLiteral("result-fr-FR"));
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(testsupport::click(row->findChild<QPushButton*>(QStringLiteral("apply"))));
    settle();
    EXPECT_EQ(app->localization(QStringLiteral("fr-FR"))->whatsNew(), "Corrections de bugs.");
    // Looked up again because applying may rebuild the list of results, which would leave the
    // earlier pointer dangling.
    row = tab->findChild<QWidget*>(QStringLiteral("result-fr-FR"));
    EXPECT_NE(row->findChild<QWidget*>(QStringLiteral("applied")), nullptr);
    EXPECT_EQ(row->findChild<QPushButton*>(QStringLiteral("apply"))->text(), "Re-apply");
    EXPECT_TRUE(tab->findChild<QWidget*>(QStringLiteral("applyBanner"))->isVisibleTo(tab));
    shoot(view.get(), QStringLiteral("releases-translator.png"));
}

// Translate pressed from the keyboard turns itself off for the run: the keyboard stays in the translator meanwhile,
// on a control a screen reader names (not the tab itself, a pane that names nothing), not handed round the window
// as if by Tab to a control beyond it (a window's sidebar filter), and is back on Translate once the run has ended.
TEST_F(TranslatorViewTest, TheKeyboardWaitsInTheTranslatorAndComesBackToTranslate)
{
    AppRecord* app = makeApp({"en-US", "de-DE", "fr-FR"});
    fake::Reply late = fake::FakeOpenRouter::chatReply(fake::ChatAnswer(QStringLiteral("Fehlerbehebungen.")));
    // The delay keeps the run going long enough to look at the focus while Translate is disabled.
    // An immediate answer could end the run inside settle().
    late.delay = std::chrono::milliseconds(300);
    // Scripted twice, once for each of the two targets. The test looks only at the focus, so the
    // same text serves both.
    openRouter.server().script(late);
    openRouter.server().script(late);
    QWidget window;
    auto* column = new QVBoxLayout(&window);
    auto* filter = new QLineEdit(&window);  // as the sidebar's filter, past the translator in Tab order
    filter->setObjectName(QStringLiteral("filterField"));
    column->addWidget(filter);
    show(app);
    view->setParent(&window);
    // Created after window, so it runs before the window's destructor, also when an ASSERT returns
    // early. Otherwise the window would delete the page as its child and the fixture's unique_ptr
    // would delete it a second time.
    const auto giveBack = qScopeGuard([this] { view->setParent(nullptr); });  // the fixture deletes it
    // Placed above the filter, so that the window holds a control outside the translator to which
    // the focus could stray.
    column->insertWidget(0, view.get());
    window.resize(1200, 900);
    window.show();
    window.activateWindow();
    // Keyboard focus is given only within the active window, so the focus checks below mean
    // nothing before this.
    ASSERT_TRUE(waitUntil([&] { return QApplication::activeWindow() == &window; }));
    WhatsNewTab* tab = view->whatsNewTab();
    QPushButton* translate = tab->findChild<QPushButton*>(QStringLiteral("translate"));
    translate->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(translate->hasFocus());
    QTest::keyClick(translate, Qt::Key_Return);
    ASSERT_TRUE(tab->draft().isRunning());
    settle();
    QWidget* during = QApplication::focusWidget();
    QAccessibleInterface* heard = during ? QAccessible::queryAccessibleInterface(during) : nullptr;
    // Three things must hold at once: something has the focus, it lies inside the tab
    // (isAncestorOf is false for the tab itself), and its accessible name is more than blanks.
    EXPECT_TRUE(during && tab->isAncestorOf(during) && heard && !heard->text(QAccessible::Name).trimmed().isEmpty())
        << "the keyboard is on " << (during ? during->metaObject()->className() + (' ' + during->objectName().toStdString()) : "nothing");
    ASSERT_TRUE(waitUntil([&] { return !tab->draft().isRunning(); }));
    settle();
    EXPECT_EQ(QApplication::focusWidget(), translate);
}

// Notes in which nothing reads are no notes: the translator does not load them, "Use current" does not offer
// them, and such notes typed or pasted count nothing and translate to nobody. Notes that read do both.
TEST_F(TranslatorViewTest, BlankNotesAreNothingToTranslate)
{
    AppRecord* app = makeApp({"en-US", "de-DE", "fr-FR"});
    // A zero-width space: the string is not empty, yet nothing of it shows. A plain check for
    // emptiness would take it for notes.
    app->localization(QStringLiteral("en-US"))->setWhatsNew(QStringLiteral(u"\u200B"));
    ctx().save();
    show(app);
    WhatsNewTab* tab = view->whatsNewTab();
    auto* counter = tab->findChild<CharacterCounter*>();
    ASSERT_NE(counter, nullptr);
    QPushButton* translate = tab->findChild<QPushButton*>(QStringLiteral("translate"));
    QPushButton* useCurrent = tab->findChild<QPushButton*>(QStringLiteral("useCurrent"));
    EXPECT_EQ(tab->editor()->toPlainText(), QString());
    EXPECT_EQ(counter->look().text, QStringLiteral("0/4000"));
    // Neither button may offer anything: the stored notes count as none, and the editor was left
    // empty.
    EXPECT_FALSE(useCurrent->isEnabled());
    EXPECT_FALSE(translate->isEnabled());
    for (const testsupport::BlankText& blank : testsupport::blankTexts()) {
        SCOPED_TRACE(blank.name);
        // Selecting everything first makes each blank text replace the one before it, so the texts
        // are tested one at a time and do not pile up.
        tab->editor()->selectAll();
        tab->editor()->insertPlainText(blank.text);
        settle();
        EXPECT_EQ(tab->draft().sourceText(), blank.text);  // what was typed stays as typed
        EXPECT_EQ(counter->look().text, QStringLiteral("0/4000"));
        EXPECT_FALSE(translate->isEnabled());
    }
    // Typed after the last blank text, which stays in the editor. One readable word is enough to
    // make the whole count as notes again.
    QTest::keyClicks(tab->editor(), QStringLiteral("Fixes"));
    settle();
    EXPECT_TRUE(translate->isEnabled());
    EXPECT_EQ(translate->text(), QStringLiteral("Translate to 2"));
}

// A target's checkbox asks for a rebuild of the grid that holds it; the box must outlive its own toggle, which
// a screen reader's state report reads after the signal.
TEST_F(ReleasesViewTest, ToggleATargetWithAccessibilityOnRebuildsTheGridAfterTheToggle)
{
    // Accessibility is switched on for the scope of the test, so that toggling the box also sends
    // the state report that is read after the signal.
    const testsupport::AccessibilityOn accessibility;
    ASSERT_TRUE(QAccessible::isActive());
    AppRecord* app = makeApp({"en-US", "de-DE", "fr-FR"});
    show(app);
    WhatsNewTab* tab = view->whatsNewTab();
    // Goes off and then on again. The target starts selected, so the first round expects false,
    // and the second starts from what the first left.
    for (const bool selected : {false, true}) {
        auto* box = tab->findChild<QCheckBox*>(QStringLiteral("target-de-DE"));
        ASSERT_NE(box, nullptr);
        // Makes sure that the click has a state to change; otherwise a box that ignored it could
        // pass the round.
        ASSERT_NE(box->isChecked(), selected);
        // Aimed at the centre of the box through the click helper, as a pointer would reach it.
        ASSERT_TRUE(testsupport::click(box, {}, box->rect().center()));
        settle();
        EXPECT_EQ(tab->draft().selectedTargets().contains(QStringLiteral("de-DE")), selected);
        // The toggle rebuilt the grid, so the box clicked may be gone. The new one must show the
        // state that the draft holds.
        box = tab->findChild<QCheckBox*>(QStringLiteral("target-de-DE"));
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->isChecked(), selected);
    }
}

// A screen reader hears what typing changes, and only that: a character typed into the release notes raises no
// event for a label whose name stays as it was, none from a widget that is gone by the next key, and a handful in
// all, not a grid of target boxes and a column of steps built again on every key.
TEST_F(ReleasesViewTest, TypingTheNotesRaisesOnlyTheEventsOfWhatChanged)
{
    const testsupport::AccessibilityOn accessibility;
    AppRecord* app = makeApp({"en-US", "de-DE", "fr-FR"});
    show(app);
    QPlainTextEdit* editor = view->whatsNewTab()->editor();
    editor->setFocus();
    // A first word is typed before the recording starts, so that what changes only once, when the
    // loaded notes become edited ones, is not counted.
    QTest::keyClicks(editor, QStringLiteral("Fixes"));
    settle();
    // Records from here on, so the events of building the page and of the first word are left out.
    const testsupport::AccessibilityEvents reader;
    // Fourteen characters, so the limit of 8 events a key allows 112 events in all.
    const QString typed = QStringLiteral(" for the sync.");
    for (const QChar c : typed) {
        QTest::keyClicks(editor, QString(c));
        // Settling after each key lets a delayed rebuild happen before the next one, so its events
        // are counted and not merged into one rebuild at the end.
        settle();
    }
    EXPECT_EQ(reader.needless(), QStringList());
    // The text inserted and the caret moved, the counter's text: a few per key, never dozens.
    EXPECT_LE(reader.events().size(), 8 * typed.size()) << reader.events().size() << " events";
    EXPECT_EQ(view->whatsNewTab()->draft().sourceText(), editor->toPlainText());
}

} // namespace

namespace {

// The Releases workspace in the real frame, which deletes a workspace when the user goes to another one.
class DraftsAcrossWorkspacesTest : public TranslatorViewTest {
protected:
    void SetUp() override
    {
        TranslatorViewTest::SetUp();
        // The registry must be filled before open(), since the frame looks its workspaces up
        // there.
        releasesworkspace::add(registry);
        overviewworkspace::add(registry);
    }
    void TearDown() override
    {
        // The frame lives in this window and goes with it, while the registry, nav and the AI
        // server still exist.
        window.reset();
        TranslatorViewTest::TearDown();
    }
    // The caller sets nav's active view beforehand; the frame shows that one as soon as it has its
    // app.
    void open(AppRecord* app)
    {
        window = std::make_unique<QWidget>();
        sheets = new SheetPresenter(window.get());
        frame = new WorkspaceFrameView(ctx(), nav, *sheets, registry, window.get());
        auto* layout = new QVBoxLayout(window.get());
        layout->addWidget(frame);
        window->resize(1200, 900);
        nav.setSelectedAppId(app);
        frame->setApp(app);
        window->show();
        // Focus and key events need a window that is on screen. A failed ASSERT here leaves only
        // open(), so the tests go on to wait for the page themselves.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    // Takes only a visible widget: after a switch the former workspace may still be a child of the
    // window, waiting for its deletion, and a plain findChild could return that one. Returns null
    // when none is visible.
    template <typename T>
    T* shown() const
    {
        for (T* widget : window->findChildren<T*>()) {
            if (widget->isVisible())
                return widget;
        }
        return nullptr;
    }
    // Null while no releases page is visible, as in the middle of a switch, so tests wait for it
    // instead of using it at once.
    WhatsNewTab* translator() const
    {
        ReleasesView* releases = shown<ReleasesView>();
        return releases ? releases->whatsNewTab() : nullptr;
    }
    // Goes to Markets, which deletes the workspace shown, and comes back to `view`.
    void leaveAndComeBack(AppView view)
    {
        nav.setActiveView(AppView::markets);
        // Lets the frame act on Markets before the view changes back. Set one right after the
        // other, the two changes could cancel out and leave the same workspace standing.
        QCoreApplication::processEvents();
        nav.setActiveView(view);
    }

    // Declared before window, so that it outlives the frame that was given a reference to it.
    WorkspaceRegistry registry;
    std::unique_ptr<QWidget> window;
    SheetPresenter* sheets = nullptr;
    // The layout makes the frame a child of window, which deletes it. It must not be deleted here
    // or used once window has been reset.
    WorkspaceFrameView* frame = nullptr;
};

TEST_F(DraftsAcrossWorkspacesTest, NotesAndReceivedTranslationsAreThereAfterGoingToMarketsAndBack)
{
    AppRecord* app = makeApp({"en-US", "de-DE", "fr-FR"});
    openRouter.answerTargetLocale(QStringLiteral("de-DE"), fake::ChatAnswer(QStringLiteral("Fehlerbehebungen.")));
    openRouter.answerTargetLocale(QStringLiteral("fr-FR"), fake::ChatAnswer(QStringLiteral("Corrections de bugs.")));
    // Set ahead of open(), so that the frame starts on the releases page and builds no other
    // workspace first.
    nav.setActiveView(AppView::releases);
    open(app);
    ASSERT_TRUE(waitUntil([&] { return translator() != nullptr; }));
    WhatsNewTab* tab = translator();
    tab->editor()->setFocus();
    tab->editor()->selectAll();
    QTest::keyClicks(tab->editor(), QStringLiteral("Faster sync."));
    ASSERT_TRUE(testsupport::click(tab->findChild<QPushButton*>(QStringLiteral("translate"))));
    ASSERT_TRUE(waitUntil([&] { return !tab->draft().isRunning() && tab->draft().results().size() == 2; }));
    // Becomes null when the tab is deleted, so the comparison below holds even if the new tab is
    // given the same address.
    const QPointer<WhatsNewTab> first = tab;

    leaveAndComeBack(AppView::releases);
    // A new workspace is built (the old one may still wait for its deletion, hidden).
    ASSERT_TRUE(waitUntil([&] {
        // Just after the switch this can be null or still the former tab, so the wait ends only on
        // a tab that exists and is not that one.
        tab = translator();
        return tab && tab != first.data();
    }));
    settle();
    EXPECT_EQ(tab->editor()->toPlainText(), QStringLiteral("Faster sync."));
    // The results come from the draft that was kept, since the tab that received them has been
    // replaced.
    EXPECT_NE(tab->findChild<QWidget*>(QStringLiteral("result-de-DE")), nullptr);
    EXPECT_NE(tab->findChild<QWidget*>(QStringLiteral("result-fr-FR")), nullptr);
    // The first run sent one request for each of the two targets. A third would mean that the new
    // tab translated again.
    EXPECT_EQ(openRouter.chats().size(), 2);  // nothing asked again
    // Received is not applied: until Apply the record keeps the notes that makeApp() gave it.
    EXPECT_EQ(app->localization(QStringLiteral("de-DE"))->whatsNew(), QStringLiteral("Bug fixes."));
}

// "Use current" over typed notes asks first, in a prompt that leaves the program's own loop running: a workspace
// switch (or a pull, or the app's removal) may delete the tab meanwhile, and the answer then changes nothing.
TEST_F(DraftsAcrossWorkspacesTest, ReplacingTypedNotesAsksWithoutALoopOfItsOwn)
{
    AppRecord* app = makeApp({"en-US", "de-DE"});
    nav.setActiveView(AppView::releases);
    open(app);
    ASSERT_TRUE(waitUntil([&] { return translator() != nullptr; }));
    // The round that leaves comes first: its draft must survive with the tab gone. The second
    // round then answers the question on the new tab and sees the notes replaced.
    for (const bool leave : {true, false}) {
        SCOPED_TRACE(leave ? "the tab deleted while asked" : "answered");
        WhatsNewTab* tab = translator();
        ASSERT_NE(tab, nullptr);
        tab->editor()->setFocus();
        tab->editor()->selectAll();
        QTest::keyClicks(tab->editor(), QStringLiteral("Faster sync."));
        // A question run in a loop of its own would hold the click until answered: it is turned down from inside.
        bool returned = false;
        // Set by the watchdog when the click has not returned after two seconds, the sign of a
        // question that runs its own loop.
        bool nested = false;
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, &watchdog, [&] {
            nested = !returned;
            // Turning the held dialog down lets the click return, so the test ends in a failure
            // and does not hang.
            if (auto* held = qobject_cast<QDialog*>(QApplication::activeModalWidget()); held && nested)
                held->reject();
        });
        watchdog.start(std::chrono::seconds(2));
        // Posted, so that the click runs inside waitUntil's loop. If it blocked in a nested loop,
        // the watchdog could still fire there. With the tab as context, the call is dropped should
        // the tab be deleted first.
        QTimer::singleShot(0, tab, [&] {
            EXPECT_TRUE(testsupport::click(tab->findChild<QPushButton*>(QStringLiteral("useCurrent"))));
            returned = true;
        });
        QMessageBox* question = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            question = window->findChild<QMessageBox*>(QStringLiteral("replaceDraftQuestion"));
            // Ends on either outcome, so that a blocking question is reported by the next check
            // and not by a time-out.
            return (question && question->isVisible()) || nested;
        }));
        ASSERT_FALSE(nested) << "the question ran in an event loop of its own";
        EXPECT_TRUE(returned);
        EXPECT_EQ(question->windowModality(), Qt::WindowModal);
        EXPECT_FALSE(SheetPresenter::presentedFrom(question).isEmpty());
        // Tracks the question itself, because deleting the tab has to take its open question
        // along.
        const QPointer<QMessageBox> asked = question;
        if (leave) {
            const QPointer<WhatsNewTab> gone = tab;
            leaveAndComeBack(AppView::releases);
            ASSERT_TRUE(waitUntil([&] {
                // Deferred deletions are asked for by type, since plain event processing at the
                // test's own level may leave them queued, and the wait would then never see the
                // tab go.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return gone.isNull() && asked.isNull() && translator() != nullptr;
            }));
            EXPECT_EQ(translator()->editor()->toPlainText(), QStringLiteral("Faster sync."));  // the draft's, kept
        } else {
            auto* replace = question->findChild<QPushButton*>(QStringLiteral("replaceWithCurrentButton"));
            ASSERT_TRUE(testsupport::click(replace));
            // The answer is handled through the event loop, so the stored notes may appear in the
            // editor only after the click has returned.
            ASSERT_TRUE(waitUntil([&] { return tab->editor()->toPlainText() == QStringLiteral("Bug fixes."); }));
        }
    }
}

TEST_F(DraftsAcrossWorkspacesTest, ABriefBeingTypedIsThereAfterGoingToMarketsAndBack)
{
    AppRecord* app = makeApp({"en-US", "de-DE"});
    nav.setActiveView(AppView::overview);
    open(app);
    ASSERT_TRUE(waitUntil([&] { return shown<AppHomeView>() != nullptr; }));
    // Opens the brief for editing through a request on nav, so it reaches the card by way of the
    // frame and the page.
    nav.addBriefEditRequest();
    ASSERT_TRUE(waitUntil([&] { return shown<AppHomeView>()->briefCard()->isEditing(); }));
    auto* field = shown<AppHomeView>()->briefCard()->findChild<QPlainTextEdit*>(QStringLiteral("briefField"));
    QTest::keyClicks(field, QStringLiteral("A notes app for field researchers"));

    leaveAndComeBack(AppView::overview);
    ASSERT_TRUE(waitUntil([&] { return shown<AppHomeView>() != nullptr; }));
    AppBriefCard* card = shown<AppHomeView>()->briefCard();
    // Both the open editor and its text must come back. A card that kept the text but closed would
    // hide a draft the user was still writing.
    EXPECT_TRUE(card->isEditing());
    EXPECT_EQ(card->findChild<QPlainTextEdit*>(QStringLiteral("briefField"))->toPlainText(),
              QStringLiteral("A notes app for field researchers"));
    EXPECT_EQ(app->appBrief(), QString());  // still a draft, not saved
}

} // namespace

namespace {

// The workspace as the program registers it, inside a real frame over loopback stores.
class ReleasesInFrameTest : public testsupport::FakeStoresTest {
protected:
    void TearDown() override
    {
        // There is no frame when the test stopped before open(), for example because the pull
        // brought no app.
        if (frame) {
            EXPECT_TRUE(waitUntil([&] { return !frame->isBusy(); }));
        }
        // Built with a null parent, so nothing else deletes it. It goes before the frame it was
        // handed; deleting a null pointer does nothing.
        delete workspace;
        // Requests still on their way must end before the fake stores that answer them are torn
        // down.
        EXPECT_TRUE(waitUntil(sharedNetworkIdle));
        frame.reset();
        FakeStoresTest::TearDown();
    }
    // Seeds the fake store and pulls from it, so the record has what a real sync gives it and not
    // fields set by hand. Returns null when the pull brought no such app, so the caller checks it.
    AppRecord* pulledApp()
    {
        storeAscCredentials();
        const QString id = seedAscApp(QStringLiteral("Atlas"), QStringLiteral("com.example.atlas"));
        auto client = std::make_unique<ASCClient>(http::sharedNetwork(),
                                                  [] { return fake::FakeAppStoreConnect::credentials(); });
        const auto pull = std::make_shared<SyncService>(ctx(), std::move(client), http::sharedNetwork());
        testsupport::run(pull->syncAll());
        return ctx().fetchFirst<AppRecord>(field("ascId") == id);
    }
    void open(AppRecord* app)
    {
        frame = std::make_unique<WorkspaceFrameController>(ctx(), nav);
        frame->setApp(app);
        frame->appeared();
        // Needed only for the build below; the workspace lives on after this local registry has
        // gone.
        WorkspaceRegistry registry;
        releasesworkspace::add(registry);
        workspace = registry.buildWorkspace(AppView::releases, {*app, ctx(), nav, *frame}, nullptr);
        ASSERT_NE(workspace, nullptr);
        workspace->resize(1100, 900);
        workspace->show();
        // The frame may begin to load once it has appeared. Waiting here keeps that work from
        // changing the page in the middle of a test.
        ASSERT_TRUE(waitUntil([&] { return !frame->isBusy(); }));
        QCoreApplication::processEvents();
    }
    // Null while the page does not show that button, which lets a test use it as the condition of
    // a wait.
    QPushButton* button(const QString& name) const { return workspace->findChild<QPushButton*>(name); }

    AppNavigationModel nav;
    std::unique_ptr<WorkspaceFrameController> frame;
    QWidget* workspace = nullptr;
};

TEST_F(ReleasesInFrameTest, ItsButtonsAndTheTranslatorsIntentReachTheFrame)
{
    AppRecord* app = pulledApp();
    ASSERT_NE(app, nullptr);
    open(app);
    auto* view = qobject_cast<ReleasesView*>(workspace);
    ASSERT_NE(view, nullptr);

    // Gives en-US an unpushed change, without which the status header would have nothing to
    // review.
    view->whatsNewTab()->draft().applyOne(QStringLiteral("en-US"), QStringLiteral("New notes"));
    ASSERT_TRUE(waitUntil([&] { return button(QStringLiteral("reviewAndPush")) != nullptr; }));
    ASSERT_TRUE(testsupport::click(button(QStringLiteral("reviewAndPush"))));
    EXPECT_TRUE(frame->isSheetShown(FrameSheet::prePushReview));
    // Closes the sheet, so that the next check can pass only if the second button opens it again.
    frame->sheetClosed(FrameSheet::prePushReview);

    // The other way to the same sheet: this button raises an intent on nav instead of calling the
    // page's callback.
    ASSERT_TRUE(testsupport::click(button(QStringLiteral("reviewAndPushIntent"))));
    EXPECT_TRUE(frame->isSheetShown(FrameSheet::prePushReview));
    EXPECT_FALSE(nav.pendingIntent().has_value());  // the frame took it
    frame->sheetClosed(FrameSheet::prePushReview);

    // Changing the state on the record alone must turn the page into the locked one, without a new
    // pull.
    app->setEditableVersionState(QStringLiteral("READY_FOR_SALE"));
    ASSERT_TRUE(waitUntil([&] { return button(QStringLiteral("createVersion")) != nullptr; }));
    ASSERT_TRUE(testsupport::click(button(QStringLiteral("createVersion"))));
    EXPECT_TRUE(frame->isSheetShown(FrameSheet::createVersion));
}

} // namespace

namespace {

TEST_F(ReleasesViewTest, SeeFullComparisonAsksTheFrameForTheCapabilitiesSheetEachTime)
{
    show(makeApp({"en-US"}, Storefront::playStore));
    // Pressed twice without a sheet being closed in between: each press must ask again, so the
    // count has to equal the round.
    for (int round = 1; round <= 2; ++round) {
        ASSERT_TRUE(testsupport::click(child<QPushButton>(QStringLiteral("seeComparison"))));
        settle();
        EXPECT_EQ(capabilitiesCalls, round);
    }
}

TEST_F(ReleasesViewTest, ATranslationWithoutAKeyNamesTheTargetAndTheCause)
{
    // Points at this machine, so that a request sent in spite of the absent key could not reach
    // the real service.
    qputenv("QUORVIX_OPENROUTER_ORIGIN", QByteArrayLiteral("http://127.0.0.1:9"));
    AppRecord* app = makeApp({"en-US", "de-DE"});
    show(app);
    // No key is stored: the AI core's own text, after the target's code.
    WhatsNewTab* tab = view->whatsNewTab();
    ASSERT_TRUE(testsupport::click(tab->findChild<QPushButton*>(QStringLiteral("translate"))));
    ASSERT_TRUE(waitUntil([&] { return !tab->draft().isRunning(); }));
    settle();
    auto* error = tab->findChild<ErrorLine*>(QStringLiteral("errorMessage"));
    EXPECT_TRUE(error->isVisibleTo(tab));
    EXPECT_EQ(error->text(), "de-DE: OpenRouter API key missing. Add it in Settings.");
    qunsetenv("QUORVIX_OPENROUTER_ORIGIN");
}

} // namespace

namespace {

// Thirteen locales, each with a release note of a few sentences, at about the size the Releases tab gets in a
// 1280×800 window.
class CrowdedReleasesTest : public TranslatorViewTest {
protected:
    // The first of the thirteen is the source, which leaves twelve targets.
    static QStringList codes()
    {
        return {"en-US", "ar-SA", "da", "de-DE", "es-ES", "fi", "fr-FR", "it", "ja", "ko", "nl-NL", "pt-BR", "sv"};
    }
    // Starts with the code, so that each text is unique and a card's label can be matched to its
    // own locale.
    static QString notes(const QString& code)
    {
        return QStringLiteral("%1: Offline maps now load twice as fast on older phones. Trails you saved sync across "
                              "devices within seconds. We fixed the crash some of you met when exporting a route, "
                              "and the elevation chart reads clearly in dark mode.")
            .arg(code);
    }
    void showCrowded(QSize size)
    {
        AppRecord* app = makeApp(codes());
        // Scripts an answer for the source as well, which is harmless since it is not one of the
        // targets.
        for (const QString& code : codes())
            openRouter.answerTargetLocale(code, fake::ChatAnswer(notes(code)));
        show(app);
        // Must follow show(), which gives the page a size of its own.
        view->resize(size);
        settle();
    }
    void translate()
    {
        WhatsNewTab* tab = view->whatsNewTab();
        ASSERT_TRUE(testsupport::click(tab->findChild<QPushButton*>(QStringLiteral("translate"))));
        // Twelve results for thirteen locales; the wait holds until the last has arrived, as the
        // cards would otherwise still be growing.
        ASSERT_TRUE(waitUntil([&] { return !tab->draft().isRunning() && tab->draft().results().size() == 12; }));
        settle();
    }
};

// Old layout: the translator had a fixed 420 minimum and grew with its twelve cards, leaving the status pane a
// sliver and squeezing each card's text into fewer lines than it needs.
TEST_F(CrowdedReleasesTest, TwelveTranslationsScrollWhileThePaneAboveKeepsItsShare)
{
    showCrowded({1040, 720});
    WhatsNewTab* tab = view->whatsNewTab();
    // For a page 720 high this is 288: the translator may start no higher, so the pane above keeps
    // two fifths of the page.
    EXPECT_GE(tab->y(), view->height() * 2 / 5);
    // translate() asserts inside a helper, where a failure returns only from the helper; the
    // wrapper stops the test as well.
    ASSERT_NO_FATAL_FAILURE(translate());
    // The same bound again with the twelve cards present. They must scroll inside the translator
    // and not push its top edge up.
    EXPECT_GE(tab->y(), view->height() * 2 / 5);
    EXPECT_GE(tab->height(), 260);

    const QMap<QString, QString> results = tab->draft().results();
    int cards = 0;
    for (auto it = results.cbegin(); it != results.cend(); ++it) {
        QWidget* card = tab->findChild<QWidget*>(QStringLiteral("result-") + it.key());
        ASSERT_NE(card, nullptr) << it.key().toStdString();
        ++cards;
        for (QLabel* text : card->findChildren<QLabel*>()) {
            // A card has other labels too; only the one that holds the translation is measured.
            if (text->text() != it.value())
                continue;
            // The label must be at least as high as its text needs at its present width, or lines
            // would be cut off.
            EXPECT_GE(text->height(), text->heightForWidth(text->width())) << it.key().toStdString();
            // Makes sure that the sample really wraps to more than two lines; with a short text
            // the check above would prove little.
            EXPECT_GT(text->heightForWidth(text->width()), 2 * text->fontMetrics().lineSpacing());
        }
    }
    EXPECT_EQ(cards, 12);

    auto* list = tab->findChild<QScrollArea*>(QStringLiteral("resultsScroll"));
    ASSERT_NE(list, nullptr);
    QScrollBar* bar = list->verticalScrollBar();
    // More than 0 means that the cards are taller than the list, so it scrolls and does not
    // squeeze them.
    EXPECT_GT(bar->maximum(), 0);
    bar->setValue(bar->maximum() / 2);
    shoot(view.get(), QStringLiteral("releases-12-translations-scrolled.png"));
}

// The translator asks for 560 and gets it when the page has room; a short page shares its height instead.
TEST_F(CrowdedReleasesTest, TheTranslatorTakesItsIdealHeightWhenThereIsRoom)
{
    showCrowded({1040, 1300});
    EXPECT_EQ(view->whatsNewTab()->height(), 560);
    view->resize(1040, 560);
    settle();
    // On a page 560 high the two lower bounds, 160 above and 260 for the translator, add up to
    // 420, so both can be met at once.
    EXPECT_GE(view->whatsNewTab()->height(), 260);
    EXPECT_GE(view->whatsNewTab()->y(), 160);
}

// The page is made anew when what it shows changes, not for a change of any other record (a tracked keyword, another
// app's locale):
// made anew, it would drop whatever the pointer and the keyboard were on, while the window stood at rest.
TEST_F(ReleasesViewTest, AChangeOfAnotherRecordLeavesThePageAsItIs)
{
    AppRecord* app = makeApp({"en-US", "de-DE"});
    show(app);
    QScrollArea* page = nullptr;
    for (QScrollArea* area : view->findChildren<QScrollArea*>()) {
        // The page has several scroll areas, and the main one is told apart by its accessible
        // name.
        if (area->accessibleName() == QStringLiteral("Releases"))
            page = area;
    }
    ASSERT_NE(page, nullptr);
    // Follows the page's content: a rebuild deletes this widget, and the pointer then turns null.
    const QPointer<QWidget> shown = page->widget();
    ASSERT_FALSE(shown.isNull());

    ctx().insert(std::make_unique<Keyword>(QStringLiteral("tide chart")))->setApp(app);
    AppRecord* other = addApp(ctx(), QStringLiteral("fr-FR"), Storefront::appStore, QStringLiteral("app-2"));
    addLocales(ctx(), other, {QStringLiteral("fr-FR")}).first()->setWhatsNew(QStringLiteral("Corrections."));
    // That nothing happens can only be shown by waiting a while; 100 ms gives a delayed rebuild
    // time to take place.
    QTest::qWait(100);
    EXPECT_FALSE(shown.isNull());
    EXPECT_EQ(page->widget(), shown.data());

    app->localization(QStringLiteral("de-DE"))->setWhatsNew(QStringLiteral("Faster charts."));
    // The counterpart: a change to the app's own locale must rebuild the page, which also shows
    // that the pointer check can detect a rebuild.
    EXPECT_TRUE(waitUntil([&] { return shown.isNull(); }));
}

// The translator's instructions under their heading; the targets chip goes grey when nothing is chosen.
TEST_F(ReleasesViewTest, TheInstructionsHaveTheirHeadingAndAnEmptyChoiceLooksQuiet)
{
    show(makeApp({"en-US", "de-DE", "fr-FR"}));
    WhatsNewTab* tab = view->whatsNewTab();
    EXPECT_EQ(label(QStringLiteral("instructionsTitle")), "Translate release notes to every locale");
    EXPECT_EQ(label(QStringLiteral("instructionsLine")),
              "Write your What's New once, and Quorvix fans it out to every market.");
    auto* chip = tab->findChild<TintedPanel*>(QStringLiteral("targetChipPanel"));
    ASSERT_NE(chip, nullptr);
    EXPECT_EQ(chip->look().border, ColorRole::Accent);
    ASSERT_TRUE(testsupport::click(tab->findChild<QPushButton*>(QStringLiteral("clearTargets"))));
    settle();
    // Found again, since clearing the choice may have rebuilt the part that holds the chip.
    chip = tab->findChild<TintedPanel*>(QStringLiteral("targetChipPanel"));
    EXPECT_EQ(chip->look().border, ColorRole::Secondary);
    // Two targets, because the source locale is not counted among the three.
    EXPECT_EQ(label(QStringLiteral("targetChip")), "0 of 2 targets");
    ASSERT_TRUE(testsupport::click(tab->findChild<QPushButton*>(QStringLiteral("allTargets"))));
    settle();
    EXPECT_EQ(tab->findChild<TintedPanel*>(QStringLiteral("targetChipPanel"))->look().border, ColorRole::Accent);
}

// Equal columns, at least 190 wide and as many as fit at the width the widest tile asks for, so a wide grid shows
// every locale's name whole.
TEST_F(ReleasesViewTest, TheLocaleGridHasEqualColumnsThatFollowItsWidth)
{
    AppRecord* app = makeApp({"en-US", "de-DE", "fr-FR", "ja", "ko", "it", "zh-Hant", "pt-BR", "es-MX"});
    // One locale without notes keeps the page from collapsing to its all-ready line, in which case
    // there would be no grid to measure.
    app->localization(QStringLiteral("ja"))->setWhatsNew({});
    show(app);
    for (int width : {640, 1100}) {
        SCOPED_TRACE(width);
        view->resize(width, 900);
        settle();
        QWidget* grid = child(QStringLiteral("localeGrid"));
        ASSERT_NE(grid, nullptr);
        QList<QWidget*> tiles;
        for (QPushButton* tile : grid->findChildren<QPushButton*>()) {
            // Only tiles are measured; another kind of button in the grid would upset the count
            // and the widths.
            if (tile->objectName().startsWith(QLatin1String("tile-")))
                tiles << tile;
        }
        ASSERT_EQ(tiles.size(), 9);
        QSet<int> columns;
        // Starts from the least column width, so the result never falls below 190 even if all
        // names are short.
        int widest = 190;
        for (QWidget* tile : tiles) {
            EXPECT_GE(tile->width(), 190);
            // One pixel of difference is allowed, for a width that does not divide evenly among
            // the columns.
            EXPECT_LE(std::abs(tile->width() - tiles.first()->width()), 1) << tile->objectName().toStdString();
            // Tiles in one column share their x, so the size of the set is the number of columns.
            columns.insert(tile->x());
            widest = std::max(widest, tile->sizeHint().width());
        }
        EXPECT_GT(widest, 190) << "a name as long as \"Chinese (Traditional)\" needs more than the least width";
        // n columns with gaps of 8 need n * widest + (n - 1) * 8, so n is (width + 8) / (widest +
        // 8) rounded down. With a grid of 1000 and a widest tile of 240 that is 1008 / 248 = 4:
        // four take 984, five would take 1232. A grid narrower than one tile still has one column.
        EXPECT_EQ(columns.size(), std::max(1, (grid->width() + 8) / (widest + 8)));
    }
}

// The legend and the collapsed line each read as one sentence; the collapsed one says "locales" whatever the count.
TEST_F(ReleasesViewTest, TheLegendAndTheCollapsedLineReadAsOneSentence)
{
    AppRecord* app = makeApp({"en-US"});
    show(app);
    QWidget* collapsed = child(QStringLiteral("collapsedLine"));
    ASSERT_NE(collapsed, nullptr);
    EXPECT_EQ(collapsed->accessibleName(), "All 1 locales ready to ship.");

    // Taking the notes away ends the all-ready state, so the collapsed line gives way to the grid
    // and its legend.
    app->localization(QStringLiteral("en-US"))->setWhatsNew({});
    ctx().save();
    settle();
    ASSERT_TRUE(waitUntil([&] { return child(QStringLiteral("colorLegend")) != nullptr; }));
    QWidget* legend = child(QStringLiteral("colorLegend"));
    EXPECT_EQ(legend->accessibleName(),
              "Color legend. Green: ready to ship. Orange: unpushed changes or missing release notes. Red: blocking — "
              "required field missing or over the character limit.");
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(legend);
    ASSERT_NE(face, nullptr);
    // Without accessible children the legend is read as one sentence and not also piece by piece.
    EXPECT_EQ(face->childCount(), 0);
    EXPECT_EQ(face->text(QAccessible::Name), legend->accessibleName());
}

} // namespace
