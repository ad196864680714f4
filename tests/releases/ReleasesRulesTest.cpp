/*
 * Pins down the rules that turn an app's stored state into what a releases screen shows, and the
 * rules that write release notes back. Most tests build an app with locales in the fixture's
 * store, change a field or two, and compare the returned text, colour role, order or action with
 * literal values. Readiness comes first in that chain: readySet() yields a set of locale codes,
 * and sorting, filtering and counting then work from the set they are handed, not from the
 * locales. The last tests run applyAll() and applyOne() through a real save, once with the
 * database refusing updates.
 */
#include "releases/ReleasesRules.h"
#include "workspace/VersionList.h"

#include "editor/EditorFixture.h"
#include "model/records/AppRecord.h"
#include "model/records/Localization.h"
#include "workspace/FrameCounts.h"

#include <gtest/gtest.h>

#include <functional>

using editortest::addApp;
using editortest::addLocale;
using editortest::addLocales;
using editortest::codesOf;

namespace {

// Shares one helper among the tests. The texts present when readyApp() calls markSynced() become
// the baseline, so an edit made afterwards to a different text counts as unpushed.
class ReleasesRulesTest : public testsupport::StoreTest {
protected:
    // A saved App Store app whose locales all have release notes, so each starts "Ready".
    AppRecord* readyApp(const QStringList& codes, Storefront store = Storefront::appStore)
    {
        // value() returns the fallback for an empty list, where indexing with [] would be out of
        // range, so the app still gets a locale code.
        AppRecord* app = addApp(ctx(), codes.value(0, QStringLiteral("en-US")), store);
        for (Localization* loc : addLocales(ctx(), app, codes)) {
            loc->setWhatsNew(QStringLiteral("Fixes"));
            // Must follow setWhatsNew(): marking first would leave the notes themselves as an
            // unpushed change, and the locales would start dirty.
            loc->markSynced();
        }
        ctx().save();
        return app;
    }
};

// One row of the header table. The state is std::nullopt for an app with no edited version, and
// unpushed is the number of locales the loop edits before it asks for the header.
struct HeaderCase {
    const char* name;
    std::optional<QString> state;
    int unpushed;
    bool locked;
    ColorRole stateRole;
    QString subtitle;
    releases::HeaderAction action;
};

TEST_F(ReleasesRulesTest, StatusHeaderTestsLockFirstThenUnpushedCount)
{
    // The same subtitle is expected for each locked row, whatever its unpushed count, so the text
    // cannot depend on that number.
    const QString lockedText = QStringLiteral(
        "ASC won't accept edits to keywords, description, promo, or release notes on this version. Create a new "
        "editable version, then your unpushed locales will go through.");
    const QString clean = QStringLiteral("Editable. No locales have unpushed changes right now.");
    // The "live, two unpushed" row settles the order of the tests: with 2 dirty locales a
    // count-first rule would offer reviewAndPush, but the lock wins and createVersion is expected.
    // One and two dirty locales also cover the singular and plural subtitle.
    const QList<HeaderCase> cases = {
        {"live, nothing unpushed", QStringLiteral("READY_FOR_SALE"), 0, true, ColorRole::Blue, lockedText,
         releases::HeaderAction::createVersion},
        {"live, two unpushed", QStringLiteral("READY_FOR_SALE"), 2, true, ColorRole::Blue, lockedText,
         releases::HeaderAction::createVersion},
        {"in review", QStringLiteral("WAITING_FOR_REVIEW"), 0, true, ColorRole::Secondary, lockedText,
         releases::HeaderAction::createVersion},
        {"editable, none", QStringLiteral("PREPARE_FOR_SUBMISSION"), 0, false, ColorRole::Green, clean,
         releases::HeaderAction::allPushed},
        {"editable, one", QStringLiteral("PREPARE_FOR_SUBMISSION"), 1, false, ColorRole::Green,
         QStringLiteral("Editable. 1 locale with unpushed changes — review and push to ship."),
         releases::HeaderAction::reviewAndPush},
        {"editable, two", QStringLiteral("PREPARE_FOR_SUBMISSION"), 2, false, ColorRole::Green,
         QStringLiteral("Editable. 2 locales with unpushed changes — review and push to ship."),
         releases::HeaderAction::reviewAndPush},
        {"no edited version", std::nullopt, 1, false, ColorRole::Secondary,
         QStringLiteral("Editable. 1 locale with unpushed changes — review and push to ship."),
         releases::HeaderAction::reviewAndPush},
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        AppRecord* app = readyApp({"en-US", "de-DE", "fr-FR"});
        // The version string is set in the row without a state too. That row therefore expects
        // "2.1" as the version next to "No editable version selected" as the state, which shows
        // that the two texts come from separate fields.
        app->setEditableVersionString(QStringLiteral("2.1"));
        app->setEditableVersionState(c.state);
        // The index runs straight into the locale list, so a row may ask for at most 3 unpushed
        // locales, the number created above.
        for (int i = 0; i < c.unpushed; ++i)
            app->localizations()[i]->setPromoText(QStringLiteral("New promo"));
        const releases::StatusHeader header = releases::statusHeader(*app);
        EXPECT_EQ(header.locked, c.locked);
        // The header and the standalone check must agree, as callers may use either.
        EXPECT_EQ(releases::isVersionLocked(*app), c.locked);
        EXPECT_EQ(header.versionText, "2.1");
        EXPECT_EQ(header.stateRole, c.stateRole);
        EXPECT_EQ(header.subtitle, c.subtitle);
        EXPECT_EQ(header.action, c.action);
        // A missing state has its own wording and does not go through versionStateLabel().
        EXPECT_EQ(header.stateText, c.state ? AppRecord::versionStateLabel(c.state)
                                            : QStringLiteral("No editable version selected"));
        // Each row makes its app with the same arguments, so the old one is deleted and the
        // deletion saved before the next row adds its own.
        ctx().remove(app);
        ctx().save();
    }
}

TEST_F(ReleasesRulesTest, AnAppWithoutEditedVersionShowsADashAndIsNeverLocked)
{
    // Neither the version string nor the state is set here, which is the condition for the dash,
    // the empty platform and the unlocked header.
    AppRecord* app = readyApp({"en-US"});
    const releases::StatusHeader header = releases::statusHeader(*app);
    EXPECT_EQ(header.versionText, "—");
    EXPECT_EQ(header.platform, std::nullopt);
    EXPECT_FALSE(header.locked);

    // A Google Play app never is, whatever a stale state says.
    AppRecord* play = addApp(ctx(), QStringLiteral("en-US"), Storefront::playStore, QStringLiteral("play-1"));
    // This is the state that locks an App Store app in the table above, so the false result can
    // only come from the storefront.
    play->setEditableVersionState(QStringLiteral("READY_FOR_SALE"));
    EXPECT_FALSE(releases::isVersionLocked(*play));
}

TEST_F(ReleasesRulesTest, GooglePlayPushButtonCountsLocales)
{
    // One and three cover both sides of the plural.
    EXPECT_EQ(releases::pushButtonText(1), "Push 1 locale");
    EXPECT_EQ(releases::pushButtonText(3), "Push 3 locales");
}

// The key ends in locale count, unpushed count and store. Equal keys mean that nothing the key
// tracks has changed, so a text edit alters it only when it moves a locale between clean and
// dirty.
TEST_F(ReleasesRulesTest, RefreshKeyChangesWithLocalesUnpushedAndStoreOnly)
{
    AppRecord* app = readyApp({"en-US", "de-DE"});
    const QString before = releases::readinessRefreshKey(*app);
    // Two locales and no unpushed change give "-2-0-appStore". Only the end is compared, because
    // the part before it is not a fixed text.
    EXPECT_TRUE(before.endsWith(QStringLiteral("-2-0-appStore"))) << before.toStdString();
    app->localizations()[0]->setWhatsNew(QStringLiteral("Other"));
    const QString dirty = releases::readinessRefreshKey(*app);
    EXPECT_NE(dirty, before);
    // A further edit of a locale already dirty leaves every part of the key as it was.
    app->localizations()[0]->setWhatsNew(QStringLiteral("Other again"));
    EXPECT_EQ(releases::readinessRefreshKey(*app), dirty);
    // The new locale raises the first number from 2 to 3. The second stays 1, for en-US edited
    // above, so a freshly added locale does not count as unpushed.
    addLocale(ctx(), app, QStringLiteral("ja"));
    EXPECT_TRUE(releases::readinessRefreshKey(*app).endsWith(QStringLiteral("-3-1-appStore")));
}

// One row of the readiness table. The loop first makes a locale with notes and marks it synced,
// and edit then breaks exactly what the row is about.
struct ReadinessCase {
    const char* name;
    Storefront store;
    // An edit that ends with markSynced() hides the change from the unpushed check, and one
    // without it also expects "unpushed" in the summary.
    std::function<void(Localization&)> edit;
    QString status;
    ColorRole role;
    QString summary;
    // Whether readySet() should contain the locale. This is not the same as a green status: the
    // "unpushed only" row is orange and still ready, since its content is complete.
    bool ready;
};

TEST_F(ReleasesRulesTest, ReadinessNamesTheFirstIssueAndSummarisesEvery)
{
    // The status names one problem while the summary joins all of them with a middle dot. With an
    // empty title, no notes and an unpushed edit, the status is "Blocking" alone, but the summary
    // lists the three in that order.
    const QList<ReadinessCase> cases = {
        {"ready", Storefront::appStore, [](Localization&) {}, "Ready", ColorRole::Green, "ready", true},
        {"notes of spaces and newlines", Storefront::appStore,
         [](Localization& l) {
             // Whitespace alone counts as no notes, although the string is not empty.
             l.setWhatsNew(QStringLiteral("  \n \n "));
             l.markSynced();
         },
         "Needs release notes", ColorRole::Orange, "no release notes", false},
        {"31-unit subtitle", Storefront::appStore,
         [](Localization& l) {
             // The App Store allows 30 characters in a subtitle, so 31 is the smallest length that
             // goes over.
             l.setSubtitle(QString(31, u's'));
             l.markSynced();
         },
         "Blocking", ColorRole::Red, "1 over limit", false},
        {"empty title, unpushed", Storefront::appStore, [](Localization& l) { l.setTitle({}); }, "Blocking",
         ColorRole::Red, "1 required missing · unpushed", false},
        {"empty title, no notes, unpushed", Storefront::appStore,
         [](Localization& l) {
             l.setTitle({});
             l.setWhatsNew({});
         },
         "Blocking", ColorRole::Red, "1 required missing · no release notes · unpushed", false},
        {"unpushed only", Storefront::appStore, [](Localization& l) { l.setPromoText(QStringLiteral("New")); },
         "Unpushed changes", ColorRole::Orange, "unpushed", true},
        // Texts in which nothing reads go to the store as nothing: a title so is missing, notes so are none.
        {"blank title and notes", Storefront::appStore,
         [](Localization& l) {
             // U+3164 is a Hangul filler, which Unicode classes as a letter, and U+200B is a
             // zero-width space, which it classes as a format character. Trimming whitespace
             // removes neither, so the blank check has to look further than trimmed().
             l.setTitle(QStringLiteral(u"\u3164"));
             l.setWhatsNew(QStringLiteral(u"\u200B"));
         },
         "Blocking", ColorRole::Red, "1 required missing · no release notes · unpushed", false},
        {"Google Play without notes", Storefront::playStore,
         [](Localization& l) {
             // Missing notes make an App Store locale need attention, but not a Google Play one,
             // so this row stays "Ready" with an empty value.
             l.setWhatsNew({});
             l.markSynced();
         },
         "Ready", ColorRole::Green, "ready", true},
        {"Google Play short description empty", Storefront::playStore,
         [](Localization& l) {
             // The short description is a required field on Google Play, so emptying it blocks the
             // locale just as an empty title does on the App Store.
             l.setShortDescription({});
             l.markSynced();
         },
         "Blocking", ColorRole::Red, "1 required missing", false},
    };
    int n = 0;
    for (const ReadinessCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The apps of earlier rows stay in the store during the loop, so each gets its own id:
        // app-1, app-2 and so on.
        AppRecord* app = addApp(ctx(), QStringLiteral("en-US"), c.store, QStringLiteral("app-%1").arg(++n));
        // Apart from the notes, the fields must come from the fixture already filled and within
        // their limits, since the "ready" row edits nothing and expects no issue.
        Localization* loc = addLocale(ctx(), app, QStringLiteral("en-US"));
        loc->setWhatsNew(QStringLiteral("Fixes"));
        loc->markSynced();
        c.edit(*loc);
        const releases::LocaleReadiness r = releases::readiness(c.store, *loc);
        EXPECT_EQ(r.statusLabel, c.status);
        EXPECT_EQ(r.statusRole, c.role);
        EXPECT_EQ(r.summary, c.summary);
        // Checks the same locale by the second route, through the whole app, so the per-locale
        // result and the set cannot drift apart.
        EXPECT_EQ(releases::readySet(*app).contains(QStringLiteral("en-US")), c.ready);
    }
}

TEST_F(ReleasesRulesTest, RequiredToolTipIsSingularForOne)
{
    // Zero, one and two reach the three wordings: a sentence of its own for none, the singular and
    // the plural.
    EXPECT_EQ(releases::requiredToolTip(0), "All required fields filled");
    EXPECT_EQ(releases::requiredToolTip(1), "1 required field still empty");
    EXPECT_EQ(releases::requiredToolTip(2), "2 required fields still empty");
}

TEST_F(ReleasesRulesTest, GridPutsPrimaryFirstThenAttentionByEnglishName)
{
    // Primary en-US is ready; ja and de-DE lack notes; fr-FR and es-ES are ready.
    AppRecord* app = readyApp({"en-US", "ja", "fr-FR", "de-DE", "es-ES"});
    // Emptying the notes also leaves the locale unpushed, but it is the missing notes that take it
    // out of the ready set.
    app->localization(QStringLiteral("ja"))->setWhatsNew({});
    app->localization(QStringLiteral("de-DE"))->setWhatsNew({});
    const QSet<QString> ready = releases::readySet(*app);
    EXPECT_EQ(ready, (QSet<QString>{"en-US", "fr-FR", "es-ES"}));

    // en-US leads as the primary locale although it is ready. German and Japanese follow because
    // they need attention, then French and Spanish. Sorting by code would put es-ES before fr-FR,
    // so this pair shows that the English name decides.
    EXPECT_EQ(codesOf(releases::sortedLocalizations(*app, ready)),
              (QStringList{"en-US", "de-DE", "ja", "fr-FR", "es-ES"}));
    // The primary locale has no exemption from the filter: being ready, en-US drops out like the
    // others.
    EXPECT_EQ(codesOf(releases::visibleLocalizations(*app, ready, releases::LocaleFilter::needsAttention)),
              (QStringList{"de-DE", "ja"}));
    EXPECT_EQ(codesOf(releases::visibleLocalizations(*app, ready, releases::LocaleFilter::all)).size(), 5);

    // The snapshot rules until it is computed again: a fixed locale stays in the filtered grid.
    app->localization(QStringLiteral("ja"))->setWhatsNew(QStringLiteral("修正"));
    // The same old set is passed on purpose. Looking at the live notes here would make a card
    // vanish while its text is being typed.
    EXPECT_EQ(codesOf(releases::visibleLocalizations(*app, ready, releases::LocaleFilter::needsAttention)),
              (QStringList{"de-DE", "ja"}));
    // Only a newly computed set lets ja leave the list.
    EXPECT_EQ(codesOf(releases::visibleLocalizations(*app, releases::readySet(*app),
                                                     releases::LocaleFilter::needsAttention)),
              (QStringList{"de-DE"}));
}

// One row of the counting table. The numbers in counts are, in order, the locales, the ready ones
// and those needing attention, followed by a flag for everything being ready.
struct CountCase {
    const char* name;
    QStringList locales;
    QSet<QString> ready;
    releases::ReadinessCounts counts;
    QString chip;
    QString countText;
};

TEST_F(ReleasesRulesTest, CountsFollowTheReadySetAndItsPlurals)
{
    // With no locales the flag is false even though nothing needs attention, so an empty app does
    // not pass for a finished one. In the last row the set holds 2 codes but the app has only
    // en-US, and the result is "1 of 1 ready", because codes without a locale are skipped.
    const QList<CountCase> cases = {
        {"none", {}, {}, {0, 0, 0, false}, "0 need attention", "0 of 0 ready"},
        {"one needs", {"en-US", "de-DE"}, {"en-US"}, {2, 1, 1, false}, "1 needs attention", "1 of 2 ready"},
        {"two need", {"en-US", "de-DE", "ja"}, {"en-US"}, {3, 1, 2, false}, "2 need attention", "1 of 3 ready"},
        {"stale code ignored", {"en-US"}, {"en-US", "gone"}, {1, 1, 0, true}, "0 need attention", "1 of 1 ready"},
    };
    int n = 0;
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.name);
        AppRecord* app = addApp(ctx(), QStringLiteral("en-US"), Storefront::appStore, QStringLiteral("c-%1").arg(++n));
        // The locales get no notes in this test. The counts depend on the set passed below, so
        // their real readiness has no influence.
        addLocales(ctx(), app, c.locales);
        const releases::ReadinessCounts counts = releases::readinessCounts(*app, c.ready);
        EXPECT_EQ(counts, c.counts);
        EXPECT_EQ(releases::attentionChipText(counts.needAttention), c.chip);
        EXPECT_EQ(releases::readyCountText(counts), c.countText);
    }
    // The attention label keeps its number even at zero, while "All" ignores the number it is
    // given.
    EXPECT_EQ(releases::filterLabel(releases::LocaleFilter::needsAttention, 0), "Needs attention (0)");
    EXPECT_EQ(releases::filterLabel(releases::LocaleFilter::all, 3), "All");
}

