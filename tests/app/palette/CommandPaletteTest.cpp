/*
 * Builds palette rows from apps, locales and keywords put into a test store, and checks which rows
 * a query brings, their scores, order, texts and ids, and what picking one does to the navigation
 * model. The build scores rows against the query, sorts them by score and then by title, and cuts
 * the list at a cap while still counting what it cut. A test adds its records to the store first
 * and then lists the apps in the fixture, because the build takes its apps from that list. A
 * picked row acts on the AppNavigationModel handed to it, so its outcome is read there.
 */
#include "app/palette/CommandPalette.h"
#include "app/palette/PaletteFixture.h"
#include "app/palette/PaletteText.h"
#include "model/records/ListingField.h"
#include "model/records/Localization.h"
#include "nav/AppNavigationModel.h"
#include "platform/text/ShownText.h"
#include "sync/PushCheck.h"

#include <QDateTime>
#include <QSet>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

using apptest::addApp;
using apptest::addLocale;
using palettetest::addKeyword;
using palettetest::plain;
using palettetest::titles;

// Compares titles without their isolate marks, so a test can write a name as it reads. The result
// points into `results`, which must outlive it, and is null when no row has the title; among equal
// titles the first row wins.
const PaletteItem* find(const PaletteResults& results, const QString& title)
{
    for (const PaletteItem& item : results.items) {
        if (plain(item.title) == title)
            return &item;
    }
    return nullptr;
}

// The commands that need no app, in title order. A blank query returns them in that order, so a
// test can append them as they stand to the rows it expects before them.
const QStringList kAppFreeCommands{"Open Markets", "Open Previews",   "Open Releases",
                                   "Open Research", "Open Revenue",   "Overview",
                                   "Sync from App Store Connect"};

class CommandPaletteTest : public testsupport::StoreTest {
protected:
    // Offers the full row set unless a test names another, so these expectations do not move with
    // what offeredNow() gives. A test of the palette's own default has to call buildResults()
    // without its last argument.
    PaletteResults build(const QString& query, std::optional<AppId> selected = std::nullopt,
                         const PaletteRowSet& offered = PaletteRowSet::all()) const
    {
        return CommandPalette::buildResults(apps, selected, query, offered);
    }

    // The apps the palette covers, which need not be all those in the store: a record from
    // addApp() brings no row until it is listed here. The order matters too, as rows equal in
    // score and title keep it.
    QList<AppRecord*> apps;
};

// The badges name what a row is in this desktop's words: no other platform's command-key sign beside "ACTION".
TEST(PaletteTextTest, EachKindBadgeHasItsOwnSymbolAndWord)
{
    const struct {
        PaletteItem::Kind kind;
        const char* symbol;
        const char* word;
    } cases[] = {
        {PaletteItem::Kind::app, "app.fill", "APP"},
        {PaletteItem::Kind::locale, "globe", "LOCALE"},
        {PaletteItem::Kind::keyword, "key", "KEYWORD"},
        {PaletteItem::Kind::action, "play.circle.fill", "ACTION"},
    };
    for (const auto& c : cases) {
        const palettetext::KindBadge badge = palettetext::kindBadge(c.kind);
        EXPECT_EQ(badge.symbol, QString::fromUtf8(c.symbol)) << c.word;
        EXPECT_EQ(badge.word, QString::fromUtf8(c.word));
    }
}

