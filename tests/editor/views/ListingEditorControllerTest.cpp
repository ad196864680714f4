/*
 * Exercises the state behind the listing editor without its widgets: which locale cards are open,
 * what search and filter leave visible, and how requests from the navigation model, drafts, pushes
 * and reverts are handled. open() builds the controller and calls shown(), which chooses the first
 * open cards. It keeps a single editor, so opening another replaces it, and tests that compare
 * several build the others as locals on the same nav. Some effects are there when a call returns,
 * others come with the event loop and are waited for.
 */
#include "editor/views/EditorControllerFixture.h"

#include "model/records/AppRecord.h"
#include "model/records/Localization.h"
#include "platform/prefs/PrefKeys.h"
#include "platform/prefs/Prefs.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace {

using namespace editortest;

// Open cards have no order, so they are compared as sets. Visible cards do have one and are
// compared as lists.
QSet<QString> codeSet(const QStringList& codes)
{
    return QSet<QString>(codes.cbegin(), codes.cend());
}

TEST_F(EditorControllerTest, TheFirstShowingOpensThePrimaryTheDirtyAndTheOutOfSyncLocalesOnly)
{
    struct Case {
        const char* name;
        bool primaryDirty;
        QStringList expanded;
    };
    // de-DE is edited in both cases. A change to the primary's title also leaves fr-FR and ja
    // behind their source, so these open too although nobody edited them.
    const QList<Case> cases = {
        {"clean primary: itself and the dirty locale", false, {"en-US", "de-DE"}},
        {"dirty primary: every clean locale is out of sync", true, {"en-US", "de-DE", "fr-FR", "ja"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppRecord* app = storeApp({"en-US", "de-DE", "fr-FR", "ja"});
        // A second app with a dirty locale of its own. Its "ko" must not turn up among the open
        // cards of the app under test.
        AppRecord* other = addApp(ctx(), QStringLiteral("ko"), Storefront::appStore, QStringLiteral("app-2"));
        addLocale(ctx(), other, QStringLiteral("ko"))->setTitle(QStringLiteral("dirty elsewhere"));
        app->localization(QStringLiteral("de-DE"))->setKeywords(QStringLiteral("karte"));
        if (c.primaryDirty)
            app->localization(QStringLiteral("en-US"))->setTitle(QStringLiteral("Atlas 2"));
        ListingEditorController& e = open(app);
        EXPECT_EQ(e.expandedLocales(), codeSet(c.expanded));

        // Shown again, the same editor seeds nothing: the user's choice stands.
        e.toggleExpansion(QStringLiteral("de-DE"));
        // de-DE is still dirty, so choosing the cards a second time would open it again.
        e.shown();
        EXPECT_FALSE(e.expandedLocales().contains(QStringLiteral("de-DE")));
        // The controller was built on a reference to the app, so it has to go before the app is
        // removed. Removing both apps lets the next case start from an empty store.
        editor.reset();
        ctx().remove(app);
        ctx().remove(other);
        ctx().save();
    }
}

TEST_F(EditorControllerTest, AddingALocaleKeepsTheUsersCardsAndOpensTheNewDirtyOne)
{
    AppRecord* app = storeApp({"en-US", "de-DE", "fr-FR", "ja"});
    app->localization(QStringLiteral("de-DE"))->setKeywords(QStringLiteral("karte"));
    ListingEditorController& e = open(app);
    e.toggleExpansion(QStringLiteral("ja"));     // opened by the user
    e.toggleExpansion(QStringLiteral("de-DE"));  // dirty, closed by the user
    // Created after the two toggles, so the wait below ends on a signal caused by the new locale.
    QSignalSpy expansion(&e, &ListingEditorController::expansionChanged);

    addLocale(ctx(), app, QStringLiteral("it"))->setTitle(QStringLiteral("Atlante"));
    ASSERT_TRUE(waitUntil([&] { return !expansion.isEmpty(); }));
    // The new locale opens the dirty cards again, so de-DE is back although the user had closed
    // it. ja stays open although it is clean, and fr-FR stays closed.
    EXPECT_EQ(e.expandedLocales(), codeSet({"en-US", "ja", "de-DE", "it"}));
    // The order behind the primary follows the language names and not the codes, by which de-DE
    // would come before fr-FR.
    EXPECT_EQ(codesOf(e.visibleLocalizations()), QStringList({"en-US", "fr-FR", "de-DE", "it", "ja"}))
        << "primary first, then French, German, Italian, Japanese";
}

TEST_F(EditorControllerTest, ExpandAllClosesCardsTheSearchHidesAndCollapseAllReachesThem)
{
    AppRecord* app = storeApp({"en-US", "de-DE", "fr-FR", "es-ES"});
    ListingEditorController& e = open(app);
    e.toggleExpansion(QStringLiteral("de-DE"));
    // Spaces around the query and its case do not matter. en-US does not match but stays visible
    // as the primary.
    e.setSearchQuery(QStringLiteral("  FR "));
    EXPECT_EQ(codesOf(e.visibleLocalizations()), QStringList({"en-US", "fr-FR"}));
    EXPECT_FALSE(e.allVisibleExpanded());

    e.expandAllVisible();
    // The open cards become exactly the visible ones: fr-FR is added, and de-DE, opened before the
    // search, is dropped.
    EXPECT_EQ(e.expandedLocales(), codeSet({"en-US", "fr-FR"}));
    EXPECT_TRUE(e.allVisibleExpanded());
    e.setSearchQuery(QString());
    // With the search gone de-DE is visible again and must still be closed, not merely hidden.
    EXPECT_FALSE(e.isExpanded(*app->localization(QStringLiteral("de-DE"))));

    e.setSearchQuery(QStringLiteral("fr"));
    e.collapseAll();
    EXPECT_TRUE(e.expandedLocales().isEmpty());
    EXPECT_FALSE(e.allVisibleExpanded());
}

TEST_F(EditorControllerTest, APendingLocaleHiddenByTheFiltersClearsThemOpensItAndScrollsToIt)
{
    AppRecord* app = storeApp({"en-US", "de-DE", "fr-FR", "ja"});
    ListingEditorController& e = open(app);
    QSignalSpy scrolls(&e, &ListingEditorController::scrollRequested);

    // Matches by the language's name, where the test above matches by code.
    e.setSearchQuery(QStringLiteral("french"));
    nav.setPendingLocale(QStringLiteral("fr-FR"));  // visible: filters stay
    ASSERT_TRUE(waitUntil([&] { return !nav.pendingLocale(); }));
    EXPECT_EQ(e.searchQuery(), QStringLiteral("french"));

    e.setNeedsAttentionOnly(true);
    // ja is hidden by the search for "french". Both filters are gone and the card is open when
    // this call returns, while the pending request itself is cleared in a later turn.
    nav.setPendingLocale(QStringLiteral("ja"));
    EXPECT_TRUE(e.searchQuery().isEmpty());
    EXPECT_FALSE(e.needsAttentionOnly());
    EXPECT_TRUE(e.isExpanded(*app->localization(QStringLiteral("ja"))));
    ASSERT_TRUE(waitUntil([&] { return !nav.pendingLocale(); }));
    // One scroll for each of the two requests, so index 1 below is the one for ja.
    ASSERT_EQ(scrolls.size(), 2);
    EXPECT_EQ(scrolls.at(1).at(0).toString(), QStringLiteral("ja"));

    // A locale the app does not have changes nothing and stays pending.
    e.setSearchQuery(QStringLiteral("de"));
    nav.setPendingLocale(QStringLiteral("pt-BR"));
    // Nothing is expected to happen here, so there is no condition to wait for. Events are
    // processed once to give a deferred reaction its chance.
    QCoreApplication::processEvents();
    EXPECT_EQ(nav.pendingLocale(), QStringLiteral("pt-BR"));
    EXPECT_EQ(e.searchQuery(), QStringLiteral("de"));
}

TEST_F(EditorControllerTest, ASingleLocaleEditorConsumesAPendingRequestForItsOwnLocaleOnly)
{
    // The locale code appears twice on purpose. Index 0 is the primary, and 1 and 2 are the two
    // equal ones.
    AppRecord* app = storeApp({"en-US", "de-DE", "de-DE"});
    nav.setPendingLocale(QStringLiteral("de-DE"));
    ListingEditorController& e = open(app, {.pinnedLocale = QStringLiteral("de-DE")});
    // The request was pending before the editor existed, and showing the editor is enough to
    // consume it.
    EXPECT_FALSE(nav.pendingLocale());
    EXPECT_EQ(e.pinnedLocalization(), app->localizations().at(1)) << "the first of two equal codes";
    EXPECT_TRUE(e.isExpanded(*app->localizations().at(1)));
    EXPECT_TRUE(e.hasOtherLocales(*app->localizations().at(1)));

    nav.setPendingLocale(QStringLiteral("en-US"));
    QCoreApplication::processEvents();
    EXPECT_EQ(nav.pendingLocale(), QStringLiteral("en-US")) << "another locale's request waits for its editor";

    ListingEditorController unknown(*app, nav, {.pinnedLocale = QStringLiteral("xx")});
    // A pinned code that the app lacks gives a null pointer, not some other locale.
    EXPECT_EQ(unknown.pinnedLocalization(), nullptr);
}

TEST_F(EditorControllerTest, TheBriefGateCountsABriefOfSpacesAndNewlinesAsNone)
{
    AppRecord* app = storeApp({"en-US", "de-DE"});
    Localization* de = app->localization(QStringLiteral("de-DE"));
    // Not an empty string: a space, a newline, a tab and a line separator (U+2028) have to count
    // as no brief.
    app->setAppBrief(QStringLiteral(" \n\t \u2028"));
    ListingEditorController& e = open(app);

    e.openGenerateDraft(de);
    // Without a brief the request is remembered as the locale that needs one, and the generate
    // sheet stays closed.
    EXPECT_EQ(e.briefRequiredLocale(), QStringLiteral("de-DE"));
    EXPECT_EQ(e.generateSheetLocale(), nullptr);
    // Going to the brief drops the remembered locale, so the draft has to be asked for again once
    // the brief is written.
    e.openBriefEditor();
    EXPECT_FALSE(e.briefRequiredLocale());
    EXPECT_EQ(nav.activeView(), AppView::overview);
    EXPECT_EQ(nav.requestBriefEdit(), 1);

    app->setAppBrief(QStringLiteral("Offline trail maps"));
    e.openGenerateDraft(de);
    EXPECT_FALSE(e.briefRequiredLocale());
    EXPECT_EQ(e.generateSheetLocale(), de);
}

TEST_F(EditorControllerTest, TheMissingRequiredShortcutOpensAndFiltersToThoseLocales)
{
    AppRecord* app = storeApp({"en-US", "de-DE", "fr-FR", "ja"});
    app->localization(QStringLiteral("ja"))->setTitle(QString());
    // Makes the empty title the synced state. ja is then clean, and what counts it as needing
    // attention is the missing title alone.
    app->localization(QStringLiteral("ja"))->markSynced();
    ctx().save();
    ListingEditorController& e = open(app);
    ASSERT_EQ(e.missingRequiredLocalizations().size(), 1);
    EXPECT_EQ(e.attentionCount(), 1);
    e.setSearchQuery(QStringLiteral("j"));

    e.showMissingRequired();
    EXPECT_TRUE(e.isExpanded(*app->localization(QStringLiteral("ja"))));
    EXPECT_TRUE(e.needsAttentionOnly());
    EXPECT_EQ(e.searchQuery(), QStringLiteral("j")) << "the search stays";
    // Search and filter apply together, and the primary stays in view although it meets neither.
    EXPECT_EQ(codesOf(e.visibleLocalizations()), QStringList({"en-US", "ja"}));
    // The total counts the app's locales whatever the filters hide.
    EXPECT_EQ(e.totalCount(), 4);
    EXPECT_TRUE(e.isFiltering());
}

TEST_F(EditorControllerTest, APushOfOneCardReachesTheStoreAndEveryCardSeesItsPhase)
{
    AppRecord* app = addAscApp();
    Localization* en = addAscLocale(app, QStringLiteral("en-US"));
    Localization* de = addAscLocale(app, QStringLiteral("de-DE"));
    ctx().save();
    ListingEditorController& e = open(app);
    EXPECT_EQ(e.pushPhase(), PushPhase(PushPhase::Idle{}));
    QSignalSpy phases(&e, &ListingEditorController::pushPhaseChanged);

    de->setKeywords(QStringLiteral("karte,reise"));
    // The primary is dirty too, so a push that took more than the card's own locale would show up
    // in the checks below.
    en->setTitle(QStringLiteral("Atlas Pro"));
    e.pushLocalization(de);
    // If the push does not finish in time, the requests refused by the local App Store Connect
    // server are printed as the reason.
    ASSERT_TRUE(waitUntil([&] { return e.pushPhase() == PushPhase(PushPhase::Done{1}); }))
        << asc.refusals().join('\n').toStdString();
    EXPECT_FALSE(de->isDirty());
    EXPECT_TRUE(en->isDirty()) << "only the card's own locale goes";
    EXPECT_EQ(asc.requests("PATCH").size(), 1);
    // The phase can be read before its signal has arrived, so the signal is waited for separately.
    ASSERT_TRUE(waitUntil([&] { return !phases.isEmpty(); }));
}

TEST_F(EditorControllerTest, RevertPutsBackTheStoresTextsAndSaves)
{
    AppRecord* ascApp = storeApp({"en-US", "de-DE"});
    Localization* de = ascApp->localization(QStringLiteral("de-DE"));
    de->setSupportUrl(QStringLiteral("https://example.com/help"));
    ListingEditorController& e = open(ascApp);
    e.revertLocalization(de);
    EXPECT_FALSE(de->isDirty());
    // The last synced copy had no support URL, so reverting empties the field.
    EXPECT_TRUE(de->supportUrl().isEmpty());
    // The revert saves by itself; nothing calls save() in between.
    EXPECT_FALSE(ctx().hasChanges());

    AppRecord* playApp = addApp(ctx(), QStringLiteral("en-US"), Storefront::playStore, QStringLiteral("play-1"));
    Localization* en = addLocale(ctx(), playApp, QStringLiteral("en-US"));
    en->setTitle(QStringLiteral("Trails"));
    en->setShortDescription(QStringLiteral("Maps"));
    en->setFullDescription(QStringLiteral("Every trail"));
    en->setVideoUrl(QStringLiteral("https://video.example/1"));
    // Never shown, since reverting does not depend on the first showing.
    ListingEditorController play(*playApp, nav, {});
    play.revertLocalization(en);
    EXPECT_FALSE(en->isDirty());
    // "Title" and "Short" are the synced texts the locale was created with, not the ones set
    // above.
    EXPECT_EQ(en->title(), QStringLiteral("Title"));
    EXPECT_EQ(en->shortDescription(), QStringLiteral("Short"));
}

TEST_F(EditorControllerTest, TheResumeBannerNeedsItsCallbackAndSaysWhichFieldsToTrim)
{
    AppRecord* app = storeApp({"en-US"});
    int resumed = 0;
    ListingEditorController& e = open(app, {.onResumePushReview = [&] { ++resumed; }});
    // Shares the same nav but has no callback. The request alone must not bring up a banner whose
    // button could do nothing.
    ListingEditorController without(*app, nav, {});
    nav.setResumePushReview(true);
    EXPECT_TRUE(e.showsResumeBanner());
    EXPECT_FALSE(without.showsResumeBanner());

    // From no field to three: a general wording, the bare name, two joined by "and", and a list
    // with a comma before "and".
    const QList<QPair<QStringList, QString>> messages = {
        {{}, "Trim the highlighted field, then resume to push your changes."},
        {{"Title"}, "Trim Title below the limit, then resume to push your changes."},
        {{"Title", "Keywords"}, "Trim Title and Keywords below the limit, then resume to push your changes."},
        {{"Title", "Keywords", "Description"},
         "Trim Title, Keywords, and Description below the limit, then resume to push your changes."},
    };
    for (const auto& [fields, message] : messages) {
        nav.setResumePushReviewFields(fields);
        EXPECT_EQ(e.resumePushReviewMessage(), message);
    }

    e.resumePushReview();
    EXPECT_EQ(resumed, 1);
    // Resuming also clears the request and its fields in the shared model, so the banner does not
    // come back for the same push.
    EXPECT_FALSE(nav.resumePushReview());
    EXPECT_TRUE(nav.resumePushReviewFields().isEmpty());
}

TEST_F(EditorControllerTest, TheGooglePlayNoteShowsForGooglePlayAppsUntilDismissedForAll)
{
    AppRecord* ascApp = storeApp({"en-US"});
    AppRecord* playApp = addApp(ctx(), QStringLiteral("en-US"), Storefront::playStore, QStringLiteral("play-1"));
    // The name hides the fixture's asc, the local App Store Connect server, for the rest of this
    // test.
    ListingEditorController asc(*ascApp, nav, {});
    ListingEditorController first(*playApp, nav, {});
    ListingEditorController second(*playApp, nav, {.pinnedLocale = QStringLiteral("en-US")});
    EXPECT_FALSE(asc.showsPlayNote());
    EXPECT_TRUE(first.showsPlayNote());
    // The spy sits on the second editor while the first one dismisses the note, so the signal
    // shows that the change travels between editors of the same app.
    QSignalSpy banners(&second, &ListingEditorController::bannersChanged);
    first.dismissPlayNote();
    EXPECT_FALSE(second.showsPlayNote());
    EXPECT_EQ(banners.size(), 1);
    // The dismissal is kept as a preference and not in the controller, which is how the second
    // editor learns of it.
    EXPECT_TRUE(prefs().get(pref::MarketsPlayPlatformNoteDismissed));
}

} // namespace
