/*
 * Builds the prompts sent to the language model for two sample apps, one with plenty of material
 * and one with hardly any, and compares the texts with stored files. The fixture adds both apps to
 * the store before a test runs; the tests then pass their listings to the prompt builders with
 * locales, counts or briefs. Where two inputs must lead to the same prompt, or a list is cleaned
 * before use, the tests compare values directly instead of reading a file.
 */
#include "ai/core/FieldPrompts.h"
#include "ai/core/GlossPrompt.h"
#include "ai/core/ListingDraft.h"
#include "ai/core/ListingPrompts.h"
#include "ai/core/LocalizationPrompts.h"
#include "ai/core/PlayListingDraft.h"
#include "ai/core/SystemPrompts.h"
#include "model/records/AppRecord.h"
#include "model/records/Localization.h"
#include "support/BlankTexts.h"
#include "support/Golden.h"
#include "support/PromptFixture.h"
#include "support/StoreFixture.h"

#include <gtest/gtest.h>

namespace {

using testsupport::matchesGolden;
using testsupport::PromptFixture;

const QString kGolden = QStringLiteral(QUORVIX_GOLDEN_DIR);

// Every prompt the AI core sends, over a small store, against files read line by line when they were written.
class PromptGoldenTest : public testsupport::StoreTest {
protected:
    // The base set-up runs first because both apps are added to the context from ctx(). GoogleTest
    // builds a new fixture object for each test, so the two pointers are filled again every time.
    void SetUp() override
    {
        StoreTest::SetUp();
        atlas = PromptFixture::addAtlas(ctx());
        bare = PromptFixture::addBareApp(ctx());
    }

    // The values go in by position, so their order must follow ListingDraft: title, subtitle,
    // keywords, description, promotional text, release notes. Two swapped texts of the same type
    // would still compile and would show up only as a wrong prompt.
    static ListingDraft sourceDraft(const Localization& localization)
    {
        return {localization.title(),     localization.subtitle(),  localization.keywords(),
                localization.appDescription(), localization.promoText(), localization.whatsNew()};
    }