// The score falls in steps: 1000 when a text equals the query, 500 when it starts with it, 200
// when it holds it further in, 120 when it holds each of the query's words somewhere, and
// otherwise 0. A query that is blank once trimmed scores 1. Thus "tid" gets 500 from "Tides",
// while "example" gets 200 from "com.example.tides".
TEST(CommandPaletteScoreTest, ScoresTheBestTextAgainstTheTrimmedLowerCasedQuery)
{
    const struct {
        QString query;
        QStringList texts;
        int expected;
    } cases[] = {
        {"", {"anything"}, 1},
        {" \t ", {}, 1},                                      // blank, whatever the texts
        {"de", {}, 0},
        {"DE  ", {"de", "German"}, 1000},                     // trimmed and lower-cased
        {"\u00a0german\t", {"de", "German"}, 1000},           // a Unicode space and a tab are trimmed too
        {"de\n", {"de"}, 0},                                  // a line break is not
        {"tid", {"Tides", "com.example.tides"}, 500},
        {"example", {"Tides", "com.example.tides"}, 200},
        {"meal planner", {"Meal Planner"}, 1000},
        {"meal planner", {"meal planner pro"}, 500},
        {"meal planner", {"my meal planner"}, 200},
        {"meal planner", {"planner for every meal"}, 120},   // both words, other order
        {"meal planner", {"meal prep", "planner"}, 0},       // each word, but never both in one text
        {"meal  planner", {"planner for every meal"}, 120},  // two spaces still make two words
        {"meal\tplanner", {"planner for every meal"}, 0},    // a tab does not split
        {"meal\tplanner", {"meal\tplanner"}, 1000},
        {"meal planner", {"", "x", "my meal planner", "meal planner"}, 1000},  // the best text counts
        {"kelvin", {"\u212Aelvin"}, 1000},                   // lower-cased whole: the Kelvin sign is a k
        {"café", {"CAFÉ AU LAIT"}, 500},
        {"needle", {QString(300, u'x') + "NEEDLE"}, 200},    // a long text
    };
    for (const auto& c : cases)
        EXPECT_EQ(CommandPalette::score(c.query, c.texts), c.expected) << c.query.toStdString();
}

TEST_F(CommandPaletteTest, ABlankQueryKeepsEveryRowInTitleOrderWithTheCommandsLast)
{
    AppRecord* tides = addApp(ctx(), "Tides", "com.example.tides");
    AppRecord* ledger = addApp(ctx(), "ledger", "com.example.ledger");
    addLocale(ctx(), tides, "de-DE");
    addLocale(ctx(), ledger, "fr-FR");
    apps = {tides, ledger};

    for (const QString& blank : {QString(), QStringLiteral(" \t  ")}) {
        const PaletteResults results = build(blank);
        // On a blank query app and locale rows score 1 and commands 0, which puts "Open Markets"
        // after "Tides" in spite of its title. Within one score case is ignored: a plain character
        // comparison would put "ledger" after "Tides". The count is 2 apps + 2 locales + 7
        // commands = 11.
        EXPECT_EQ(titles(results), (QStringList{"French (France) — ledger", "German (Germany) — Tides", "ledger",
                                                "Tides"} + kAppFreeCommands));
        EXPECT_EQ(results.totalMatches, 11);
        EXPECT_EQ(results.items.first().score, 1);
        EXPECT_EQ(results.items.last().score, 0);
    }
}

TEST_F(CommandPaletteTest, FindsALocaleByItsCodeOrItsEnglishName)
{
    AppRecord* tides = addApp(ctx(), "Tides", "com.example.tides");
    addLocale(ctx(), tides, "en-US");
    addLocale(ctx(), tides, "de");
    addLocale(ctx(), tides, "de-DE");
    apps = {tides};

    // Trimmed and lower-cased, the query is "de": it equals the code of one locale, for 1000, and
    // only starts "de-DE", for 500. "Tides" holds "de" as well, so the test looks at just the
    // first two rows.
    const PaletteResults byCode = build("DE  ");
    ASSERT_FALSE(byCode.items.isEmpty());
    EXPECT_EQ(plain(byCode.items.first().title), "German — Tides");
    EXPECT_EQ(byCode.items.first().score, 1000);
    EXPECT_EQ(plain(byCode.items.at(1).title), "German (Germany) — Tides");
    EXPECT_EQ(byCode.items.at(1).score, 500);

    const PaletteResults byName = build("german (germany)");
    ASSERT_FALSE(byName.items.isEmpty());
    EXPECT_EQ(plain(byName.items.first().title), "German (Germany) — Tides");
    EXPECT_EQ(byName.items.first().score, 1000);
    EXPECT_EQ(byName.items.first().kind, PaletteItem::Kind::locale);
}

