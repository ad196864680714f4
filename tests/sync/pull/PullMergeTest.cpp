/*
 * Merges hand-built store records into an app's localization rows and reads back texts, baselines,
 * ids, dates and row counts. The rule under test is a three-way merge: a text equal to its
 * baseline follows the store, a text that differs is an unpushed edit and stays, and the baseline
 * takes the store's value either way. Rows are matched by locale, so a merge fills an existing row
 * or adds one. The tests also pin down where the merges differ: which fields each may touch, what
 * an absent value means, and when a store id is dropped. The last test compares the field table
 * with the client records that the merges read.
 */
#include "sync/pull/PullMerge.h"

#include "model/records/AppRecord.h"
#include "model/records/Localization.h"
#include "support/StoreFixture.h"

#include <gtest/gtest.h>

#include <QSet>
#include <QTimeZone>

#include <algorithm>

namespace {

using pullmerge::mergeLocalizations;
using pullmerge::mergeVersionLocalizations;

// Rows are created with this earlier date and merges are given kNow, so a row that shows kNow was
// written by the merge and one that still shows kEarlier was left alone.
const QDateTime kEarlier(QDate(2024, 1, 1), QTime(8, 0), QTimeZone::utc());
const QDateTime kNow(QDate(2024, 6, 1), QTime(9, 30), QTimeZone::utc());

class PullMergeTest : public testsupport::StoreTest {
protected:
    void SetUp() override
    {
        // The base set-up has to come first, because the insert below already uses ctx().
        StoreTest::SetUp();
        app = ctx().insert(std::make_unique<AppRecord>(QStringLiteral("100"), QStringLiteral("com.example.notes"),
                                                       QStringLiteral("Notes"), QStringLiteral("en-US"), std::nullopt,
                                                       std::nullopt, Storefront::appStore, std::nullopt, kEarlier));
    }

    // A clean row whose every App Store text (and baseline) is "<field> <locale>", with both store ids.
    Localization* row(const QString& locale)
    {
        Localization* loc = pullmerge::makeLocalization(ctx(), *app, locale, kEarlier);
        // Walks the first nine enum values by number: the three app-info texts and six version
        // texts that info() and version() also carry. This depends on those fields standing first
        // in ListingField; the Google Play texts stay unset and tests fill them in by hand.
        for (int f = 0; f < 9; ++f) {
            // Gives each field a value of its own, for example "title fr-FR", so a test can tell
            // an untouched field from one that got a neighbour's text.
            const QString text = listingfield::fieldName(ListingField(f)) + u' ' + locale;
            loc->setText(ListingField(f), text);
            // Equal text and baseline make the field count as unedited; a test turns it into an
            // edit by changing the text alone.
            loc->setBaseline(ListingField(f), text);
        }
        // The store records below use "new-info-" and "new-ver-" as prefixes, so an id read back
        // tells whether it was kept, replaced or cleared.
        loc->setAscInfoLocalizationId(QStringLiteral("info-") + locale);
        loc->setAscVersionLocalizationId(QStringLiteral("ver-") + locale);
        return loc;
    }

    // The name is optional so that a test can pass nullopt for a record the store does list but
    // without that value, which is not the same as leaving out the whole record.
    static ASCAppInfoLocalization info(const QString& locale,
                                       std::optional<QString> name = QStringLiteral("Store name"))
    {
        return {QStringLiteral("new-info-") + locale, locale, name, QStringLiteral("Store subtitle"),
                QStringLiteral("https://example.com/privacy")};
    }

    // Fills the six version texts in the member order of the client's record. Only the description
    // can be left out through the parameter; a test that needs another difference changes the
    // returned copy.
    static ASCAppStoreVersionLocalization version(const QString& locale,
                                                  std::optional<QString> description = QStringLiteral("Store text"))
    {
        return {QStringLiteral("new-ver-") + locale, locale, description, QStringLiteral("notes,lists"),
                QStringLiteral("https://example.com"), QStringLiteral("Promo"),
                QStringLiteral("https://example.com/help"),
                QStringLiteral("Fixes")};
    }

    // Scans the rows in order and returns the first match, or null when the locale has no row.
    // Tests use the null to decide whether to create a row and to prove that a merge added one.
    Localization* find(const QString& locale) const
    {
        for (Localization* loc : app->localizations())
            if (loc->locale() == locale)
                return loc;
        return nullptr;
    }