TEST_F(ReleasesRulesTest, CollapsedLineCountsLocalesAndNamesTheStoresRule)
{
    EXPECT_EQ(releases::collapsedTitle(1), "All 1 locale ready to ship");
    EXPECT_EQ(releases::collapsedTitle(4), "All 4 locales ready to ship");
    // App Store readiness includes release notes and Google Play readiness does not, so the two
    // stores need different sentences. Checking a fragment leaves the rest of the wording free to
    // change.
    EXPECT_TRUE(releases::collapsedSubtitle(Storefront::appStore).contains(QStringLiteral("release notes set")));
    EXPECT_TRUE(releases::collapsedSubtitle(Storefront::playStore).contains(QStringLiteral("no blocking issues")));
}

TEST_F(ReleasesRulesTest, TimelineStatesAndAccessibility)
{
    struct Case {
        std::optional<QString> state;
        QString text;
        ColorRole role;
    };
    // METADATA_REJECTED counts as editable, because a version rejected for its metadata can still
    // be changed. A known state that is neither editable nor live becomes "Other state", which is
    // kept apart from having no state at all.
    const QList<Case> cases = {
        {std::nullopt, "Unknown state", ColorRole::Secondary},
        {QStringLiteral("METADATA_REJECTED"), "Editable", ColorRole::Green},
        {QStringLiteral("READY_FOR_SALE"), "Live on the store", ColorRole::Blue},
        {QStringLiteral("WAITING_FOR_REVIEW"), "Other state", ColorRole::Secondary},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(releases::timelineState(c.state).text, c.text);
        EXPECT_EQ(releases::timelineState(c.state).role, c.role);
    }
    // The values are positional: id, platform, version, state, creation date.
    ASCAppStoreVersion v{QStringLiteral("v1"), QStringLiteral("IOS"), QStringLiteral("2.0"),
                         QStringLiteral("READY_FOR_SALE"), std::nullopt};
    EXPECT_EQ(releases::timelineAccessibility(v, true),
              "Version 2.0 on IOS, Live on the store, ASC state: READY_FOR_SALE, Currently editing");
    // Without a state the raw "ASC state" part is left out altogether instead of being read aloud
    // as empty, and the false argument drops "Currently editing".
    v.state.reset();
    EXPECT_EQ(releases::timelineAccessibility(v, false), "Version 2.0 on IOS, Unknown state");
}