// A locale whose last change the store never answered names that change: a push, a creation or a removal.
TEST_F(CommandPaletteTest, ALocaleWaitingForAPullNamesTheChangeThatWaits)
{
    AppRecord* tides = addApp(ctx(), "Tides", "com.example.tides");
    Localization* de = addLocale(ctx(), tides, "de-DE");
    apps = {tides};
    const QDateTime at = QDateTime::currentDateTimeUtc();
    de->setUnconfirmedPushAt(at);
    // Builds afresh at each call, since a built row keeps the text it was given. A missing row
    // yields an empty string, which fails the comparison instead of dereferencing null.
    const auto subtitle = [&] {
        const PaletteResults results = build("de-DE");
        const PaletteItem* item = find(results, "German (Germany) — Tides");
        return item ? plain(item->subtitle) : QString();
    };
    EXPECT_EQ(subtitle(), "de-DE  ·  last push not confirmed by the store");
    // Until here only the time was set, which reads as a push. A noted change decides the wording
    // from now on, and the removal below replaces the creation in turn.
    pushcheck::noteSending(*de, {ListingField::title}, {}, at, pushcheck::Change::creation);
    EXPECT_EQ(subtitle(), "de-DE  ·  creation not confirmed by the store");
    pushcheck::noteRemoving(*de, StoreResource::ascAppInfoLocalization, at);
    EXPECT_EQ(subtitle(), "de-DE  ·  removal not confirmed by the store");
}

TEST_F(CommandPaletteTest, AKeywordIsFoundByItsNotesAndTagsAndItsScanRowByScanAndTheTerm)
{
    AppRecord* tides = addApp(ctx(), "Tides", "com.example.tides");
    addKeyword(ctx(), tides, "meal planner", "competitors are strong", {"diet", "Seasonal"});
    addKeyword(ctx(), tides, "tide chart");
    apps = {tides};

    // The tag is stored as "Seasonal" and is matched without regard to case. Only the keyword's
    // own row comes back: its scan row is not found by tags or notes.
    const PaletteResults byTag = build("seasonal", tides);
    EXPECT_EQ(titles(byTag), QStringList{"meal planner"});
    EXPECT_EQ(titles(build("competitors are", tides)), QStringList{"meal planner"});

    // The query equals the scan row's title, hence 1000. The keyword's own row is absent because
    // none of its texts holds "scan".
    const PaletteResults scan = build("scan meal planner", tides);
    EXPECT_EQ(titles(scan), QStringList{"Scan meal planner"});
    EXPECT_EQ(scan.items.first().score, 1000);
    EXPECT_EQ(scan.items.first().kind, PaletteItem::Kind::action);

    // The scan row's second text is the term; the tracked-keywords screen takes the scan, so it is offered.
    EXPECT_EQ(titles(build("tide chart", tides)), (QStringList{"Scan tide chart", "tide chart"}));
    // Both rows score 1000, the scan row through its second text, so title order decides and "Scan
    // tide chart" comes first.
    EXPECT_EQ(titles(build("tide chart", tides, PaletteRowSet::offeredNow())),
              (QStringList{"Scan tide chart", "tide chart"}));
}

