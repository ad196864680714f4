/*
 * Checks the figures behind the overview: overviewfigures::compute reads one app's locales,
 * keywords, scans and events from the store, returns the counts and the average rank, and fills a
 * FeedInputs with the records that need attention. Further tests cover the drop of a single
 * keyword, the event count and the key that tells whether the figures have changed. Scan histories
 * are passed in by the caller and may be kept between runs, so several tests compare fresh, kept
 * and stored histories.
 */
#include "overview/OverviewFigures.h"

#include "overview/OverviewFixture.h"

#include "model/records/AppRecord.h"
#include "model/records/Localization.h"
#include "support/BlankTexts.h"

#include <gtest/gtest.h>

namespace {

using editortest::addApp;
using editortest::addLocale;
using editortest::addLocales;
using overviewtest::addEvent;
using overviewtest::addKeyword;
using overviewtest::now;

// Keeps the order of the list, which several tests depend on to check the sorting.
QStringList termsOf(const QList<Keyword*>& keywords)
{
    QStringList terms;
    for (const Keyword* k : keywords)
        terms.append(k->term());
    return terms;
}

QStringList codesOf(const QList<Localization*>& locales)
{
    QStringList codes;
    for (const Localization* l : locales)
        codes.append(l->locale());
    return codes;
}

class OverviewFiguresTest : public testsupport::StoreTest {
protected:
    // Starts from empty histories at each call, so nothing is carried over from an earlier run;
    // the test about kept histories calls overviewfigures::compute itself. The lists land in the
    // member inputs, which has to be read after the call and is filled anew by the next one.
    DerivedHome compute(AppRecord* app)
    {
        RankHistories histories;
        return overviewfigures::compute(ctx(), *app, now(), inputs, histories);
    }
    FeedInputs inputs;
};

TEST_F(OverviewFiguresTest, BeforeAnyRunEveryFigureIsEmpty)
{
    const DerivedHome empty;
    EXPECT_TRUE(empty.feedItems.isEmpty());
    EXPECT_EQ(empty.dirtyCount + empty.staleCount + empty.keywordsCount + empty.localesCount + empty.lintErrors, 0);
    // No value rather than 0, so that "no rank" cannot be mistaken for a position.
    EXPECT_FALSE(empty.avgRank.has_value());
    EXPECT_TRUE(empty.recentEvents.isEmpty());
}

// The average and the near-top list read each keyword's latest scan only: an older ranked scan does not count
// for a keyword whose newest scan found nothing; metrics alone make a keyword "scanned".
TEST_F(OverviewFiguresTest, AverageRankAndNearTopReadTheLatestScanOnly)
{
    AppRecord* app = addApp(ctx(), "en-US");
    addLocale(ctx(), app, "en-US");
    // A scan is written as its age in days and its position, so this keyword went from 20 to 3,
    // and 3 is what counts.
    addKeyword(ctx(), app, "three", {{3, 20}, {1, 3}}, true);
    addKeyword(ctx(), app, "four", {{1, 4}});
    addKeyword(ctx(), app, "lost", {{5, 2}, {1, std::nullopt}}, true);
    addKeyword(ctx(), app, "never");
    const DerivedHome home = compute(app);
    ASSERT_TRUE(home.avgRank.has_value());
    // (3 + 4) / 2. Falling back to the older position 2 of "lost" would give 3 instead.
    EXPECT_DOUBLE_EQ(*home.avgRank, 3.5);
    EXPECT_EQ(home.keywordsCount, 4);
    // These are "three" and "lost", the two given metrics. "four" has a ranked scan but no metrics
    // and does not count, while "lost" counts although its latest scan found no position.
    EXPECT_EQ(home.scannedKeywordsCount, 2);
    // Positions 3 and 4 are already in the top ten, and "lost" has no current position.
    EXPECT_TRUE(inputs.nearTopKeywords.isEmpty());
}

TEST_F(OverviewFiguresTest, NearTopHoldsPositionsElevenToFiftyBestFirst)
{
    AppRecord* app = addApp(ctx(), "en-US");
    addLocale(ctx(), app, "en-US");
    // Both edges from either side: 10 and 51 stay out, 11 and 50 are in. They are added out of
    // order so that the sorting shows.
    for (const auto& [term, position] : QList<std::pair<QString, qint64>>{
             {"fifty", 50}, {"ten", 10}, {"fifty-one", 51}, {"eleven", 11}, {"other-eleven", 11}})
        addKeyword(ctx(), app, term, {{1, position}});
    compute(app);
    // Equal positions keep the order in which the keywords were added.
    EXPECT_EQ(termsOf(inputs.nearTopKeywords), (QStringList{"eleven", "other-eleven", "fifty"}));
}

// The expected drop is the number of ranks lost, or no value when the keyword does not count as
// dropped.
struct DropCase {
    const char* name;
    QList<overviewtest::Scan> scans;
    std::optional<int> drop;
};

TEST_F(OverviewFiguresTest, RankDropComparesTheEndsOfTheFourteenDayWindow)
{
    // A drop is the newest position minus the oldest within the window, and counts from eleven up:
    // 16 - 5 = 11 does, 15 - 5 = 10 does not. The window includes its start. A scan at 14.001 days
    // falls outside, which leaves 6 as the oldest and 16 - 6 = 10, no drop. An end without a
    // position gives no drop, with no other scan taken in its place. The ends are found by date,
    // so scans added out of order still give 30 - 3 = 27.
    const QList<DropCase> cases{
        {"fell eleven", {{10, 5}, {1, 16}}, 11},
        {"fell ten", {{10, 5}, {1, 15}}, std::nullopt},
        {"oldest exactly fourteen days old", {{14, 5}, {0, 16}}, 11},
        {"oldest just outside the window", {{14.001, 5}, {7, 6}, {0, 16}}, std::nullopt},
        {"oldest without a position", {{10, std::nullopt}, {1, 40}}, std::nullopt},
        {"newest without a position", {{10, 5}, {1, std::nullopt}}, std::nullopt},
        {"one scan", {{1, 60}}, std::nullopt},
        {"rose", {{10, 40}, {1, 2}}, std::nullopt},
        {"scans added out of order", {{1, 30}, {12, 3}}, 27},
    };
    AppRecord* app = addApp(ctx(), "en-US");
    const QDateTime cutoff = now().addDays(-14);
    for (const DropCase& c : cases) {
        const Keyword* keyword = addKeyword(ctx(), app, QString::fromUtf8(c.name), c.scans);
        EXPECT_EQ(overviewfigures::rankDrop(*keyword, cutoff), c.drop) << c.name;
    }
}

TEST_F(OverviewFiguresTest, RankDropsAreListedLargestFallFirst)
{
    AppRecord* app = addApp(ctx(), "en-US");
    addLocale(ctx(), app, "en-US");
    // A fall of 15 - 3 = 12 against 90 - 60 = 30 below. The list goes by the size of the fall, not
    // by the current position or the order of adding.
    addKeyword(ctx(), app, "twelve", {{10, 3}, {1, 15}});
    addKeyword(ctx(), app, "steady", {{10, 3}, {1, 3}});
    addKeyword(ctx(), app, "thirty", {{10, 60}, {1, 90}});
    compute(app);
    EXPECT_EQ(termsOf(inputs.rankDropKeywords), (QStringList{"thirty", "twelve"}));
}

// Histories kept between recomputes are read again when a scan joins; a keyword forgotten after a change of
// one of its scans is read again too.
TEST_F(OverviewFiguresTest, KeptHistoriesFollowNewAndForgottenScans)
{
    AppRecord* app = addApp(ctx(), "en-US");
    addLocale(ctx(), app, "en-US");
    Keyword* keyword = addKeyword(ctx(), app, "tides", {{10, 5}, {1, 16}});
    // Outlives the three runs below, unlike the one inside the fixture's compute, so later runs
    // may reuse what an earlier one read.
    RankHistories histories;
    overviewfigures::compute(ctx(), *app, now(), inputs, histories);
    EXPECT_EQ(termsOf(inputs.rankDropKeywords), QStringList{"tides"});

    // Half a day old, so it becomes the newest scan: the fall shrinks from 16 - 5 = 11 to 6 - 5 =
    // 1 and the keyword leaves the list. Nothing is forgotten here, as a joining scan has to be
    // noticed without help.
    ctx().insert(std::make_unique<KeywordRank>(overviewtest::daysAgo(0.5), 6, QStringLiteral("[]")))->setKeyword(keyword);
    DerivedHome home = overviewfigures::compute(ctx(), *app, now(), inputs, histories);
    EXPECT_TRUE(inputs.rankDropKeywords.isEmpty());
    EXPECT_DOUBLE_EQ(*home.avgRank, 6);

    // Changes a scan in place, which leaves the number of scans as it was. The caller therefore
    // has to forget the keyword before the next run.
    keyword->ranks().last()->setPosition(30);
    histories.forget(keyword);
    home = overviewfigures::compute(ctx(), *app, now(), inputs, histories);
    EXPECT_DOUBLE_EQ(*home.avgRank, 30);
}

// Scans of one date: the earlier in the keyword's history is its latest scan and the older end of the window,
// the later the newer end. Read from the store on a cold start, no scan record is made, and the figures are
// those of the same scans unsaved.
TEST_F(OverviewFiguresTest, StoredHistoriesGiveTheFiguresOfUnsavedOnesTiesIncluded)
{
    AppRecord* app = addApp(ctx(), "en-US");
    addLocale(ctx(), app, "en-US");
    // The first of the two tied scans is the latest, so this keyword adds 30 to the average. For
    // the drop it is the older end and 12 the newer, a rise, so it is not listed as fallen.
    addKeyword(ctx(), app, "newest tie", {{1, 30}, {1, 12}});
    // The first tied scan, 5, opens the window: 20 - 5 = 15 ranks lost. Taking 40 instead would
    // make it a rise.
    addKeyword(ctx(), app, "tie at the window's start", {{10, 5}, {10, 40}, {1, 20}});
    // The latest scan is 12, which counts for the average and the near-top list, while the newer
    // end of the window is 60: 60 - 11 = 49 ranks lost, the largest fall.
    addKeyword(ctx(), app, "newest tie falling", {{2, 11}, {1, 12}, {1, 60}});
    addKeyword(ctx(), app, "unscanned");
    // Takes the app as a parameter because the second pass works on a record fetched after the
    // store was reopened, not on the pointer made above.
    const auto check = [this](AppRecord* shown) {
        const DerivedHome home = compute(shown);
        ASSERT_TRUE(home.avgRank.has_value());
        // The unscanned keyword is left out of the divisor as well as the sum.
        EXPECT_DOUBLE_EQ(*home.avgRank, (30.0 + 20 + 12) / 3);
        EXPECT_EQ(termsOf(inputs.nearTopKeywords),
                  (QStringList{"newest tie falling", "tie at the window's start", "newest tie"}));
        EXPECT_EQ(termsOf(inputs.rankDropKeywords), (QStringList{"newest tie falling", "tie at the window's start"}));
    };
    {
        SCOPED_TRACE("unsaved");
        check(app);
    }
    ctx().save();
    reopen();
    {
        SCOPED_TRACE("stored");
        check(ctx().fetchFirst<AppRecord>());
        // Has to follow the check: it shows that computing the figures loaded no scan record into
        // the context.
        EXPECT_EQ(ctx().residentCount(RecordType::KeywordRank), 0);
    }
}

TEST_F(OverviewFiguresTest, AnEditedPrimaryLeavesTheCleanLocalesStale)
{
    AppRecord* app = addApp(ctx(), "en-US");
    const QList<Localization*> locales = addLocales(ctx(), app, {"en-US", "de-DE", "fr-FR", "ja", "es-ES"});
    // Edits the primary and, below, the last locale. That makes two dirty locales, and the three
    // untouched ones count as stale because the primary has moved on without them.
    locales[0]->setSubtitle(QStringLiteral("New subtitle"));
    locales[4]->setPromoText(QStringLiteral("Neu"));
    DerivedHome home = compute(app);
    EXPECT_EQ(home.dirtyCount, 2);
    EXPECT_EQ(home.staleCount, 3);

    locales[0]->setSubtitle(QString());  // the primary is clean again; the others stay as they are
    home = compute(app);
    EXPECT_EQ(home.dirtyCount, 1);
    // Staleness hangs on the primary having unpushed edits; the remaining edit in es-ES makes no
    // other locale stale.
    EXPECT_EQ(home.staleCount, 0);
}

// Every text counts for dirtiness whatever the app's store, so an App Store text edited on a Google Play app
// still waits to be pushed.
TEST_F(OverviewFiguresTest, AGooglePlayAppCountsAnEditedAppStoreTextAsUnpushed)
{
    AppRecord* app = addApp(ctx(), "en-US", Storefront::playStore);
    addLocale(ctx(), app, "en-US")->setSubtitle(QStringLiteral("Only on the App Store"));
    const DerivedHome home = compute(app);
    EXPECT_EQ(home.dirtyCount, 1);
    // The edit would ask for release notes on an App Store app, but this list stays empty for
    // Google Play.
    EXPECT_TRUE(inputs.localesMissingReleaseNotes.isEmpty());
}

TEST_F(OverviewFiguresTest, ReleaseNotesAreMissingOnlyOnAnAppStoreAppWithUnpushedEdits)
{
    AppRecord* app = addApp(ctx(), "en-US");
    const QList<Localization*> locales = addLocales(ctx(), app, {"en-US", "de-DE", "fr-FR"});
    compute(app);
    EXPECT_TRUE(inputs.localesMissingReleaseNotes.isEmpty());  // nothing unpushed, though every note is blank

    // White space is enough to make the locale dirty, yet it does not count as release notes.
    locales[0]->setWhatsNew(QStringLiteral(" \n\t"));
    locales[1]->setWhatsNew(QStringLiteral("Bug fixes."));
    compute(app);
    // fr-FR was never edited and is listed all the same: one unpushed edit anywhere in the app
    // makes notes wanted in each locale.
    EXPECT_EQ(codesOf(inputs.localesMissingReleaseNotes), (QStringList{"en-US", "fr-FR"}));
}

TEST_F(OverviewFiguresTest, ARequiredTextIsMissingWhenNothingInItReads)
{
    AppRecord* appStore = addApp(ctx(), "en-US");
    const QList<Localization*> listings = addLocales(ctx(), appStore, {"en-US", "de-DE", "fr-FR"});
    listings[0]->setTitle(QStringLiteral(" "));  // a space is no title: it goes to the store as nothing
    listings[1]->setAppDescription(QString());
    compute(appStore);
    // fr-FR stays out, so addLocales fills in the required texts, and a test has to blank the ones
    // it wants missing.
    EXPECT_EQ(codesOf(inputs.localesMissingRequired), (QStringList{"en-US", "de-DE"}));

    // A second app in the same store needs an id of its own. On Google Play the short description
    // is a required text.
    AppRecord* play = addApp(ctx(), "en-US", Storefront::playStore, QStringLiteral("app-2"));
    addLocales(ctx(), play, {"en-US", "de-DE"})[1]->setShortDescription(QString());
    compute(play);
    EXPECT_EQ(codesOf(inputs.localesMissingRequired), QStringList{"de-DE"});
}

// A text in which nothing reads is sent as nothing, so it counts as missing: a required text, and release notes.
TEST_F(OverviewFiguresTest, ABlankTextIsMissing)
{
    for (const testsupport::BlankText& blank : testsupport::blankTexts()) {
        SCOPED_TRACE(blank.name);
        // The name of the blank text serves as the app id, which keeps the apps of the loop apart
        // in the one store.
        AppRecord* app = addApp(ctx(), "en-US", Storefront::appStore, QString::fromLatin1(blank.name));
        const QList<Localization*> locales = addLocales(ctx(), app, {"en-US", "de-DE", "fr-FR"});
        locales[0]->setWhatsNew(blank.text);
        locales[1]->setWhatsNew(QStringLiteral("Bug fixes."));
        locales[1]->setTitle(blank.text);  // unpushed, so release notes are wanted
        locales[2]->setWhatsNew(QStringLiteral("Corrections."));
        locales[2]->setAppDescription(blank.text);
        const DerivedHome home = compute(app);
        EXPECT_GE(home.dirtyCount, 1);
        // The other two locales have readable notes, so a blank title or description does not put
        // a locale on this list.
        EXPECT_EQ(codesOf(inputs.localesMissingReleaseNotes), QStringList{"en-US"});
        EXPECT_EQ(codesOf(inputs.localesMissingRequired), (QStringList{"de-DE", "fr-FR"}));
    }
}

TEST_F(OverviewFiguresTest, RecentEventsAreTheThreeNewestOfThisAppOnly)
{
    AppRecord* app = addApp(ctx(), "en-US");
    addLocale(ctx(), app, "en-US");
    for (int i = 0; i < 15; ++i) {
        // The app's events are spread among the others, so taking the three newest of the whole
        // store and filtering afterwards would find too few.
        const bool mine = i % 3 == 0;  // 0, 3, 6, 9, 12: five of this app between ten of another
        // The last argument falls as i grows, so later events are newer and "mine 12" is the app's
        // newest.
        addEvent(ctx(), mine ? QStringLiteral("app-1") : QStringLiteral("other"),
                 QStringLiteral("%1 %2").arg(mine ? "mine" : "theirs").arg(i), 100 - i);
    }
    ctx().save();
    // Newest of all, unsaved and of another app: it must not take one of the three places.
    addEvent(ctx(), QStringLiteral("other"), QStringLiteral("theirs newest"), 0);
    const DerivedHome home = compute(app);
    QStringList summaries;
    for (const ActivityEvent* e : home.recentEvents)
        summaries.append(e->summary());
    EXPECT_EQ(summaries, (QStringList{"mine 12", "mine 9", "mine 6"}));
    // Counts all of the app's events, not just the three shown.
    EXPECT_EQ(overviewfigures::eventCount(ctx(), QStringLiteral("app-1")), 5);
}

TEST_F(OverviewFiguresTest, TheKeyMovesWithTheCountsItNamesAndNothingElse)
{
    AppRecord* app = addApp(ctx(), "en-US");
    const QList<Localization*> locales = addLocales(ctx(), app, {"en-US", "de-DE"});
    // The number of events is supplied by the caller; the rest of the key is taken from the app.
    const OverviewKey clean = overviewfigures::changeKey(*app, 0);
    // The identity comes first, then the counts joined by dashes, with 2 for the locales and zeros
    // for the rest. The identity is read from the key itself because its value is not fixed.
    EXPECT_EQ(clean.text(), QStringLiteral("%1-2-0-0-0-0-0").arg(clean.appIdentity));

    locales[1]->setTitle(QStringLiteral("Neu"));
    const OverviewKey dirty = overviewfigures::changeKey(*app, 0);
    EXPECT_NE(dirty, clean);
    locales[1]->setTitle(QStringLiteral("Neuer"));  // still one dirty locale
    // The key holds how many locales are dirty, not what they say, so a further edit to a dirty
    // locale leaves it equal.
    EXPECT_EQ(overviewfigures::changeKey(*app, 0), dirty);

    app->setAppBrief(QStringLiteral(" \n "));
    EXPECT_EQ(overviewfigures::changeKey(*app, 0), dirty);  // white space is no brief
    app->setAppBrief(QStringLiteral("A tide table"));
    // The key records whether there is a brief, not its text.
    EXPECT_TRUE(overviewfigures::changeKey(*app, 0).hasBrief);
    EXPECT_EQ(overviewfigures::changeKey(*app, 3).eventCount, 3);
}

} // namespace