TEST_F(ReleasesRulesTest, TimelineOrderIsNewestFirstThenUndatedByText)
{
    const auto at = [](const char* day) {
        return std::optional<QDateTime>(QDateTime::fromString(QString::fromLatin1(day), Qt::ISODate));
    };
    const auto v = [](const char* id, std::optional<QDateTime> created) {
        // The id doubles as the version string, so the expected lists of ids can be read as
        // versions.
        return ASCAppStoreVersion{QString::fromLatin1(id), QStringLiteral("IOS"), QString::fromLatin1(id),
                                  std::nullopt, created};
    };
    struct Case {
        const char* name;
        QList<ASCAppStoreVersion> listed;
        QStringList expected;
    };
    // Dated versions come newest first, and those with equal dates stay as listed, so the sort has
    // to be stable. Undated ones follow in descending text order: "9.0" precedes "10.0" because
    // the character 9 is greater than 1, not because of the numeric value. Even a date in 2020
    // ranks before no date.
    const QList<Case> cases = {
        {"by date", {v("mar", at("2026-03-01T00:00:00Z")), v("may", at("2026-05-05T00:00:00Z")),
                     v("apr", at("2026-04-03T00:00:00Z"))}, {"may", "apr", "mar"}},
        {"equal dates keep the store's order", {v("b", at("2026-03-01T00:00:00Z")), v("a", at("2026-03-01T00:00:00Z"))},
         {"b", "a"}},
        {"undated after dated, as text", {v("9.0", std::nullopt), v("10.0", std::nullopt), v("x", at("2020-01-01T00:00:00Z"))},
         {"x", "9.0", "10.0"}},
        {"undated 1.9 and 2.0", {v("1.9", std::nullopt), v("2.0", std::nullopt)}, {"2.0", "1.9"}},
    };
    for (const Case& c : cases) {
        QStringList ids;
        for (const ASCAppStoreVersion& version : versionlist::sorted(c.listed))
            ids << version.id;
        EXPECT_EQ(ids, c.expected) << c.name;
    }
}