// Forty scan rows, each titled after its own keyword however many titles were made before it.
TEST_F(CommandPaletteTest, EachScanRowNamesItsOwnKeyword)
{
    AppRecord* tides = addApp(ctx(), "Tides", "com.example.tides");
    QStringList scans;
    for (int i = 0; i < 40; ++i) {
        // The leading zero makes title order the same as creation order: "term 09" sorts before
        // "term 10", while "term 9" would sort after it.
        const QString term = QStringLiteral("term %1").arg(i, 2, 10, QLatin1Char('0'));
        addKeyword(ctx(), tides, term);
        scans.append(QStringLiteral("Scan ") + term);
    }
    apps = {tides};
    EXPECT_EQ(titles(build("scan term", tides)), scans);
    // On a blank query forty scan rows, forty keyword rows and the app make 81 rows at score 1,
    // one more than the cap of 80. The scan rows come first by title, so the cut leaves them
    // whole.
    EXPECT_EQ(titles(build("", tides)).filter(QStringLiteral("Scan term")), scans);
}

TEST_F(CommandPaletteTest, EveryRowOfEveryBuildHasANewRandomId)
{
    AppRecord* tides = addApp(ctx(), "Tides", "com.example.tides");
    addLocale(ctx(), tides, "de-DE");
    addKeyword(ctx(), tides, "tide chart");
    apps = {tides};
    QSet<QUuid> ids;
    // Counted apart from the set: the two numbers agree only if no id came twice, within one build
    // or across both.
    qsizetype rows = 0;
    // The counter hides the fixture's build(), hence this-> below. The inner loop runs over a
    // member of the returned temporary, which keeps the whole result alive until that loop ends.
    for (int build = 0; build < 2; ++build) {
        for (const PaletteItem& item : this->build("", tides).items) {
            EXPECT_EQ(item.id.version(), QUuid::Random);
            EXPECT_EQ(item.id.variant(), QUuid::DCE);
            ids.insert(item.id);
            ++rows;
        }
    }
    EXPECT_EQ(ids.size(), rows);
}

TEST_F(CommandPaletteTest, EqualScoresSortByTitleIgnoringCaseThenKeepTheBuildOrder)
{
    // The bundle ids all start with "com.example", so the four rows tie at 500 and only titles and
    // list order are left to decide.
    AppRecord* banana = addApp(ctx(), "Banana", "com.example.b");
    AppRecord* apple = addApp(ctx(), "apple", "com.example.a");
    AppRecord* upper = addApp(ctx(), "TIDES", "com.example.t1");
    AppRecord* lower = addApp(ctx(), "tides", "com.example.t2");
    apps = {banana, apple, upper, lower};
    EXPECT_EQ(titles(build("com.example")), (QStringList{"apple", "Banana", "TIDES", "tides"}));
    // Without regard to case "TIDES" and "tides" are equal, so swapping them in the list must swap
    // them in the result. An unstable sort could break this.
    apps = {banana, apple, lower, upper};
    EXPECT_EQ(titles(build("com.example")), (QStringList{"apple", "Banana", "tides", "TIDES"}));
}

TEST_F(CommandPaletteTest, CutsTheListAtEightyRowsAndCountsEveryMatch)
{
    AppRecord* app = addApp(ctx(), "Cap", "com.example.cap");
    apps = {app};
    // One app row, the locales and seven commands.
    for (int i = 0; i < 72; ++i)
        addLocale(ctx(), app, QStringLiteral("x%1").arg(i));
    const PaletteResults exactly = build("");
    EXPECT_EQ(exactly.items.size(), 80);
    EXPECT_EQ(exactly.totalMatches, 80);

    for (int i = 72; i < 100; ++i)
        addLocale(ctx(), app, QStringLiteral("x%1").arg(i));
    // There are 1 + 100 + 7 = 108 matches, counted before the cut. The 101 rows scoring 1 already
    // exceed the cap, so the last 21 of them go along with the seven commands. With 72 locales
    // above, 1 + 72 + 7 = 80 just fitted.
    const PaletteResults cut = build("");
    EXPECT_EQ(cut.items.size(), CommandPalette::kCap);
    EXPECT_EQ(cut.totalMatches, 108);
    EXPECT_EQ(plain(cut.items.first().title), "Cap");  // the commands, scoring 0, fall off the end
    EXPECT_FALSE(find(cut, "Overview"));
}