    // The tests rely on this app having en-US, de-DE and ja listings and no fr-FR one.
    AppRecord* atlas = nullptr;
    // Has an en-US listing but no brief, research or glossary, so its prompts show what is left
    // when those blocks fall away.
    AppRecord* bare = nullptr;
};

TEST_F(PromptGoldenTest, FieldSystemPromptsCarryTheResearchRulesUnlessOverridden)
{
    // The loop follows the list of fields, so a new field is covered without a change here but
    // needs a golden file named after its raw value.
    for (AIField field : aifield::allCases()) {
        const QString name = QStringLiteral("system-field-%1.txt").arg(aifield::rawValue(field));
        // No override and an empty one must both give the built-in prompt, so both calls are held
        // against one file.
        EXPECT_TRUE(matchesGolden(kGolden, name, promptbuilder::systemPrompt(field, std::nullopt)));
        EXPECT_TRUE(matchesGolden(kGolden, name, promptbuilder::systemPrompt(field, QString())));
        // The user's own prompt goes as stored, untrimmed, and without the research rules.
        EXPECT_EQ(promptbuilder::systemPrompt(field, QStringLiteral("  Be brief.\n")), QStringLiteral("  Be brief.\n"));
        // Emptiness decides, not blankness: three spaces are stored text and replace the built-in
        // prompt just as a sentence would.
        EXPECT_EQ(promptbuilder::systemPrompt(field, QStringLiteral("   ")), QStringLiteral("   "));
    }
}

TEST_F(PromptGoldenTest, VariantsUserPrompts)
{
    struct Case {
        const char* golden;
        AIField field;
        const char* locale;
        int count;
    };
    // A locale named here must exist on atlas, because the loop dereferences the localization it
    // looks up.
    const Case cases[] = {
        {"user-variants-title-de-DE.txt", AIField::title, "de-DE", 3},
        {"user-variants-keywords-de-DE.txt", AIField::keywords, "de-DE", 3},
        {"user-variants-description-en-US.txt", AIField::description, "en-US", 2},
        {"user-variants-promoText-ja.txt", AIField::promoText, "ja", 1},
    };
    for (const Case& c : cases) {
        const Localization* localization = atlas->localization(QString::fromLatin1(c.locale));
        EXPECT_TRUE(matchesGolden(kGolden, QString::fromLatin1(c.golden),
                                  promptbuilder::variantsUserPrompt(c.field, localization->locale(), c.count, *atlas,
                                                                    *localization)));
    }
    // No brief, no research, no glossary: no blocks and no empty lines where they would be.
    EXPECT_TRUE(matchesGolden(kGolden, QStringLiteral("user-variants-whatsNew-bare.txt"),
                              promptbuilder::variantsUserPrompt(AIField::whatsNew, QStringLiteral("en-US"), 2, *bare,
                                                                *bare->localization(QStringLiteral("en-US")))));
}

TEST_F(PromptGoldenTest, WholeListingAndReleaseNotesPrompts)
{
    EXPECT_TRUE(matchesGolden(kGolden, QStringLiteral("system-full-listing.txt"), systemprompts::fullListing()));
    // The brief for this run has a tab and spaces at its ends; the file pins what becomes of them
    // in the prompt.
    EXPECT_TRUE(matchesGolden(kGolden, QStringLiteral("user-full-listing-de-DE.txt"),
                              promptbuilder::fullListingUserPrompt(*atlas, QStringLiteral("de-DE"),
                                                                   QStringLiteral("\t Mention the new trail mode. "))));
    // A locale the app lacks reads the primary locale's listing; a blank brief for the run adds nothing.
    EXPECT_TRUE(matchesGolden(kGolden, QStringLiteral("user-full-listing-fr-FR.txt"),
                              promptbuilder::fullListingUserPrompt(*atlas, QStringLiteral("fr-FR"),
                                                                   QStringLiteral("  "))));

    EXPECT_TRUE(
        matchesGolden(kGolden, QStringLiteral("system-whats-new.txt"), systemprompts::whatsNewTranslation()));
    EXPECT_TRUE(matchesGolden(kGolden, QStringLiteral("user-whats-new-de-DE.txt"),
                              promptbuilder::whatsNewTranslationUserPrompt(
                                  QStringLiteral("en-US"), QStringLiteral("de-DE"),
                                  QStringLiteral("  • Trail Mode\n• Faster maps\n"), *atlas)));
    // The sparse case: one short line, an app that adds no blocks, and a target code without an
    // English name.
    EXPECT_TRUE(matchesGolden(kGolden, QStringLiteral("user-whats-new-bare.txt"),
                              promptbuilder::whatsNewTranslationUserPrompt(QStringLiteral("en-US"),
                                                                           QStringLiteral("xx-YY"),
                                                                           QStringLiteral("Fixes."), *bare)));
}

TEST_F(PromptGoldenTest, KeywordGlossPrompts)
{
    EXPECT_TRUE(matchesGolden(kGolden, QStringLiteral("system-keyword-gloss.txt"), systemprompts::keywordGloss()));
    // Five terms go in and three come out. " karte\n" is trimmed to "karte", the second "wandern"
    // is a repeat, and the two spaces trim to nothing and are dropped. "Karte" stays beside
    // "karte" because the comparison respects case, and first appearance sets the order.
    const QStringList terms = promptbuilder::distinctGlossTerms(
        {QStringLiteral("wandern"), QStringLiteral(" karte\n"), QStringLiteral("wandern"), QStringLiteral("  "),
         QStringLiteral("Karte")});
    EXPECT_EQ(terms, (QStringList{QStringLiteral("wandern"), QStringLiteral("karte"), QStringLiteral("Karte")}));
    EXPECT_TRUE(matchesGolden(kGolden, QStringLiteral("user-keyword-gloss-de.txt"),
                              promptbuilder::keywordGlossUserPrompt(terms, QStringLiteral("de"))));
}

// What the model is given to translate of a text in which nothing reads, and of such a brief: nothing. The prompt
// is the one of a source without those texts and an app without a brief.
TEST_F(PromptGoldenTest, ABlankTextOrBriefIsNotGivenToTheModel)
{
    const Localization& english = *bare->localization(QStringLiteral("en-US"));
    // Both reference prompts have to be built before the loop, while bare still has no brief;
    // inside the loop its brief is overwritten on every pass.
    const QString plain = promptbuilder::localizationUserPrompt(QStringLiteral("en-US"), QStringLiteral("de-DE"),
                                                                sourceDraft(english).dictionary(), *bare);
    // Clearing the two texts outright gives the prompt that blank versions of them must reproduce.
    ListingDraft emptied = sourceDraft(english);
    emptied.subtitle.clear();
    emptied.keywords.clear();
    const QString withoutTexts = promptbuilder::localizationUserPrompt(QStringLiteral("en-US"), QStringLiteral("de-DE"),
                                                                       emptied.dictionary(), *bare);
    for (const testsupport::BlankText& blank : testsupport::blankTexts()) {
        SCOPED_TRACE(blank.name);
        // A brief made of the blank text twice over must count as no brief too. It stays set for
        // the checks below, so the second comparison covers a blank brief and blank listing texts
        // together.
        bare->setAppBrief(blank.text + blank.text);
        EXPECT_EQ(promptbuilder::localizationUserPrompt(QStringLiteral("en-US"), QStringLiteral("de-DE"),
                                                        sourceDraft(english).dictionary(), *bare),
                  plain);
        ListingDraft blankTexts = sourceDraft(english);
        blankTexts.subtitle = blank.text;
        blankTexts.keywords = testsupport::blankKeywordList();
        EXPECT_EQ(promptbuilder::localizationUserPrompt(QStringLiteral("en-US"), QStringLiteral("de-DE"),
                                                        blankTexts.dictionary(), *bare),
                  withoutTexts);
        // The draft's dictionary is checked directly here, without a prompt: a blank short
        // description has to read as empty under its key.
        const PlayListingDraft play{QStringLiteral("Atlas"), blank.text, QStringLiteral("Maps."), QString()};
        EXPECT_EQ(play.dictionary().value(QStringLiteral("shortDescription")), QString());
    }
}

TEST_F(PromptGoldenTest, ListingLocalizationPrompts)
{
    const ListingDraft english = sourceDraft(*atlas->localization(QStringLiteral("en-US")));
    EXPECT_TRUE(
        matchesGolden(kGolden, QStringLiteral("system-localization.txt"), systemprompts::listingLocalization()));
    EXPECT_TRUE(matchesGolden(kGolden, QStringLiteral("user-localization-de-DE.txt"),
                              promptbuilder::localizationUserPrompt(QStringLiteral("en-US"), QStringLiteral("de-DE"),
                                                                    english.dictionary(), *atlas)));
    // Without brief, research and glossary; a code with no English name stands for its own name.
    EXPECT_TRUE(matchesGolden(kGolden, QStringLiteral("user-localization-bare.txt"),
                              promptbuilder::localizationUserPrompt(
                                  QStringLiteral("en-US"), QStringLiteral("xx-YY"),
                                  sourceDraft(*bare->localization(QStringLiteral("en-US"))).dictionary(), *bare)));

    // The description holds a line break and double quotes, so the file also pins how the builder
    // writes those characters.
    const PlayListingDraft play{QStringLiteral("Atlas Notes"), QStringLiteral("Trail notes and maps, offline"),
                                QStringLiteral("Keep notes on the trail.\n\"Pins\" included."),
                                QStringLiteral("https://youtu.be/atlas")};
    EXPECT_TRUE(matchesGolden(kGolden, QStringLiteral("system-play-localization.txt"),
                              systemprompts::playListingLocalization()));
    EXPECT_TRUE(matchesGolden(kGolden, QStringLiteral("user-play-localization-de-DE.txt"),
                              promptbuilder::playLocalizationUserPrompt(QStringLiteral("en-US"),
                                                                        QStringLiteral("de-DE"), play.dictionary(),
                                                                        *atlas)));
}

} // namespace