TEST_F(ReleasesRulesTest, UseCurrentAsksOnlyForADraftThatDiffers)
{
    struct Case {
        const char* name;
        QString typed;
        std::optional<QString> saved;
        releases::UseCurrent expected;
    };
    // Replacing without a question is right only when no typed work can be lost: the draft is
    // blank, or it equals the saved notes once both are trimmed. With nothing saved, a typed draft
    // still differs, so it needs confirming.
    const QList<Case> cases = {
        {"blank draft", QStringLiteral(" \n "), QStringLiteral("Fixes"), releases::UseCurrent::replace},
        {"equal after trimming", QStringLiteral("  Fixes\n"), QStringLiteral("Fixes "), releases::UseCurrent::replace},
        {"different", QStringLiteral("New things"), QStringLiteral("Fixes"), releases::UseCurrent::confirm},
        {"nothing saved", QStringLiteral("New things"), std::nullopt, releases::UseCurrent::confirm},
    };
    for (const Case& c : cases)
        EXPECT_EQ(releases::useCurrent(c.typed, c.saved), c.expected) << c.name;
}

TEST_F(ReleasesRulesTest, ProgressTextCountsTheRunsPlace)
{
    const QStringList run = {"de-DE", "fr-FR", "ja"};
    // When nothing is running the text is empty, even if a locale and a position are passed.
    EXPECT_EQ(releases::progressText(false, QStringLiteral("fr-FR"), 2, 3), "");
    EXPECT_EQ(releases::progressPosition(run, QStringLiteral("de-DE"), 3), 1);
    EXPECT_EQ(releases::progressPosition(run, QStringLiteral("fr-FR"), 3), 2);
    // Before the first locale is set, the position is already 1, so the text never starts at 0.
    EXPECT_EQ(releases::progressPosition(run, std::nullopt, 3), 1);
    // Targets ticked off after the run started lower the total, never past the run's place.
    EXPECT_EQ(releases::progressPosition(run, QStringLiteral("ja"), 2), 2);
    EXPECT_EQ(releases::progressText(true, QStringLiteral("fr-FR"), 2, 3), "Translating into French (France) — 2 of 3…");
    EXPECT_EQ(releases::progressText(true, std::nullopt, 1, 3), "Translating 1 of 3…");
}