TEST_F(CommandPaletteTest, ASelectedAppThatIsNotListedCountsAsNoSelection)
{
    AppRecord* tides = addApp(ctx(), "Tides", "com.example.tides");
    AppRecord* ledger = addApp(ctx(), "Ledger", "com.example.ledger");
    AppRecord* unlisted = addApp(ctx(), "Unlisted", "com.example.unlisted");
    addLocale(ctx(), tides, "de-DE");
    addLocale(ctx(), ledger, "fr-FR");
    addLocale(ctx(), unlisted, "it-IT");
    addKeyword(ctx(), unlisted, "meal planner");
    apps = {tides, ledger};

    // The unlisted app's locale, keyword and commands are all missing, though its records are in
    // the store. In the check after this one, "e" is in "French" too, so it is the selection and
    // not the query that drops Ledger's locale.
    EXPECT_EQ(titles(build("", unlisted)), (QStringList{"French (France) — Ledger", "German (Germany) — Tides",
                                                        "Ledger", "Tides"} + kAppFreeCommands));
    // With a listed selection, only its locales and its keywords.
    EXPECT_EQ(titles(build("e", tides)).filter(QStringLiteral(" — ")), QStringList{"German (Germany) — Tides"});
}

TEST_F(CommandPaletteTest, AnAppOffersOnlyTheCommandsOfItsStore)
{
    AppRecord* ios = addApp(ctx(), "Tides", "com.example.tides");
    AppRecord* play = addApp(ctx(), "Garden", "com.example.garden", Storefront::playStore);
    apps = {ios, play};
    const auto commandTitles = [](const AppRecord* app) {
        QStringList list;
        for (const PaletteItem& item : CommandPalette::actionItems(app, PaletteRowSet::all()))
            list.append(plain(item.title));
        return list;
    };

    const QStringList appStore = commandTitles(ios);
    // The seven commands that need no app, and fifteen more for the given one.
    EXPECT_EQ(appStore.size(), 22);
    EXPECT_TRUE(appStore.contains("Push to App Store Connect"));
    EXPECT_TRUE(appStore.contains("Create new App Store version…"));

    // Competitors and quick URLs exist only for App Store apps, as the version commands do.
    QStringList googlePlay = appStore;
    // The Google Play list is derived from the App Store one: three titles go, and the push
    // command is renamed where it stands. Comparing whole lists therefore also requires the
    // remaining 22 - 3 = 19 commands to keep their order.
    googlePlay.removeOne("Competitors");
    googlePlay.removeOne("Quick URLs");
    googlePlay.removeOne("Create new App Store version…");
    googlePlay.replace(googlePlay.indexOf("Push to App Store Connect"), "Push to Google Play");
    EXPECT_EQ(commandTitles(play), googlePlay);
    EXPECT_EQ(titles(build("push", play)), QStringList{"Push to Google Play"});
}

TEST_F(CommandPaletteTest, CommandsAreFoundByTheWordsOfTheirTitleAndSubtitle)
{
    AppRecord* tides = addApp(ctx(), "Tides", "com.example.tides");
    addKeyword(ctx(), tides, "tide chart");
    apps = {tides};

    EXPECT_EQ(titles(build("sync", tides)), QStringList{"Sync from App Store Connect"});
    EXPECT_EQ(titles(build("push", tides)), QStringList{"Push to App Store Connect"});
    EXPECT_EQ(titles(build("scan all", tides)), QStringList{"Scan all keywords"});
    // No command has "listing editor" in its title; the row is found through its subtitle,
    // "Per-locale listing editor".
    EXPECT_EQ(titles(build("listing editor", tides)), QStringList{"Open Markets"});
    EXPECT_EQ(titles(build("sync", tides, PaletteRowSet::offeredNow())), QStringList{"Sync from App Store Connect"});
}

