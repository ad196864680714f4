/*
 * Tests how a localization tracks edits: each text has a baseline, and a field is dirty when the
 * two differ. From that comparison follow the attribute maps to send, the effect of markSynced(),
 * which makes the texts the new baseline, and the check whether a clean locale lags behind an
 * edited primary one. Most tests start from one clean German record and change it; the out-of-sync
 * test puts its records in a store, because it has to reach the other locales through their app.
 */
#include "model/records/AppRecord.h"
#include "model/records/Localization.h"
#include "support/StoreFixture.h"

#include <gtest/gtest.h>

namespace {

using testsupport::StoreTest;
using Attributes = QMap<QString, QString>;

// The full constructor fills texts and baselines alike, so the record starts with nothing dirty
// and a later edit is the one difference.
std::unique_ptr<Localization> makeClean()
{
    return std::make_unique<Localization>(QStringLiteral("de-DE"), QStringLiteral("Fotos"), QStringLiteral("Bearbeiten"),
                        QStringLiteral("foto,bild"), QStringLiteral("Beschreibung"), QStringLiteral("Neu"),
                        QStringLiteral("Fehler behoben"), QStringLiteral("v-1"), QStringLiteral("i-1"),
                        QDateTime::currentDateTimeUtc());
}

TEST(LocalizationTest, DesignatedInitializerMakesACleanRecord)
{
    const auto loc = makeClean();
    EXPECT_FALSE(loc->isDirty());
    // Clean does not mean synced: the baselines match, but the sync time stays unset until
    // markSynced() runs.
    EXPECT_FALSE(loc->baselineSyncedAt());
    EXPECT_EQ(loc->baseline(ListingField::appDescription), QStringLiteral("Beschreibung"));
    EXPECT_EQ(loc->ascVersionLocalizationId(), QStringLiteral("v-1"));
    EXPECT_TRUE(loc->changedAppInfoAttributes().isEmpty());
    EXPECT_TRUE(loc->changedVersionAttributes().isEmpty());
    EXPECT_EQ(Localization().locale(), QStringLiteral("en-US"));
}

TEST(LocalizationTest, EachPerFieldTestWatchesItsOwnFieldOnly)
{
    using Test = bool (Localization::*)() const;
    // Indexed below by int(ListingField), so the entries must stand in the order of the enum, and
    // a new field needs its entry at the matching place.
    const Test tests[kListingFieldCount] = {
        &Localization::isTitleDirty,           &Localization::isSubtitleDirty,     &Localization::isKeywordsDirty,
        &Localization::isAppDescriptionDirty,  &Localization::isPromoTextDirty,    &Localization::isWhatsNewDirty,
        &Localization::isPrivacyPolicyUrlDirty, &Localization::isMarketingUrlDirty, &Localization::isSupportUrlDirty,
        &Localization::isShortDescriptionDirty, &Localization::isFullDescriptionDirty, &Localization::isVideoUrlDirty,
    };
    for (ListingField changed : listingfield::allCases()) {
        auto loc = makeClean();
        // Appending changes a field whether it was filled or empty: "Fotos" becomes "Fotos!" and
        // an empty text becomes "!". Each pass takes a fresh record, so earlier edits cannot show
        // up in the later checks.
        loc->setText(changed, loc->text(changed) + QStringLiteral("!"));
        EXPECT_TRUE(loc->isDirty()) << listingfield::fieldName(changed).toStdString();
        for (ListingField f : listingfield::allCases())
            EXPECT_EQ(((*loc).*tests[int(f)])(), f == changed) << listingfield::fieldName(f).toStdString();
    }
}

TEST(LocalizationTest, DirtyComparesExactlyButCanonicalEquivalentsAreEqual)
{
    // A text in which nothing reads counts as empty on both sides: a lone zero-width space against
    // "" is clean, yet the same space followed by "a" is dirty. Canonically equivalent spellings
    // are equal too; any other difference, down to a trailing space, makes the field dirty.
    const struct {
        const char16_t* text;
        const char16_t* baseline;
        bool dirty;
    } cases[] = {
        {u"Caf\u00E9", u"Cafe\u0301", false},  // precomposed against base letter plus combining mark
        {u"Edit ", u"Edit", true},             // a trailing space counts
        {u"Photo", u"photo", true},            // no case folding
        {u"a\r\nb", u"a\nb", true},            // no normalising of line ends
        {u"", u"", false},
        {u"\u200B", u"", false},              // both go out as the empty text
        {u"", u"\u3164 ", false},
        {u"\u200Ba", u"", true},
    };
    for (const auto& c : cases) {
        auto loc = std::make_unique<Localization>();
        // Starts from a default record and sets baseline and text separately, since the full
        // constructor would give both the same value.
        loc->setBaseline(ListingField::title, QString::fromUtf16(c.baseline));
        loc->setTitle(QString::fromUtf16(c.text));
        EXPECT_EQ(loc->isTitleDirty(), c.dirty) << QString::fromUtf16(c.text).toStdString();
    }
    // Dirtiness is worked out by comparing and is not a flag raised by the setter, so typing the
    // old title again makes the record clean.
    auto loc = makeClean();
    loc->setTitle(QStringLiteral("Other"));
    loc->setTitle(QStringLiteral("Fotos"));
    EXPECT_FALSE(loc->isDirty());
}

TEST(LocalizationTest, AttributeBuildersSendExactlyTheDirtyAppStoreFields)
{
    // The changed fields are split over two maps, and their keys are not always the field names:
    // title goes out as "name", appDescription as "description" and promoText as
    // "promotionalText". A cleared field is present with an empty text, because leaving it out
    // would look the same as no change.
    const struct {
        const char* name;
        std::function<void(Localization&)> edit;
        Attributes appInfo;
        Attributes version;
    } cases[] = {
        {"nothing", [](Localization&) {}, {}, {}},
        {"trailingSpace", [](Localization& l) { l.setSubtitle(QStringLiteral("Bearbeiten ")); },
         {{QStringLiteral("subtitle"), QStringLiteral("Bearbeiten ")}}, {}},
        {"clearedKeywords", [](Localization& l) { l.setKeywords(QString()); }, {}, {{QStringLiteral("keywords"), QString()}}},
        {"playOnly", [](Localization& l) { l.setShortDescription(QStringLiteral("short")); }, {}, {}},
        {"everyAppStoreField",
         [](Localization& l) {
             // Edits all twelve fields, but nine attributes are expected: shortDescription,
             // fullDescription and videoUrl belong to neither map.
             for (ListingField f : listingfield::allCases())
                 l.setText(f, QStringLiteral("x"));
         },
         {{QStringLiteral("name"), QStringLiteral("x")}, {QStringLiteral("subtitle"), QStringLiteral("x")},
          {QStringLiteral("privacyPolicyUrl"), QStringLiteral("x")}},
         {{QStringLiteral("description"), QStringLiteral("x")}, {QStringLiteral("keywords"), QStringLiteral("x")},
          {QStringLiteral("promotionalText"), QStringLiteral("x")}, {QStringLiteral("whatsNew"), QStringLiteral("x")},
          {QStringLiteral("marketingUrl"), QStringLiteral("x")}, {QStringLiteral("supportUrl"), QStringLiteral("x")}}},
    };
    for (const auto& c : cases) {
        auto loc = makeClean();
        c.edit(*loc);
        EXPECT_EQ(loc->changedAppInfoAttributes(), c.appInfo) << c.name;
        EXPECT_EQ(loc->changedVersionAttributes(), c.version) << c.name;
    }
    // Empty attribute maps do not prove a clean record: an edited short description adds nothing
    // to them and still makes isDirty() true.
    auto playOnly = makeClean();
    playOnly->setShortDescription(QStringLiteral("short"));
    EXPECT_TRUE(playOnly->isDirty());
}

TEST(LocalizationTest, MarkSyncedCopiesEveryTextAndStampsOnlyTheSyncTime)
{
    // The pass without edits shows that the sync time is set even when there was nothing to copy.
    for (const bool edited : {true, false}) {
        auto loc = makeClean();
        // Kept for comparison, as syncing must not count as an edit and has to leave updatedAt()
        // alone.
        const QDateTime updated = loc->updatedAt();
        if (edited) {
            for (ListingField f : listingfield::allCases())
                loc->setText(f, listingfield::fieldName(f) + QStringLiteral(" text"));
        }
        const QDateTime before = QDateTime::currentDateTimeUtc();
        loc->markSynced();
        EXPECT_FALSE(loc->isDirty());
        ASSERT_TRUE(loc->baselineSyncedAt());
        EXPECT_GE(*loc->baselineSyncedAt(), before);
        EXPECT_EQ(loc->updatedAt(), updated);
        EXPECT_EQ(loc->baseline(ListingField::videoUrl), loc->videoUrl());
        EXPECT_EQ(loc->title(), edited ? QStringLiteral("title text") : QStringLiteral("Fotos"));
    }
}

class OutOfSyncTest : public StoreTest {};

TEST_F(OutOfSyncTest, OnlyACleanLocaleBesideADirtyPrimaryIsOutOfSync)
{
    // The answer is true only when the primary locale is dirty and the asked one is another, clean
    // locale. If both are dirty, the other one has edits of its own and is not reported.
    const struct {
        const char* name;
        bool hasPrimary;
        bool primaryDirty;
        bool otherDirty;
        bool askPrimary;
        bool expected;
    } cases[] = {
        {"primaryItself", true, true, false, true, false},
        {"noPrimaryLocale", false, false, false, false, false},
        {"bothDirty", true, true, true, false, false},
        {"neitherDirty", true, false, false, false, false},
        {"onlyPrimaryDirty", true, true, false, false, true},
    };
    for (const auto& c : cases) {
        auto* app = ctx().insert(std::make_unique<AppRecord>());
        // All rows share one store, so the row's name serves as a distinct app id.
        app->setAscId(QString::fromLatin1(c.name));
        app->setPrimaryLocale(QStringLiteral("en-US"));
        Localization* primary = nullptr;
        if (c.hasPrimary) {
            primary = ctx().insert(makeClean());
            primary->setLocale(QStringLiteral("en-US"));
            primary->setApp(app);
            if (c.primaryDirty)
                primary->setTitle(QStringLiteral("edited"));
        }
        // Keeps the locale de-DE from makeClean(), so it is not taken for the primary en-US, even
        // in the row that has no primary record.
        auto* other = ctx().insert(makeClean());
        other->setApp(app);
        if (c.otherDirty)
            other->setTitle(QStringLiteral("edited"));
        // A row may ask the primary only if it also has one; otherwise this pointer would be null.
        const Localization* asked = c.askPrimary ? primary : other;
        EXPECT_EQ(asked->isOutOfSyncWithPrimary(), c.expected) << c.name;
        // Counts the locales one by one, so that the static count is held to the same rule as the
        // single check.
        qsizetype each = 0;
        for (const Localization* loc : app->localizations())
            each += loc->isOutOfSyncWithPrimary() ? 1 : 0;
        EXPECT_EQ(Localization::outOfSyncWithPrimaryCount(*app), each) << c.name;
    }
    EXPECT_FALSE(makeClean()->isOutOfSyncWithPrimary());  // no app
}

} // namespace