TEST_F(ReleasesRulesTest, ApplyAllWritesNotesAndEditTimeButNoBaseline)
{
    AppRecord* app = readyApp({"en-US", "de-DE", "fr-FR", "ja"});
    // A fixed time makes the stored edit time exactly comparable after the reload.
    const QDateTime now = QDateTime::fromString(QStringLiteral("2026-03-01T10:00:00Z"), Qt::ISODate);
    const releases::ApplyOutcome outcome = releases::applyAll(
        ctx(), *app, QStringLiteral("en-US"), QStringLiteral("Fixes\r\nand more "),
        {{"de-DE", "Korrekturen"}, {"fr-FR", "Corrections"}, {"ja", "修正"}}, now);
    // The source locale is listed first and the translations follow in code order.
    EXPECT_EQ(outcome.applied, (QStringList{"en-US", "de-DE", "fr-FR", "ja"}));
    EXPECT_TRUE(outcome.missing.isEmpty());
    EXPECT_EQ(outcome.saveError, std::nullopt);
    EXPECT_EQ(releases::applyAllBanner(int(outcome.applied.size())),
              "Applied What's New to 4 locales. Open Markets and push your unpushed changes to ship.");
    // The record is fetched again from the reopened store, so the checks below see what was saved.
    // The earlier app pointer is not used after this point.
    reopen();
    AppRecord* stored = ctx().fetchFirst<AppRecord>();
    Localization* en = stored->localization(QStringLiteral("en-US"));
    EXPECT_EQ(en->whatsNew(), "Fixes\r\nand more ");  // as typed, untrimmed
    // Applying is only a local edit. The baseline stays at the synced "Fixes", and this difference
    // is what makes all 4 locales count as dirty below.
    EXPECT_EQ(en->baseline(ListingField::whatsNew), "Fixes");
    EXPECT_EQ(en->updatedAt(), now);
    EXPECT_EQ(stored->localization(QStringLiteral("ja"))->whatsNew(), "修正");
    EXPECT_EQ(framecounts::dirtyLocales(*stored), 4);
}