TEST_F(CommandPaletteTest, TodayThePaletteLeavesOutTheRowsWhoseScreensAreStillToCome)
{
    AppRecord* tides = addApp(ctx(), "Tides", "com.example.tides");
    addLocale(ctx(), tides, "de-DE");
    addKeyword(ctx(), tides, "tide chart");
    // No row set is passed to the build below, so the default of buildResults() decides what is
    // offered. The expected list is the four rows scoring 1 (locale, scan, keyword and app),
    // followed by the 22 App Store commands, each group in title order ignoring case.
    apps = {tides};
    // Every tool of the app has its screen now.
    EXPECT_EQ(titles(CommandPalette::buildResults(apps, tides, "")),
              (QStringList{"German (Germany) — Tides", "Scan tide chart", "tide chart", "Tides", "Activity log",
                           "Add locale…",
                           "Bulk localize from primary", "Compare locales", "Competitors", "Country scan",
                           "Create new App Store version…", "Edit app brief", "Export keywords CSV",
                           "Keyword density", "Lint listing", "Open Markets", "Open Previews", "Open Releases", "Open Research",
                           "Open Revenue", "Overview", "Push to App Store Connect", "Quick URLs", "Scan all keywords", "Snapshots",
                           "Sync from App Store Connect"}));
}

// A name that ends inside a right-to-left override would turn the words after it; every row that shows it holds
// it in an isolate.
TEST_F(CommandPaletteTest, AnAppsNameIsIsolatedWhereverARowShowsIt)
{
    AppRecord* atlas = addApp(ctx(), QStringLiteral("\u202EAtlas"), "com.example.atlas");
    addLocale(ctx(), atlas, "de-DE");
    apps = {atlas};
    // U+2068 opens an isolate and U+2069 closes it, so the override between them cannot reach past
    // the name.
    const QString isolated = QStringLiteral("\u2068\u202EAtlas\u2069");

    QStringList shown;
    // Texts are joined as they are and not through plain(), which would strip the very marks under
    // test.
    for (const PaletteItem& item : build("", atlas).items)
        shown << item.title + QStringLiteral(" | ") + item.subtitle;
    for (const QString& row : {isolated + QStringLiteral(" | com.example.atlas"),
                               QStringLiteral("German (Germany) — ") + isolated + QStringLiteral(" | de-DE"),
                               QStringLiteral("Push to App Store Connect | for ") + isolated
                                   + QStringLiteral(" · review and ship unpushed locale edits"),
                               QStringLiteral("Add locale… | to ") + isolated})
        EXPECT_TRUE(shown.contains(row)) << row.toStdString();
}

// A store may hold a name or a term of megabytes. Each row shows a bounded head of it, and two such rows still
// order by that head, whether the query is blank or matches the long text.
TEST_F(CommandPaletteTest, RowsShowABoundedHeadOfALongNameOrTerm)
{
    // The two app names first differ at their seventh character, 'a' against 'b', so even a short
    // head can order them.
    const QString longName = QStringLiteral("Atlas ") + QString(200000, u'a');
    const QString longTerm = QStringLiteral("tide ") + QString(200000, u't');
    AppRecord* atlas = addApp(ctx(), longName, "com.example.atlas");
    AppRecord* other = addApp(ctx(), QStringLiteral("Atlas ") + QString(200000, u'b'), "com.example.other");
    addLocale(ctx(), atlas, "de-DE");
    addKeyword(ctx(), atlas, longTerm);
    // Listed against title order, so the order expected below can only come from the sort.
    apps = {other, atlas};

    const auto head = [](const QString& title) { return title.left(12); };
    for (const QString& query : {QString(), QStringLiteral("atlas"), QStringLiteral("tide")}) {
        SCOPED_TRACE(query.toStdString());
        const PaletteResults results = build(query, atlas);
        QStringList heads;
        for (const PaletteItem& item : results.items) {
            // The 32 spare characters below cover what a row adds: "German (Germany) — " takes 19
            // and "Scan " takes 5.
            const QString title = plain(item.title);
            // The bounded name, and the words around it that the row adds.
            EXPECT_LE(title.size(), text::kShownNameLength + 32) << head(title).toStdString();
            heads.append(head(title));
        }
        if (query == QStringLiteral("tide")) {
            // The scan row is found by the term and so ties with the keyword row at 500; title
            // order then puts it first and leaves the keyword row last.
            EXPECT_EQ(heads, (QStringList{"Scan tide tt", "tide ttttttt"}));
            EXPECT_EQ(plain(results.items.last().title), text::shownName(longTerm));
        } else {
            ASSERT_GE(heads.size(), 2);
            EXPECT_EQ(heads.mid(0, 2), (QStringList{"Atlas aaaaaa", "Atlas bbbbbb"}));
            EXPECT_EQ(plain(results.items.first().title), text::shownName(longName));
        }
    }
}

