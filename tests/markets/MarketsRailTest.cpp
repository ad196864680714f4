/*
 * Checks the list of locales at the side of the markets view, from a single row up to the live
 * rail. A snapshot condenses one locale into a dot colour, a badge line and a health score;
 * sorting, filtering and choosing a selection are then tested on an app's locales. The last test
 * follows a rail object that listens to the store context, so edits have to be announced through
 * the event loop before its counters are read. Scores matter beyond display, because the health
 * order puts the highest first.
 */
#include "markets/MarketsRail.h"
#include "markets/MarketsRules.h"

#include "editor/EditorFixture.h"
#include "support/BlankTexts.h"
#include "support/StoreFixture.h"
#include "support/Wait.h"
#include "sync/PushCheck.h"

#include <gtest/gtest.h>

#include <functional>

using editortest::addApp;
using editortest::addLocale;
using editortest::addLocales;

namespace {

QStringList codesOf(const QList<LocaleRailSnapshot>& rows)
{
    QStringList codes;
    for (const LocaleRailSnapshot& row : rows)
        codes << row.locale;
    return codes;
}

class MarketsRailTest : public testsupport::StoreTest {
protected:
    // Lets the context announce the changes of this turn.
    void settle() { QCoreApplication::processEvents(); }
};

// One row of the table: the edit is applied to a clean German locale, and the rest is what its
// snapshot must show. Absent badges mean there is nothing to report.
struct SnapshotCase {
    const char* name;
    Storefront store;
    std::function<void(Localization&)> edit;
    ColorRole dot;
    std::optional<QString> badges;
    int score;
};

TEST_F(MarketsRailTest, SnapshotCondensesHealthAndSyncState)
{
    // Every locale starts clean with a title and description, so an App Store locale's four optional texts
    // are empty (4 points) and a Google Play locale has every text.
    const QList<SnapshotCase> cases = {
        {"clean", Storefront::playStore, [](Localization&) {}, ColorRole::Green, std::nullopt, 0},
        {"empty optional texts only", Storefront::appStore, [](Localization&) {}, ColorRole::Green, std::nullopt, 4},
        {"missing, over and unpushed", Storefront::appStore,
         [](Localization& l) {
             // The emptied description costs 100 as a missing required text and also one point as
             // an empty one, which turns the four optional points into five. The 31-character
             // title adds 50 for being over, and the unsaved push adds 25.
             l.setAppDescription({});
             l.setTitle(QString(31, u'x'));
         },
         ColorRole::Red, QStringLiteral("1 missing · 1 over · unpushed"), 100 + 50 + 25 + 5},
        {"at the limit is not over", Storefront::appStore,
         [](Localization& l) {
             // Thirty characters is the longest title that still fits. Marking the locale as
             // synced removes the 25 points the edit itself would cost, leaving the four empty
             // optional texts.
             l.setTitle(QString(30, u'x'));
             l.markSynced();
         },
         ColorRole::Green, std::nullopt, 4},
        {"Google Play, all empty", Storefront::playStore,
         [](Localization& l) {
             // Three required texts are missing at 100 each, and each adds a point for being
             // empty, which gives 303.
             l.setTitle({});
             l.setShortDescription({});
             l.setFullDescription({});
             l.markSynced();
         },
         ColorRole::Red, QStringLiteral("3 missing"), 303},
        {"unpushed only", Storefront::playStore, [](Localization& l) { l.setTitle(QStringLiteral("New")); },
         ColorRole::Orange, QStringLiteral("unpushed"), 25},
        // A title in which nothing reads is missing, and keywords that are all blank are empty.
        {"blank title and keywords", Storefront::appStore,
         [](Localization& l) {
             // The character is a Hangul filler, which displays as nothing. The keywords were
             // empty before, so blank ones leave the count of empties at five together with the
             // title.
             l.setTitle(QStringLiteral(u"\u3164"));
             l.setKeywords(testsupport::blankKeywordList());
         },
         ColorRole::Red, QStringLiteral("1 missing · unpushed"), 100 + 25 + 5},
        // A change whose answer never came is named as what it was.
        {"push not confirmed", Storefront::playStore,
         [](Localization& l) { l.setUnconfirmedPushAt(QDateTime::currentDateTimeUtc()); }, ColorRole::Secondary,
         QStringLiteral("push not confirmed"), 0},
        {"creation not confirmed", Storefront::playStore,
         [](Localization& l) {
             // The change is noted as a creation first and then marked unconfirmed, so the badge
             // can name its kind. An unconfirmed change alone adds nothing to the score.
             pushcheck::noteSending(l, {ListingField::title}, {}, QDateTime::currentDateTimeUtc(),
                                    pushcheck::Change::creation);
             pushcheck::markUnconfirmed(l);
         },
         ColorRole::Secondary, QStringLiteral("creation not confirmed"), 0},
        {"removal not confirmed", Storefront::playStore,
         [](Localization& l) {
             pushcheck::noteRemoving(l, StoreResource::ascAppInfoLocalization, QDateTime::currentDateTimeUtc());
             pushcheck::markUnconfirmed(l);
         },
         ColorRole::Secondary, QStringLiteral("removal not confirmed"), 0},
        {"blank short description", Storefront::playStore,
         [](Localization& l) {
             // A zero-width space is not readable text, so this required field counts as missing:
             // 100 plus one for being empty.
             l.setShortDescription(QStringLiteral(u"\u200B"));
             l.markSynced();
         },
         ColorRole::Red, QStringLiteral("1 missing"), 101},
    };
    for (const SnapshotCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own app. No locale with the primary code is added to it, so no
        // changed primary can make the German row out of sync.
        AppRecord* app = addApp(ctx(), QStringLiteral("en-US"), c.store, QString::fromLatin1(c.name));
        Localization* de = addLocale(ctx(), app, QStringLiteral("de-DE"));
        c.edit(*de);
        const LocaleRailSnapshot s = LocaleRailSnapshot::of(*de, c.store, app->primaryLocale());
        EXPECT_EQ(s.dotColor, c.dot);
        EXPECT_EQ(s.badgeSummary, c.badges);
        EXPECT_EQ(s.healthScore, c.score);
        EXPECT_EQ(s.displayName, QStringLiteral("German (Germany)"));
        EXPECT_FALSE(s.isPrimary);
        // A locale without badges is worded differently in two places: the help text says "all
        // clean" and the accessibility text says "ready".
        const QString summary = c.badges.value_or(QStringLiteral("all clean"));
        EXPECT_EQ(s.helpText, QStringLiteral("German (Germany) — ") + summary);
        EXPECT_EQ(s.accessibilityText(), QStringLiteral("German (Germany), ") + c.badges.value_or(QStringLiteral("ready")));
    }
}

TEST_F(MarketsRailTest, BehindTheDirtyPrimaryIsOutOfSyncAndOnlyTheExactCodeIsPrimary)
{
    AppRecord* app = addApp(ctx(), QStringLiteral("en-US"), Storefront::playStore);
    Localization* en = addLocale(ctx(), app, QStringLiteral("en-US"));
    // This code differs from the primary's in case alone. It must be treated as another locale,
    // and being unchanged behind a changed primary it scores 10.
    Localization* lower = addLocale(ctx(), app, QStringLiteral("en-us"));
    en->setTitle(QStringLiteral("Changed"));

    const LocaleRailSnapshot behind = LocaleRailSnapshot::of(*lower, Storefront::playStore, app->primaryLocale());
    EXPECT_EQ(behind.dotColor, ColorRole::Yellow);
    EXPECT_EQ(behind.badgeSummary, QStringLiteral("out of sync"));
    EXPECT_EQ(behind.healthScore, 10);
    EXPECT_FALSE(behind.isPrimary);
    const LocaleRailSnapshot primary = LocaleRailSnapshot::of(*en, Storefront::playStore, app->primaryLocale());
    EXPECT_TRUE(primary.isPrimary);
    EXPECT_EQ(primary.accessibilityText(), QStringLiteral("English (United States), primary locale, unpushed"));
}

TEST_F(MarketsRailTest, ThreeOrdersPinThePrimaryExceptByName)
{
    AppRecord* app = addApp(ctx(), QStringLiteral("ja"));
    // Stored order: a broken French locale, the primary, two clean ones, a code without a name, German twice.
    const QList<Localization*> locales = addLocales(
        ctx(), app,
        {QStringLiteral("fr-FR"), QStringLiteral("ja"), QStringLiteral("it"), QStringLiteral("es-ES"),
         QStringLiteral("zz-QQ"), QStringLiteral("de-DE"), QStringLiteral("de-DE")});
    locales[0]->setAppDescription({});
    locales[1]->setAppDescription({});  // the primary is broken too, and still pinned first
    // Index 5 is the first of the two German entries, which makes it the unpushed one of the pair.
    locales[5]->setTitle(QStringLiteral("Neu"));

    struct OrderCase {
        RailSort sort;
        QStringList expected;
    };
    // Under health the primary comes first, then French with its missing description, then the
    // unpushed German. Locales with equal scores fall back to name order: German, Italian,
    // Spanish, and the code without a name last. By name alone Japanese loses its pinned place and
    // sits between Italian and Spanish.
    const QList<OrderCase> cases = {
        {RailSort::health, {"ja", "fr-FR", "de-DE", "de-DE", "it", "es-ES", "zz-QQ"}},
        {RailSort::alphabetical, {"fr-FR", "de-DE", "de-DE", "it", "ja", "es-ES", "zz-QQ"}},
        {RailSort::primaryFirst, {"ja", "fr-FR", "de-DE", "de-DE", "it", "es-ES", "zz-QQ"}},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(railsort::rawValue(c.sort).toStdString());
        const QList<LocaleRailSnapshot> rail = markets::sortedSnapshots(*app, c.sort);
        EXPECT_EQ(codesOf(rail), c.expected);
    }
    // Equal names keep the stored order: the unpushed German first under health (it scores higher), the
    // stored first under the name orders.
    EXPECT_TRUE(markets::sortedSnapshots(*app, RailSort::health)[2].badgeSummary.has_value());
    EXPECT_TRUE(markets::sortedSnapshots(*app, RailSort::alphabetical)[1].badgeSummary.has_value());
}

TEST_F(MarketsRailTest, StoredSortPreferenceReadsAsHealthWhenUnknown)
{
    EXPECT_EQ(railsort::fromStored(QStringLiteral("Name")), RailSort::alphabetical);
    EXPECT_EQ(railsort::fromStored(QStringLiteral("Primary first")), RailSort::primaryFirst);
    // Stored values are compared exactly, so lower-case "name" is unknown and falls back to
    // health, as an empty preference does.
    EXPECT_EQ(railsort::fromStored(QStringLiteral("name")), RailSort::health);
    EXPECT_EQ(railsort::fromStored(QString()), RailSort::health);
}

TEST_F(MarketsRailTest, FilterMatchesCodeOrNameWhateverTheCase)
{
    AppRecord* app = addApp(ctx(), QStringLiteral("en-US"));
    addLocales(ctx(), app,
               {QStringLiteral("en-US"), QStringLiteral("de-DE"), QStringLiteral("fr-FR"), QStringLiteral("ja"),
                QStringLiteral("pt-BR")});
    const QList<LocaleRailSnapshot> rail = markets::sortedSnapshots(*app, RailSort::alphabetical);

    struct FilterCase {
        QString typed;
        QStringList kept;
    };
    // Typed text is trimmed and looked for inside both code and name, and what is kept stays in
    // rail order. "an" is found in French (France), German and Japanese, while blank input keeps
    // every row.
    const QList<FilterCase> cases = {
        {QStringLiteral("GERMAN"), {"de-DE"}},
        {QStringLiteral("de"), {"de-DE"}},
        {QStringLiteral(" \tjapan "), {"ja"}},
        {QStringLiteral("   "), codesOf(rail)},
        {QString(), codesOf(rail)},
        {QStringLiteral("an"), {"fr-FR", "de-DE", "ja"}},
        {QStringLiteral("klingon"), {}},
    };
    for (const FilterCase& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        EXPECT_EQ(codesOf(markets::filtered(rail, c.typed)), c.kept);
    }
}

TEST_F(MarketsRailTest, SelectionIsKeptOrChosenOnAChangeOfLocales)
{
    AppRecord* app = addApp(ctx(), QStringLiteral("en-US"));
    addLocales(ctx(), app, {QStringLiteral("fr-FR"), QStringLiteral("en-US"), QStringLiteral("de-DE")});
    using markets::chooseSelection;
    // The arguments after the app are the current choice, the requested locale and whether a new
    // choice is forced. An empty optional stands for all locales.
    const std::optional<QString> none;
    const QString fr = QStringLiteral("fr-FR");
    const QString de = QStringLiteral("de-DE");
    const QString en = QStringLiteral("en-US");

    EXPECT_EQ(chooseSelection(*app, fr, none, false), fr);               // a valid choice stays
    EXPECT_EQ(chooseSelection(*app, fr, de, true), de);                  // forced: the requested locale
    EXPECT_EQ(chooseSelection(*app, fr, none, true), en);                // forced: else the primary
    EXPECT_EQ(chooseSelection(*app, none, none, false), en);             // all locales: a locale again
    EXPECT_EQ(chooseSelection(*app, QStringLiteral("xx"), QStringLiteral("yy"), false), en);
    EXPECT_EQ(chooseSelection(*app, QStringLiteral("FR-fr"), none, false), en);  // codes compare exactly

    app->setPrimaryLocale(QStringLiteral("it"));  // no locale carries it: the first by English name
    // French is stored first, but English comes first by name, so the stored order plays no part
    // here.
    EXPECT_EQ(chooseSelection(*app, none, none, false), QStringLiteral("en-US"));
    AppRecord* empty = addApp(ctx(), QStringLiteral("en-US"), Storefront::appStore, QStringLiteral("empty"));
    // An app without locales has nothing to select, not even when a locale is requested and the
    // choice is forced.
    EXPECT_EQ(chooseSelection(*empty, fr, fr, true), none);
}

TEST_F(MarketsRailTest, RailIsRebuiltOnlyWhenItsSignatureChanges)
{
    AppRecord* app = addApp(ctx(), QStringLiteral("en-US"), Storefront::playStore);
    const QList<Localization*> locales
        = addLocales(ctx(), app, {QStringLiteral("en-US"), QStringLiteral("de-DE"), QStringLiteral("fr-FR")});
    // The announcements caused by creating these records are let through before the rail exists.
    // Otherwise they could trigger rebuilds that upset the counts below.
    settle();
    MarketsRail rail(*app, RailSort::health);
    int countChanges = 0;
    QObject::connect(&rail, &MarketsRail::localeCountChanged, [&] { ++countChanges; });
    // Construction does not fill the rail; the rows appear with the first rebuild.
    EXPECT_TRUE(rail.snapshots().isEmpty());
    rail.rebuild();
    ASSERT_EQ(rail.rebuildCount(), 1);

    // German becomes unpushed: the dirty count changes.
    locales[1]->setTitle(QStringLiteral("Neu"));
    settle();
    EXPECT_EQ(rail.rebuildCount(), 2);
    // Under health the primary holds index 0, and the unpushed German moves up to index 1 ahead of
    // the clean French.
    EXPECT_EQ(rail.snapshots()[1].badgeSummary, QStringLiteral("unpushed"));

    // More typing in the unpushed locale, even emptying a required text, leaves every count as it was: the rail
    // is not built again, yet German's row reads its texts anew.
    locales[1]->setTitle(QStringLiteral("Neuer Titel"));
    locales[1]->setShortDescription({});
    settle();
    EXPECT_EQ(rail.rebuildCount(), 2);
    EXPECT_EQ(rail.snapshots()[1].badgeSummary, QStringLiteral("1 missing · unpushed"));

    // A new sort rebuilds at once, with no turn of the event loop. By name the order is English,
    // French, German, so German is now at index 2.
    rail.setSort(RailSort::alphabetical);
    EXPECT_EQ(rail.rebuildCount(), 3);
    EXPECT_EQ(rail.snapshots()[2].badgeSummary, QStringLiteral("1 missing · unpushed"));  // read afresh

    addLocale(ctx(), app, QStringLiteral("it"));
    settle();
    EXPECT_EQ(rail.rebuildCount(), 4);
    EXPECT_EQ(rail.snapshots().size(), 4);
    // Adding Italian is the one step that signals a new count. The first build, the edits and the
    // change of sort did not.
    EXPECT_EQ(countChanges, 1);

    // With nothing changed since the last build, the refresh reports false and leaves the rebuild
    // count alone.
    EXPECT_FALSE(rail.refresh());
    EXPECT_EQ(rail.rebuildCount(), 4);
}

} // namespace
