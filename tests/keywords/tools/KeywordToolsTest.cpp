/*
 * Checks the rules behind two keyword tools. Density compares an app's keywords with the store
 * texts of one localization and marks where each appears; import turns the keyword fields of the
 * localizations into tracked keywords. The import steps build on each other: localizations with a
 * usable field become sources, their fields are split into entries bounded in length and number,
 * and the entries whose keys are selected become keywords of a country, unless tracked there
 * already. The tests fill a store and call the functions directly, with no server and nothing to
 * wait for.
 */
#include "keywords/engine/EngineFixture.h"
#include "keywords/tools/KeywordDensity.h"
#include "keywords/tools/KeywordImport.h"
#include "model/records/AppRecord.h"
#include "model/records/Keyword.h"
#include "model/records/Localization.h"
#include "support/BlankTexts.h"
#include "support/QStringPrinter.h"
#include "support/StoreFixture.h"

#include <gtest/gtest.h>

namespace {

using namespace enginetest;
using namespace keywordtools;

// Keeps the order of the list, so that a comparison checks sorting as well as content.
QStringList termsOf(const QList<Keyword*>& keywords)
{
    QStringList terms;
    for (const Keyword* k : keywords)
        terms << k->term();
    return terms;
}

class KeywordDensityTest : public testsupport::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        app = addApp(ctx(), QStringLiteral("Lens"));
        // The é here is a single character, and the keyword field has uneven spaces and an empty
        // entry, which the marks must see past.
        english = addLocale(ctx(), app, QStringLiteral("en-US"), QStringLiteral("Photographer's Café"),
                            QStringLiteral("Edit PHOTOS fast"), QStringLiteral("collage, photo editor ,,filter, raw"));
        // The same é written as an e followed by a combining accent, to be matched with the
        // composed form.
        english->setAppDescription(QStringLiteral("Make a cafe\u0301 collage."));
        english->setPromoText(QStringLiteral("New: RAW support"));
        // These two have no texts; they are here for the order of the locales only.
        addLocale(ctx(), app, QStringLiteral("de-DE"));
        addLocale(ctx(), app, QStringLiteral("ar"));
    }
    AppRecord* app = nullptr;
    Localization* english = nullptr;
};

TEST_F(KeywordDensityTest, MarksFollowSubstringsCaseAndCompositionButNotAccents)
{
    addKeyword(ctx(), app, QStringLiteral("photo"));
    addKeyword(ctx(), app, QStringLiteral("cafe"));
    addKeyword(ctx(), app, QStringLiteral("café"));
    addKeyword(ctx(), app, QStringLiteral("photo editor"));
    addKeyword(ctx(), app, QStringLiteral("editor"));
    addKeyword(ctx(), app, QStringLiteral("collage filter"));
    addKeyword(ctx(), app, QStringLiteral("raw"));
    const QList<DensityRow> rows = buildDensityRows(*english, app->keywords());
    // Finds a row by its exact term and dereferences the result, so ask only for terms added
    // above.
    const auto row = [&rows](const char* term) {
        return *std::find_if(rows.cbegin(), rows.cend(), [term](const DensityRow& r) { return r.term == QString::fromUtf8(term); });
    };
    // Inside a longer word ("Photographer's"), and across letter case ("PHOTOS").
    EXPECT_TRUE(row("photo").inTitle);
    EXPECT_TRUE(row("photo").inSubtitle);
    EXPECT_FALSE(row("photo").inKeywords);  // only whole entries count there
    // Accents are not folded; a decomposed é in the description matches the composed one.
    EXPECT_FALSE(row("cafe").inTitle);
    EXPECT_TRUE(row("café").inTitle);
    EXPECT_TRUE(row("café").inDescription);
    EXPECT_TRUE(row("photo editor").inKeywords);  // a trimmed entry
    EXPECT_FALSE(row("editor").inKeywords);
    EXPECT_FALSE(row("collage filter").inKeywords);  // split over two entries
    // Both words occur in the texts, but the phrase as a whole stands in none of them.
    EXPECT_FALSE(row("collage filter").appearsAnywhere());
    EXPECT_TRUE(row("raw").inPromo);
    EXPECT_TRUE(row("raw").inKeywords);
}