TEST_F(ReleasesRulesTest, ApplyAllListsMissingLocalesSourceFirst)
{
    AppRecord* app = readyApp({"en-US", "de-DE"});
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // A blank source is neither written nor reported.
    releases::ApplyOutcome outcome =
        releases::applyAll(ctx(), *app, QStringLiteral("en-US"), QStringLiteral("  \n"), {{"de-DE", "Neu"}}, now);
    EXPECT_EQ(outcome.applied, QStringList{"de-DE"});
    // The saved notes survive, so a blank source cannot wipe them.
    EXPECT_EQ(app->localization(QStringLiteral("en-US"))->whatsNew(), "Fixes");

    // None of the three codes exists in the app. The translations are passed as ko, it and come
    // back as it, ko, behind the source pt-BR.
    outcome = releases::applyAll(ctx(), *app, QStringLiteral("pt-BR"), QStringLiteral("Notes"),
                                 {{"ko", "x"}, {"it", "y"}}, now);
    EXPECT_TRUE(outcome.applied.isEmpty());
    EXPECT_EQ(outcome.missing, (QStringList{"pt-BR", "it", "ko"}));
    EXPECT_EQ(releases::applyAllBanner(0), "Nothing applied — no matching localizations found.");
    EXPECT_EQ(releases::missingLocalesText(outcome.missing),
              "No localization loaded for: pt-BR, it, ko. Sync the app first.");
}

