/*
 * Checks that ActionFeed::build turns one app, a set of counted figures and lists of waiting
 * records into the right cards, in a fixed order, with the right texts and buttons. The tests
 * start from quietApp and the quiet figures, a state that yields no card at all, and change just
 * what they are about, so a card in the result can be traced to one change. The figures and lists
 * are set by hand rather than counted from the store, which keeps the rules of the feed apart from
 * the counting.
 */
#include "overview/ActionFeed.h"

#include "overview/OverviewFixture.h"

#include "model/records/AppRecord.h"
#include "model/records/Localization.h"

#include <gtest/gtest.h>

namespace {

using editortest::addApp;
using editortest::addLocales;
using overviewtest::addKeyword;
using Kind = OverviewAction::Kind;

// Keeps the order of the feed, so one comparison with an expected list checks both which cards are
// there and how they are ranked.
QStringList idsOf(const QList<FeedItem>& items)
{
    QStringList ids;
    for (const FeedItem& item : items)
        ids.append(item.id);
    return ids;
}

// The result points into the list passed in, so that list must outlive it: callers hold the built
// feed in a named variable and never pass a temporary. Null means that no card has the id.
const FeedItem* find(const QList<FeedItem>& items, const QString& id)
{
    for (const FeedItem& item : items) {
        if (item.id == id)
            return &item;
    }
    return nullptr;
}

class ActionFeedTest : public testsupport::StoreTest {
protected:
    // Five locales, a brief and a scanned keyword: nothing waits until a case says so.
    AppRecord* quietApp(Storefront store = Storefront::appStore)
    {
        // The running number gives each app of a test its own id, app-1, app-2 and so on, which
        // lets the table below put many apps into one store.
        AppRecord* app = addApp(ctx(), "en-US", store, QStringLiteral("app-%1").arg(++m_apps));
        app->setAppBrief(QStringLiteral("Tide tables for sailors."));
        // Replaces the locales of the app before, so the member belongs to the app made last. The
        // order matters to the cases: index 1 is German, 2 French, 3 Japanese.
        locales = addLocales(ctx(), app, {"en-US", "de-DE", "fr-FR", "ja", "es-ES"});
        return app;
    }
    QList<Localization*> locales;
    // Positional, so the order of the fields in FeedFigures matters: five locales, one keyword,
    // one scanned keyword, and zeros for what could wait.
    FeedFigures quiet{5, 1, 1, 0, 0, 0, 0};

private:
    int m_apps = 0;
};

// One row of the table. The arrange step may change whatever build is about to read, and gets the
// context for adding records. The ids are the whole expected feed in order, while the two maps
// name just the cards whose wording matters to the row.
struct FeedCase {
    const char* name;
    std::function<void(AppRecord&, FeedFigures&, FeedInputs&, QList<Localization*>&, ModelContext&)> arrange;
    QStringList ids;
    std::map<QString, QString> titles;  // id → title, for the cards whose title the case checks
    std::map<QString, QString> subtitles;
};

TEST_F(ActionFeedTest, EachRuleAddsItsCardInPriorityOrder)
{
    const QList<FeedCase> cases{
        {"nothing waiting", [](auto&, auto&, auto&, auto&, auto&) {}, {}, {}, {}},
        {"locked version with errors, a warning and dirty locales",
         [](AppRecord& app, FeedFigures& f, FeedInputs&, auto&, auto&) {
             // This state locks the version, as WAITING_FOR_REVIEW does in the next row.
             app.setEditableVersionState(QStringLiteral("READY_FOR_SALE"));
             app.setEditableVersionString(QStringLiteral("2.4"));
             f.lintErrors = 2;
             // The warning is set beside two errors, yet no lint-warnings card is expected: errors
             // take its place. A later row with a warning alone does get the card.
             f.lintWarnings = 1;
             f.dirtyCount = 3;
         },
         {"version-locked", "lint-errors", "ready-to-push"},
         {{"version-locked", "Version 2.4 is locked"},
          {"lint-errors", "2 blocking issues"},
          {"ready-to-push", "3 locales ready to push"}},
         {}},
        {"locked version without a version string",
         [](AppRecord& app, auto&, auto&, auto&, auto&) {
             // No version string is set, so the title shows a dash where the number would stand.
             app.setEditableVersionState(QStringLiteral("WAITING_FOR_REVIEW"));
         },
         {"version-locked"}, {{"version-locked", "Version — is locked"}}, {}},
        {"one warning and no error",
         [](auto&, FeedFigures& f, auto&, auto&, auto&) { f.lintWarnings = 1; },
         {"lint-warnings"}, {{"lint-warnings", "1 consistency warning"}}, {}},
        {"two locales miss required texts",
         [](auto&, auto&, FeedInputs& in, QList<Localization*>& l, auto&) {
             // The subtitle names the locales in list order and stops after three: two are both
             // named, while the five of the next row give three names and "+ 2 more".
             in.localesMissingRequired = {l[1], l[2]};
         },
         {"missing-required"}, {{"missing-required", "2 locales missing required fields"}},
         {{"missing-required", "German (Germany), French (France). Open Markets to fill them in."}}},
        {"five locales miss required texts",
         [](auto&, auto&, FeedInputs& in, QList<Localization*>& l, auto&) { in.localesMissingRequired = l; },
         {"missing-required"}, {},
         {{"missing-required", "English (United States), German (Germany), French (France) + 2 more. Open Markets "
                               "to fill them in."}}},
        {"a brief of white space, and blank release notes",
         [](AppRecord& app, FeedFigures& f, FeedInputs& in, QList<Localization*>& l, auto&) {
             // White space counts as no brief. The counts of one in this row also check the
             // singular, "1 locale" and not "1 locales".
             app.setAppBrief(QStringLiteral("  \n "));
             f.dirtyCount = 1;
             in.localesMissingReleaseNotes = {l[0]};
         },
         {"missing-brief", "missing-release-notes", "ready-to-push"},
         {{"missing-release-notes", "1 locale missing release notes"}, {"ready-to-push", "1 locale ready to push"}},
         {}},
        {"stale locales", [](auto&, FeedFigures& f, auto&, auto&, auto&) { f.staleCount = 1; }, {"stale"},
         {{"stale", "1 locale may be out of sync"}}, {}},
        {"four keywords dropped",
         [](AppRecord& app, auto&, FeedInputs& in, auto&, ModelContext& ctx) {
             // Four terms against a limit of three names: the subtitle lists tides, moon and surf,
             // and wind becomes "+ 1 more".
             for (const char* term : {"tides", "moon", "surf", "wind"})
                 in.rankDropKeywords.append(addKeyword(ctx, &app, QString::fromUtf8(term)));
         },
         {"rank-drops"}, {{"rank-drops", "4 keywords dropped >10 ranks this week"}},
         {{"rank-drops", "tides, moon, surf + 1 more. Worth investigating before they fall out of contention."}}},
        {"one keyword near the top",
         [](AppRecord& app, auto&, FeedInputs& in, auto&, ModelContext& ctx) {
             in.nearTopKeywords.append(addKeyword(ctx, &app, QStringLiteral("tides")));
         },
         {"near-top-10"}, {{"near-top-10", "1 keyword near top 10"}},
         {{"near-top-10", "tides. Small listing tweaks often push these into the top 10, where most installs land."}}},
        {"no keyword", [](auto&, FeedFigures& f, auto&, auto&, auto&) { f.keywordsCount = f.scannedKeywordsCount = 0; },
         {"no-keywords"}, {}, {}},
        {"three keywords, none scanned",
         [](auto&, FeedFigures& f, auto&, auto&, auto&) {
             // With keywords present but none scanned the feed asks for a scan. The row above,
             // with both counts at zero, gets no-keywords and not this card as well.
             f.keywordsCount = 3;
             f.scannedKeywordsCount = 0;
         },
         {"scan-keywords"}, {}, {}},
        {"four locales", [](auto&, FeedFigures& f, auto&, auto&, auto&) { f.localesCount = 4; }, {"add-locales"},
         {{"add-locales", "Only 4 locales active"}}, {}},
        {"one locale", [](auto&, FeedFigures& f, auto&, auto&, auto&) { f.localesCount = 1; }, {"add-locales"},
         {{"add-locales", "Only 1 locale active"}}, {}},
    };
    for (const FeedCase& c : cases) {
        // A new app, a copy of the quiet figures and empty inputs for each row, so nothing
        // arranged for one row reaches the next.
        AppRecord* app = quietApp();
        FeedFigures figures = quiet;
        FeedInputs inputs;
        // Must run before build, and after quietApp, which has just refilled the locales handed
        // over here.
        c.arrange(*app, figures, inputs, locales, ctx());
        const QList<FeedItem> items = ActionFeed::build(*app, figures, inputs);
        EXPECT_EQ(idsOf(items), c.ids) << c.name;
        for (const auto& [id, title] : c.titles) {
            const FeedItem* item = find(items, id);
            // An assertion, since the next line reads through the pointer. A missing card
            // therefore ends the whole test, whereas a wrong text lets the remaining rows run.
            ASSERT_NE(item, nullptr) << c.name << " " << id.toStdString();
            EXPECT_EQ(item->title, title) << c.name;
        }
        for (const auto& [id, subtitle] : c.subtitles) {
            const FeedItem* item = find(items, id);
            ASSERT_NE(item, nullptr) << c.name << " " << id.toStdString();
            EXPECT_EQ(item->subtitle, subtitle) << c.name;
        }
    }
}

// A Google Play app is never locked and keeps its release notes elsewhere, but its edits still wait to go out.
TEST_F(ActionFeedTest, AGooglePlayAppGetsReadyToPushButNoVersionOrReleaseNotesCards)
{
    AppRecord* app = quietApp(Storefront::playStore);
    // The same state brings up the version-locked card for an App Store app in the table above.
    app->setEditableVersionState(QStringLiteral("READY_FOR_SALE"));
    FeedFigures figures = quiet;
    figures.dirtyCount = 2;
    EXPECT_EQ(idsOf(ActionFeed::build(*app, figures, {})), QStringList{"ready-to-push"});
}

TEST_F(ActionFeedTest, ButtonsCarryTheirActionsAsValues)
{
    AppRecord* app = quietApp();
    app->setAppBrief(QString());
    app->setEditableVersionState(QStringLiteral("READY_FOR_SALE"));
    FeedFigures figures = quiet;
    figures.lintErrors = 1;
    figures.dirtyCount = 1;
    figures.staleCount = 1;
    FeedInputs inputs;
    // Japanese before German, the reverse of their order in the app, so a button that took the
    // app's first affected locale instead of the list's first would fail.
    inputs.localesMissingRequired = {locales[3], locales[1]};
    const QList<FeedItem> items = ActionFeed::build(*app, figures, inputs);

    EXPECT_EQ(find(items, "version-locked")->primary.action.kind, Kind::openReleases);
    // The second button is optional and is read here without a test, so this card and
    // ready-to-push must both come with one.
    EXPECT_EQ(find(items, "version-locked")->secondary->action.kind, Kind::createVersion);
    EXPECT_EQ(find(items, "lint-errors")->primary.action.kind, Kind::openLint);
    // Not just Markets: the first locale the card names.
    EXPECT_EQ(find(items, "missing-required")->primary.action, (OverviewAction{Kind::openLocale, locales[3]}));
    EXPECT_EQ(find(items, "missing-brief")->primary.action.kind, Kind::openBriefEditor);
    EXPECT_EQ(find(items, "ready-to-push")->primary.action.kind, Kind::reviewAndPush);
    EXPECT_EQ(find(items, "ready-to-push")->secondary->action.kind, Kind::openMarkets);
    EXPECT_EQ(find(items, "stale")->primary.action.kind, Kind::openCompare);
}

} // namespace