TEST_F(KeywordDensityTest, LocalesAndKeywordsAreListedInTheirOrder)
{
    // Makes a locale primary that is neither first by code nor first added, so that its place at
    // the head can only come from being primary.
    app->setPrimaryLocale(QStringLiteral("de-DE"));
    QStringList codes;
    for (const Localization* l : densityLocalizations(*app))
        codes << l->locale();
    EXPECT_EQ(codes, (QStringList{"de-DE", "ar", "en-US"}));
    // An empty code picks the primary locale, while an unknown one gives nullptr and not a
    // fallback.
    EXPECT_EQ(densityLocalization(*app, {})->locale(), QStringLiteral("de-DE"));
    EXPECT_EQ(densityLocalization(*app, QStringLiteral("fr-FR")), nullptr);

    // Added out of order and with "US" in capitals, so that neither the sorting nor the country
    // match can succeed by accident.
    addKeyword(ctx(), app, QStringLiteral("zoom"), QStringLiteral("US"), true);
    addKeyword(ctx(), app, QStringLiteral("blur"));
    addKeyword(ctx(), app, QStringLiteral("Blur"));
    addKeyword(ctx(), app, QStringLiteral("apple"), QStringLiteral("us"), true);
    addKeyword(ctx(), app, QStringLiteral("kamera"), QStringLiteral("de"));
    // Favourites first; then code-point order, capitals before small letters; an upper-case country counts.
    EXPECT_EQ(termsOf(keywordsForLocale(*app, QStringLiteral("en-US"))), (QStringList{"apple", "zoom", "Blur", "blur"}));
    EXPECT_EQ(termsOf(keywordsForLocale(*app, QStringLiteral("de-DE"))), QStringList{"kamera"});
    // The app has no fr-FR locale and no keyword in fr; the answer is an empty list and not an
    // error.
    EXPECT_TRUE(keywordsForLocale(*app, QStringLiteral("fr-FR")).isEmpty());
}

class KeywordImportTest : public testsupport::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        app = addApp(ctx(), QStringLiteral("Lens"));
    }
    // Gives one country per matching keyword, whatever the case of its term, so a duplicate
    // keyword would show up as a repeated country.
    QStringList countriesOf(const QString& term) const
    {
        QStringList countries;
        for (const Keyword* k : app->keywords()) {
            if (k->term().compare(term, Qt::CaseInsensitive) == 0)
                countries << k->country();
        }
        return countries;
    }
    AppRecord* app = nullptr;
};

TEST_F(KeywordImportTest, FieldsSplitAndSourcesOrder)
{
    // Spaces and tabs are trimmed from both ends and empty pieces dropped. A newline is not
    // trimmed, and it shields the space before it: "\tfilter \n" loses its tab and keeps the rest.
    EXPECT_EQ(splitKeywordField(QStringLiteral(" photo , Photo Editor,, \tfilter \n,  ")),
              (QStringList{"photo", "Photo Editor", "filter \n"}));
    addLocale(ctx(), app, QStringLiteral("fr-FR"), {}, {}, QStringLiteral("photo"));
    addLocale(ctx(), app, QStringLiteral("de-DE"), {}, {}, QStringLiteral("foto"));
    addLocale(ctx(), app, QStringLiteral("ja"), {}, {}, QStringLiteral(" \t "));  // no source
    addLocale(ctx(), app, QStringLiteral("ko"), {}, {}, QStringLiteral(u"\u200B"));  // nor is this
    addLocale(ctx(), app, QStringLiteral("it"), {}, {}, QStringLiteral(",,"));    // a source without terms
    addLocale(ctx(), app, QStringLiteral("en-US"), {}, {}, QStringLiteral("camera"));
    // Keywords in which nothing reads are no keywords to offer.
    addLocale(ctx(), app, QStringLiteral("pt-BR"), {}, {}, testsupport::blankKeywordList() + u',' + QChar(0x3164));
    QStringList codes;
    for (const Localization* l : importSources(*app))
        codes << l->locale();
    // "en-US" leads although it was added after five others; the rest follow by code.
    EXPECT_EQ(codes, (QStringList{"en-US", "de-DE", "fr-FR", "it", "pt-BR"}));
    // With more than one source the import opens on all of them together.
    EXPECT_EQ(initialImportSource(*app), kAllLocales);
    // "it" and "pt-BR" are listed as sources but contribute no entries.
    EXPECT_EQ((parsedEntries(*app, kAllLocales)),
              (QList<ImportEntry>{{"en-US", "camera"}, {"de-DE", "foto"}, {"fr-FR", "photo"}}));
    // With all locales chosen, the country comes from the entry's own locale, and the "us" passed
    // in is ignored.
    EXPECT_EQ(importTargetCountry(kAllLocales, QStringLiteral("us"), QStringLiteral("de-DE")), QStringLiteral("de"));
    // With one source the given country decides, trimmed and lower-cased. A blank one falls back
    // to "us", not to the country of the locale.
    EXPECT_EQ(importTargetCountry(QStringLiteral("de-DE"), QStringLiteral("  GB "), QStringLiteral("de-DE")),
              QStringLiteral("gb"));
    EXPECT_EQ(importTargetCountry(QStringLiteral("de-DE"), QStringLiteral(" "), QStringLiteral("de-DE")), QStringLiteral("us"));
}