TEST_F(ReleasesRulesTest, AFailedSaveIsReportedAndKeepsTheEditPending)
{
    AppRecord* app = readyApp({"en-US", "de-DE"});
    // The temporary trigger makes each UPDATE of a Localization row fail, so save() reports an
    // error while reads keep working. It stays in force until it is dropped below.
    exec(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE UPDATE ON Localization BEGIN SELECT RAISE(ABORT, 'no'); END"));
    const releases::ApplyOutcome outcome = releases::applyAll(ctx(), *app, QStringLiteral("en-US"),
                                                              QStringLiteral("New"), {}, QDateTime::currentDateTimeUtc());
    ASSERT_TRUE(outcome.saveError.has_value());
    EXPECT_TRUE(releases::applyAllSaveError(*outcome.saveError).startsWith(QStringLiteral("Couldn't save changes: ")));
    // The failed save does not roll back the edit in memory, so it can still be saved later.
    EXPECT_TRUE(ctx().hasChanges());

    const std::optional<QString> error =
        releases::applyOne(ctx(), *app, QStringLiteral("de-DE"), QStringLiteral("Neu"), QDateTime::currentDateTimeUtc());
    ASSERT_TRUE(error.has_value());
    EXPECT_TRUE(error->startsWith(QStringLiteral("Couldn't save de-DE: "))) << error->toStdString();
    // A code without a locale gets its own message even while the trigger is active, because there
    // is nothing to save for it.
    EXPECT_EQ(releases::applyOne(ctx(), *app, QStringLiteral("ko"), QStringLiteral("x"), QDateTime::currentDateTimeUtc()),
              QStringLiteral("No localization loaded for ko. Sync the app first."));

    // With the trigger gone, the same call goes through, and std::nullopt is how applyOne()
    // reports success.
    exec(QStringLiteral("DROP TRIGGER refuse"));
    EXPECT_EQ(releases::applyOne(ctx(), *app, QStringLiteral("de-DE"), QStringLiteral("Neu"),
                                 QDateTime::currentDateTimeUtc()),
              std::nullopt);
    EXPECT_EQ(releases::applyOneBanner(QStringLiteral("de-DE")),
              "Applied to German (Germany). Push from Markets to ship to ASC.");
}

} // namespace