TEST_F(CommandPaletteTest, RowsSayWhatTheyAreAndWhereTheyLead)
{
    AppRecord* tides = addApp(ctx(), "Tides", "com.example.tides");
    Localization* german = addLocale(ctx(), tides, "de-DE");
    Localization* french = addLocale(ctx(), tides, "fr-FR");
    french->setVideoUrl(QStringLiteral("https://example.com/v"));  // a change only in its video URL
    Keyword* chart = addKeyword(ctx(), tides, "tide chart", {}, {}, true);
    addKeyword(ctx(), tides, "surf");
    apps = {tides};
    const PaletteResults results = build("", tides);

    // A sample of the rows, each looked up by title in the one build above. The favorite keyword
    // differs from the other one by its icon, and an empty shortcut means that the row has none.
    const struct {
        QString title;
        QString subtitle;
        QString icon;
        std::optional<QString> shortcut;
    } rows[] = {
        {"Tides", "com.example.tides", "app.fill", {}},
        {"German (Germany) — Tides", "de-DE", "globe", {}},
        {"French (France) — Tides", "fr-FR  ·  edits not yet pushed to store", "globe", {}},
        {"tide chart", "US · —", "heart.fill", {}},
        {"surf", "US · —", "key", {}},
        {"Scan surf", "US · refresh rank + metrics", "arrow.clockwise.circle", {}},
        {"Open Markets", "Per-locale listing editor", "globe", "Ctrl+2"},
        {"Push to App Store Connect", "for Tides · review and ship unpushed locale edits", "icloud.and.arrow.up",
         "Ctrl+Shift+P"},
        {"Bulk localize from primary", "Markets · fill empty fields in every locale from en-US",
         "globe.badge.chevron.backward", {}},
        {"Edit app brief", "Overview · primary context for every AI generation", "sparkles", "Ctrl+Shift+B"},
        {"Activity log", "for Tides", "clock.arrow.circlepath", "Ctrl+Shift+L"},
        {"Add locale…", "to Tides", "plus.circle", {}},
    };
    for (const auto& row : rows) {
        const PaletteItem* item = find(results, row.title);
        ASSERT_TRUE(item) << row.title.toStdString();
        EXPECT_EQ(plain(item->subtitle), row.subtitle);
        EXPECT_EQ(item->icon, row.icon);
        EXPECT_EQ(item->shortcut, row.shortcut);
        EXPECT_FALSE(item->id.isNull());
    }

    // Where each row leads, from a window that shows another workspace.
    using Kind = AppIntent::Kind;
    // `selects` is false for rows that concern no app: they must leave the selection empty.
    // `locale` is given only for the locale row. A title need not match its view's name: "Open
    // Revenue" leads to AppView::performance.
    const struct {
        QString title;
        AppView view;
        std::optional<AppIntent> intent;
        std::optional<QString> locale;
        bool selects = true;
    } picks[] = {
        {"Tides", AppView::overview, {}, {}},
        {"German (Germany) — Tides", AppView::markets, {}, "de-DE"},
        {"tide chart", AppView::research, {}, {}},
        {"Scan tide chart", AppView::research, AppIntent::scanKeyword(chart), {}},
        {"Open Revenue", AppView::performance, {}, {}, false},
        {"Sync from App Store Connect", AppView::releases, AppIntent::syncFromASC(), {}, false},
        {"Add locale…", AppView::markets, AppIntent::forApp(Kind::addLocale, tides), {}},
        {"Scan all keywords", AppView::releases, AppIntent::forApp(Kind::scanAllKeywords, tides), {}},
        {"Country scan", AppView::research, AppIntent::forApp(Kind::openCountryScan, tides), {}},
        {"Create new App Store version…", AppView::releases, AppIntent::forApp(Kind::createVersion, tides), {}},
        {"Edit app brief", AppView::overview, {}, {}},
    };
    for (const auto& pick : picks) {
        // A new model for each pick keeps one row's effect out of the next. It starts with a view
        // and a locale of its own, so a change made by the row can be seen, and with no app, so a
        // selection found later was made by the row.
        AppNavigationModel nav;
        nav.setActiveView(AppView::releases);
        nav.setMarketsSelectedLocale(QStringLiteral("ja"));
        const PaletteItem* item = find(results, pick.title);
        ASSERT_TRUE(item) << pick.title.toStdString();
        item->action(nav);
        EXPECT_EQ(nav.activeView(), pick.view) << pick.title.toStdString();
        EXPECT_EQ(nav.pendingIntent(), pick.intent) << pick.title.toStdString();
        EXPECT_EQ(nav.selectedAppId(), pick.selects ? std::optional<AppId>(tides) : std::nullopt)
            << pick.title.toStdString();
        if (pick.locale) {
            EXPECT_EQ(nav.marketsSelectedLocale(), pick.locale);
            EXPECT_EQ(nav.pendingLocale(), pick.locale);
        }
        // Editing the brief carries no intent. Its row shows in requestBriefEdit() instead, which
        // is 1 after that pick and must stay 0 after the others.
        EXPECT_EQ(nav.requestBriefEdit(), pick.title == "Edit app brief" ? 1 : 0);
    }

    AppNavigationModel nav;
    nav.setMarketsSelectedLocale(QStringLiteral("ja"));
    // Bulk localization covers every locale, so its row has to clear the one chosen before, "ja",
    // where a locale row would set its own.
    find(results, "Bulk localize from primary")->action(nav);
    EXPECT_EQ(nav.activeView(), AppView::markets);
    EXPECT_EQ(nav.marketsSelectedLocale(), std::nullopt);
    EXPECT_EQ(german->locale(), "de-DE");
}

TEST_F(CommandPaletteTest, ARowWhoseRecordWasDeletedSinceItWasBuiltDoesNothing)
{
    AppRecord* tides = addApp(ctx(), "Tides", "com.example.tides");
    AppRecord* ledger = addApp(ctx(), "Ledger", "com.example.ledger");
    apps = {tides, ledger};
    // The rows are built while both records exist and picked once both are gone, so a row must
    // check its record when it is picked.
    const PaletteResults results = build("", tides);
    // `apps` is left as it is, so the last build below still receives both deleted records, one as
    // the selection, and has to drop them itself.
    ctx().remove(ledger);
    ctx().remove(tides);

    AppNavigationModel nav;
    nav.setActiveView(AppView::releases);
    // The first row stands for an app itself and the second is a command on the app that was
    // selected.
    for (const char* title : {"Ledger", "Lint listing"})
        find(results, title)->action(nav);
    EXPECT_EQ(nav.selectedAppId(), std::nullopt);
    EXPECT_EQ(nav.activeView(), AppView::releases);
    EXPECT_EQ(nav.pendingIntent(), std::nullopt);
    // And the next build leaves them out.
    EXPECT_EQ(titles(build("", tides)), kAppFreeCommands);
}

} // namespace