// A term longer than the keyword field's own budget is not offered, and of a million terms the first 10,000
// are; each kind left out is counted.
TEST_F(KeywordImportTest, AnOfferIsBoundedInTermLengthAndCount)
{
    // One short term, one of 101 characters that is too long, and one of exactly 100 that still
    // fits, followed by t0 to t1000003.
    QString huge = QStringLiteral("a,") + QString(101, u'l') + u',' + QString(100, u'k');
    for (int i = 0; i < 1000004; ++i)
        huge += QStringLiteral(",t") + QString::number(i);
    addLocale(ctx(), app, QStringLiteral("en-US"), {}, {}, huge);
    addLocale(ctx(), app, QStringLiteral("de-DE"), {}, {}, QStringLiteral("foto"));

    const ImportOffer all = offeredEntries(*app, kAllLocales);
    // Ends the test on a mismatch, since the lines below index into the list.
    ASSERT_EQ(all.entries.size(), kMostImportTerms);
    EXPECT_EQ(all.entries[0], (ImportEntry{"en-US", "a"}));
    EXPECT_EQ(all.entries[1], (ImportEntry{"en-US", QString(100, u'k')}));
    // "a" and the 100-character term take two of the 10,000 places, which leaves 9,998 for t0 to
    // t9997. The overlong term uses up no place.
    EXPECT_EQ(all.entries.last(), (ImportEntry{"en-US", "t9997"}));
    EXPECT_EQ(all.tooLong, 1);
    // 1,000,004 - 9,998 = 990,006 numbered terms, and one more for the other locale.
    EXPECT_EQ(all.pastTheLimit, 1000004 - 9998 + 1);  // de-DE's foto comes after the limit too

    // The limit applies to each offer separately: asked for alone, de-DE is not affected by the
    // huge field.
    const ImportOffer one = offeredEntries(*app, QStringLiteral("de-DE"));
    EXPECT_EQ(one.entries, (QList<ImportEntry>{{"de-DE", "foto"}}));
    EXPECT_EQ(one.tooLong, 0);
    EXPECT_EQ(one.pastTheLimit, 0);
}

TEST_F(KeywordImportTest, OneSourceOpensOnItsStorefront)
{
    // It has no keyword field, so it is no source and de-DE remains as the only one.
    addLocale(ctx(), app, QStringLiteral("en-US"));
    addLocale(ctx(), app, QStringLiteral("de-DE"), {}, {}, QStringLiteral("foto"));
    const QString source = initialImportSource(*app);
    EXPECT_EQ(source, QStringLiteral("de-DE"));
    // A current country of "us" gives way to the source's storefront, while another choice such as
    // "fr" is kept. The storefront comes from the region part of the locale, so de-AT gives "at"
    // and not "de".
    EXPECT_EQ(openingImportCountry(source, QStringLiteral("us")), QStringLiteral("de"));
    EXPECT_EQ(openingImportCountry(source, QStringLiteral("fr")), QStringLiteral("fr"));
    EXPECT_EQ(openingImportCountry(QStringLiteral("de-AT"), QStringLiteral("us")), QStringLiteral("at"));
    EXPECT_EQ(openingImportCountry(kAllLocales, QStringLiteral("us")), QStringLiteral("us"));
}

TEST_F(KeywordImportTest, ImportMakesOneKeywordPerTermAndCountryAndSkipsTrackedOnes)
{
    // Two locales of one country, with five terms between them: photo three times in two
    // spellings, one already tracked in capitals, and one that is new.
    addLocale(ctx(), app, QStringLiteral("en-CA"), {}, {}, QStringLiteral("Photo, photo, maple"));
    addLocale(ctx(), app, QStringLiteral("fr-CA"), {}, {}, QStringLiteral("photo, érable"));
    addKeyword(ctx(), app, QStringLiteral("MAPLE"), QStringLiteral("ca"));
    ctx().save();
    const QList<ImportEntry> entries = parsedEntries(*app, kAllLocales);
    EXPECT_EQ(entries[0].key(), entries[1].key());  // Photo and photo of one locale
    QSet<QString> selected;
    // Entries that share a key go in once; selecting that key selects each of them.
    for (const ImportEntry& e : entries)
        selected.insert(e.key());
    const TrackedKeywords tracked(*app);
    // The term matches whatever its case, but only in the country where it is tracked.
    EXPECT_TRUE(tracked.contains(QStringLiteral("maple"), QStringLiteral("ca")));
    EXPECT_FALSE(tracked.contains(QStringLiteral("maple"), QStringLiteral("gb")));

    // Five entries make two keywords, "Photo" and "érable": the repeats of photo fall together and
    // maple is tracked already. All go to "ca", from their locales, despite the "us" passed in.
    EXPECT_EQ(importSelected(ctx(), *app, entries, selected, kAllLocales, QStringLiteral("us")), 2);
    EXPECT_EQ(countriesOf(QStringLiteral("photo")), QStringList{"ca"});  // one keyword for both Canadian locales
    EXPECT_EQ(countriesOf(QStringLiteral("maple")), QStringList{"ca"});  // the tracked one only
    // One named list, so that both iterators below belong to the same container and stay valid for
    // the check after the search.
    const QList<Keyword*> all = app->keywords();
    const auto photo = std::find_if(all.cbegin(), all.cend(),
                                    [](const Keyword* k) { return k->term().toLower() == QLatin1String("photo"); });
    EXPECT_EQ((*photo)->term(), QStringLiteral("Photo"));  // the first spelling wins
    EXPECT_EQ(countriesOf(QStringLiteral("érable")), QStringList{"ca"});
}

} // namespace