    // Not owned here: the unique_ptr was handed to the context on insert. SetUp assigns it anew
    // for each test.
    AppRecord* app = nullptr;
};

TEST_F(PullMergeTest, AnEditSurvivesWhileItsBaselineMovesAndACleanFieldFollowsTheStore)
{
    // In each case text is the local value, baseline the store value last seen, and store the
    // incoming one. With text B, baseline A and store C, B differs from A and so stays, while the
    // baseline becomes C and the field still counts as edited. With text A and baseline A it is
    // unedited and becomes C. A nullopt from the store empties the baseline, and the text too if
    // it was unedited.
    const struct {
        const char* name;
        const char* text;
        const char* baseline;
        std::optional<QString> store;
        const char* expectedText;
        const char* expectedBaseline;
    } cases[] = {
        {"edited, store moved on", "B", "A", QStringLiteral("C"), "B", "C"},
        {"edited, store caught up", "B", "A", QStringLiteral("B"), "B", "B"},
        {"clean follows the store", "A", "A", QStringLiteral("C"), "C", "C"},
        {"clean follows a value that disappeared", "A", "A", std::nullopt, "", ""},
        {"edited keeps the text when the value disappeared", "B", "A", std::nullopt, "B", ""},
    };
    for (const auto& c : cases) {
        // One field from each half of the answer: the title comes with the app info, the
        // description with the version, so both paths go through the same five cases.
        for (ListingField field : {ListingField::title, ListingField::appDescription}) {
            // The row is made in the first round only and reused in the other nine. That works
            // because the field under test gets its text and baseline set again before each merge.
            Localization* loc = find(QStringLiteral("en-US")) ? find(QStringLiteral("en-US")) : row("en-US");
            loc->setBaseline(field, QString::fromUtf8(c.baseline));
            loc->setText(field, QString::fromUtf8(c.text));
            const bool titleCase = field == ListingField::title;
            // Only the half that holds the field under test carries the case's value; the other
            // half gets a constant "X" so that its result does not depend on the case.
            mergeLocalizations(ctx(), *app, {info(QStringLiteral("en-US"), titleCase ? c.store : QStringLiteral("X"))},
                               {version(QStringLiteral("en-US"), titleCase ? QStringLiteral("X") : c.store)}, false,
                               kNow);
            const std::string label = std::string(c.name) + " / " + listingfield::fieldName(field).toStdString();
            EXPECT_EQ(loc->text(field), QString::fromUtf8(c.expectedText)) << label;
            EXPECT_EQ(loc->baseline(field), QString::fromUtf8(c.expectedBaseline)) << label;
            // Guards the match by locale: a merge that inserted instead of updating would leave a
            // second en-US row.
            EXPECT_EQ(app->localizations().size(), 1) << label;
        }
    }
}

TEST_F(PullMergeTest, StoreHalvesFillRowsAndMissingLocalesLoseOnlyTheirIds)
{
    Localization* onlyInfo = row(QStringLiteral("de-DE"));
    Localization* missing = row(QStringLiteral("fr-FR"));
    missing->setShortDescription(QStringLiteral("Play text"));
    // The two halves name different locales on purpose, de-DE in the app info and ja in the
    // version, while fr-FR is in neither. Each half also holds a record with a null locale, which
    // must not produce a row.
    mergeLocalizations(ctx(), *app, {info(QStringLiteral("de-DE")), info(QString())},
                       {version(QStringLiteral("ja")), version(QString())}, false, kNow);

    // A locale only in the version half: a new row with the version texts, no app-info id.
    Localization* ja = find(QStringLiteral("ja"));
    ASSERT_NE(ja, nullptr);
    EXPECT_EQ(ja->appDescription(), "Store text");
    EXPECT_EQ(ja->baselineSyncedAt(), kNow);
    EXPECT_EQ(ja->whatsNew(), "Fixes");
    EXPECT_EQ(ja->title(), "");
    EXPECT_EQ(ja->ascInfoLocalizationId(), std::nullopt);
    EXPECT_EQ(ja->ascVersionLocalizationId(), "new-ver-ja");
    // A new row gets its texts and baselines from the same store values, so it must not look like
    // something waiting to be pushed.
    EXPECT_FALSE(ja->isDirty());
    // Only in the app-info half, same version: keeps its version id and version texts.
    EXPECT_EQ(onlyInfo->title(), "Store name");
    EXPECT_EQ(onlyInfo->ascInfoLocalizationId(), "new-info-de-DE");
    EXPECT_EQ(onlyInfo->ascVersionLocalizationId(), "ver-de-DE");
    EXPECT_EQ(onlyInfo->appDescription(), "appDescription de-DE");
    EXPECT_EQ(onlyInfo->updatedAt(), kNow);
    // In neither: texts, baselines, dates and other stores' fields stay; both ids go.
    EXPECT_EQ(missing->title(), "title fr-FR");
    EXPECT_EQ(missing->shortDescription(), "Play text");
    EXPECT_EQ(missing->updatedAt(), kEarlier);
    EXPECT_EQ(missing->ascInfoLocalizationId(), std::nullopt);
    EXPECT_EQ(missing->ascVersionLocalizationId(), std::nullopt);
    // Empty locales are ignored.
    EXPECT_EQ(app->localizations().size(), 3);
}

TEST_F(PullMergeTest, AChangedVersionDropsTheVersionIdsItDoesNotList)
{
    // The version-localization id names a localization of the previously edited version; keeping it would
    // send the next push into that version.
    const struct {
        const char* name;
        bool versionChanged;
        bool versionListed;
        std::optional<QString> expectedVersionId;
    } cases[] = {
        {"same version, locale only in the app info", false, false, QStringLiteral("ver-de-DE")},
        {"other version without the locale", true, false, std::nullopt},
        {"other version with the locale", true, true, QStringLiteral("new-ver-de-DE")},
    };
    for (const auto& c : cases) {
        Localization* de = find(QStringLiteral("de-DE")) ? find(QStringLiteral("de-DE")) : row("de-DE");
        // Put back in each round, because the round before may have cleared or replaced it: the
        // second case ends with no id, and the third must not start from that.
        de->setAscVersionLocalizationId(QStringLiteral("ver-de-DE"));
        // The version half always lists en-US, so de-DE is missing from a version that does have
        // texts, unlike a pull where no version was chosen.
        QList<ASCAppStoreVersionLocalization> versions{version(QStringLiteral("en-US"))};
        if (c.versionListed)
            versions.append(version(QStringLiteral("de-DE")));
        mergeLocalizations(ctx(), *app, {info(QStringLiteral("de-DE"))}, versions, c.versionChanged, kNow);
        EXPECT_EQ(de->ascVersionLocalizationId(), c.expectedVersionId) << c.name;
        // The app-info id does not hang on the version, so it is renewed in all three cases.
        EXPECT_EQ(de->ascInfoLocalizationId(), "new-info-de-DE") << c.name;
    }
}

TEST_F(PullMergeTest, NoVersionOrNoAppInfoLeavesThoseTextsAlone)
{
    Localization* en = row(QStringLiteral("en-US"));
    Localization* de = row(QStringLiteral("de-DE"));
    // No version chosen: version texts stay; the version id goes only where the app info lacks the locale.
    mergeLocalizations(ctx(), *app, {info(QStringLiteral("en-US"))}, {}, false, kNow);
    EXPECT_EQ(en->appDescription(), "appDescription en-US");
    EXPECT_EQ(en->baseline(ListingField::keywords), "keywords en-US");
    EXPECT_EQ(en->ascVersionLocalizationId(), "ver-en-US");
    EXPECT_EQ(de->ascVersionLocalizationId(), std::nullopt);

    // Neither app info nor version: every text stays and every id goes.
    en->setTitle(QStringLiteral("My edit"));
    mergeLocalizations(ctx(), *app, {}, {}, false, kNow);
    EXPECT_EQ(en->title(), "My edit");
    EXPECT_EQ(en->baseline(ListingField::title), "Store name");
    EXPECT_EQ(de->title(), "title de-DE");
    for (Localization* loc : {en, de}) {
        EXPECT_EQ(loc->ascInfoLocalizationId(), std::nullopt);
        EXPECT_EQ(loc->ascVersionLocalizationId(), std::nullopt);
    }
}

TEST_F(PullMergeTest, APinnedVersionMergesFourTextsAndKeepsWhatTheStoreLeftOut)
{
    Localization* en = row(QStringLiteral("en-US"));
    Localization* de = row(QStringLiteral("de-DE"));
    en->setKeywords(QStringLiteral("my,edit"));
    // Leaves the description out. The full merge would empty an unedited text here, whereas the
    // pinned merge must keep both text and baseline.
    ASCAppStoreVersionLocalization pinned = version(QStringLiteral("en-US"), std::nullopt);
    // A URL that differs from the row's, so that taking it over by mistake would show in the check
    // below.
    pinned.marketingUrl = QStringLiteral("https://changed.example.com");

    mergeVersionLocalizations(ctx(), *app, {pinned, version(QStringLiteral("it")), version(QString())}, false, kNow);

    EXPECT_EQ(en->appDescription(), "appDescription en-US");  // absent: field and baseline stay
    EXPECT_EQ(en->baseline(ListingField::appDescription), "appDescription en-US");
    EXPECT_EQ(en->keywords(), "my,edit");  // the edit stays, its baseline moves
    EXPECT_EQ(en->baseline(ListingField::keywords), "notes,lists");
    EXPECT_EQ(en->promoText(), "Promo");
    EXPECT_EQ(en->marketingUrl(), "marketingUrl en-US");  // URLs and app-info texts are not the pin's
    EXPECT_EQ(en->title(), "title en-US");
    EXPECT_EQ(en->ascInfoLocalizationId(), "info-en-US");
    EXPECT_EQ(en->ascVersionLocalizationId(), "new-ver-en-US");
    EXPECT_EQ(en->baselineSyncedAt(), kNow);
    EXPECT_EQ(de->ascVersionLocalizationId(), "ver-de-DE");  // same version: not touched
    ASSERT_NE(find(QStringLiteral("it")), nullptr);
    EXPECT_EQ(find(QStringLiteral("it"))->whatsNew(), "Fixes");
    // en-US, de-DE and the added it; the record with the null locale adds nothing.
    EXPECT_EQ(app->localizations().size(), 3);

    // Pinning another version that lacks de-DE drops its id, so a push creates it in the pinned version.
    mergeVersionLocalizations(ctx(), *app, {version(QStringLiteral("en-US"))}, true, kNow);
    EXPECT_EQ(de->ascVersionLocalizationId(), std::nullopt);
    EXPECT_EQ(de->ascInfoLocalizationId(), "info-de-DE");
    EXPECT_EQ(en->ascVersionLocalizationId(), "new-ver-en-US");
}

TEST_F(PullMergeTest, GooglePlayListingsMergeFourFieldsAndNothingElse)
{
    Localization* en = row(QStringLiteral("en-US"));
    en->setShortDescription(QStringLiteral("My short"));  // baseline empty: an unpushed edit
    // Text and baseline are set to the same value, so this field follows the store, in contrast to
    // the short description above.
    en->setFullDescription(QStringLiteral("Old full"));
    en->setBaseline(ListingField::fullDescription, QStringLiteral("Old full"));
    const PlayListing store{QStringLiteral("en-US"), QStringLiteral("Play title"), QStringLiteral("Store short"),
                            QStringLiteral("Store full"), QString()};
    const PlayListing fr{QStringLiteral("fr-FR"), QStringLiteral("Titre"), QStringLiteral("Court"),
                         QStringLiteral("Long"), QStringLiteral("https://video")};

    // Besides the two real listings this passes one without a language and repeats fr-FR, so the
    // merge has to find the row it added itself a moment earlier.
    pullmerge::mergePlayListings(ctx(), *app, {store, fr, {QString(), QStringLiteral("x"), {}, {}, {}}, fr}, kNow);

    EXPECT_EQ(en->title(), "Play title");  // the title serves both stores
    EXPECT_EQ(en->shortDescription(), "My short");
    EXPECT_EQ(en->baseline(ListingField::shortDescription), "Store short");
    EXPECT_EQ(en->fullDescription(), "Store full");
    EXPECT_EQ(en->subtitle(), "subtitle en-US");  // App Store texts and ids are not Google Play's
    EXPECT_EQ(en->ascVersionLocalizationId(), "ver-en-US");
    EXPECT_EQ(en->baselineSyncedAt(), kNow);
    ASSERT_EQ(app->localizations().size(), 2);  // no row for an empty language, one row for a repeated one
    EXPECT_EQ(find(QStringLiteral("fr-FR"))->videoUrl(), "https://video");
    EXPECT_FALSE(find(QStringLiteral("fr-FR"))->isDirty());
}

// A text the field table lists for a store resource has a member of its own in the client's record of it, and
// no other field has one: a field added to the table without its member fails here rather than in a pull.
template <typename Resource> void expectMembersFollowTheTable(StoreResource resource)
{
    const auto listed = listingfield::storeFields(resource);
    // A default-made record is enough, since only the addresses returned by text() matter and not
    // the values. A null return means the record has no member for that field.
    Resource record;
    // Holds member addresses, so two fields that share one member collapse into one entry. Six
    // listed fields with two on the same member would give five addresses and fail the count at
    // the end.
    QSet<const void*> members;
    for (ListingField field : listingfield::allCases()) {
        const bool inTable
            = std::any_of(listed.begin(), listed.end(), [&](const StoreField& f) { return f.field == field; });
        // Compares in both directions: a listed field without a member fails, and so does a member
        // whose field is not listed.
        EXPECT_EQ(record.text(field) != nullptr, inTable) << listingfield::storedName(field);
        if (record.text(field))
            members.insert(record.text(field));
    }
    EXPECT_EQ(members.size(), qsizetype(listed.size()));
}

// Needs neither a store nor an app, so it runs outside the fixture. A further store resource is
// covered only once it gets its own line here.
TEST(StoreFieldTableTest, EveryResourceHasAMemberForEachOfItsTexts)
{
    expectMembersFollowTheTable<ASCAppInfoLocalization>(StoreResource::ascAppInfoLocalization);
    expectMembersFollowTheTable<ASCAppStoreVersionLocalization>(StoreResource::ascVersionLocalization);
    expectMembersFollowTheTable<PlayListing>(StoreResource::playListing);
}

} // namespace
