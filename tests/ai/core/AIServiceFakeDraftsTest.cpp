// The loopback OpenRouter that fake_services runs for trying the program by hand: every prompt kind the AI
// service sends gets an answer its own parser accepts, in the language of the locale asked for.
#include "ai/core/AIOperationFixture.h"
#include "support/FakeModelDrafts.h"

#include <QSet>

#include <algorithm>

namespace {

using namespace aitest;

// No test here scripts an answer of its own. Each one relies on the answers installed in SetUp, so
// an operation whose prompt the fake cannot place ends in an error phase or an empty result.
class AIServiceFakeDraftsTest : public AIOperationTest {
protected:
    void SetUp() override
    {
        AIOperationTest::SetUp();
        // No default answer: a prompt the fake does not know fails with the fake's own 500.
        fake::answerEveryPromptKind(fake);
    }
    // Looks only at the last phase and prints the whole sequence when it differs. At least one
    // phase must have been recorded, since last() may not be called on an empty list.
    void expectDone() const { EXPECT_EQ(phases.last(), QStringLiteral("done")) << phases.join(u'\n').toStdString(); }
};

bool hasKana(const QString& text)
{
    // U+3040 to U+30FF spans the Hiragana and Katakana blocks. Kanji lie outside it, so a text of
    // kanji alone gives false, as does an empty one.
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() >= 0x3040 && c.unicode() <= 0x30FF; });
}

void expectWithinBudget(AIField field, const QString& text)
{
    // Checked apart from the limit, because an empty text would pass any upper bound.
    EXPECT_FALSE(text.isEmpty()) << aifield::rawValue(field).toStdString();
    // A field without a limit is held only to being non-empty. The length compared is in UTF-16
    // units.
    if (const std::optional<int> limit = aifield::fitLimit(field)) {
        EXPECT_LE(text.size(), *limit) << aifield::rawValue(field).toStdString() << ": " << text.toStdString();
    }
}

TEST_F(AIServiceFakeDraftsTest, EveryFieldsVariantsAreReadAsDistinctTextsWithinTheirBudget)
{
    for (AIField field : aifield::allCases()) {
        for (const QString& code : {QStringLiteral("de-DE"), QStringLiteral("ja")}) {
            // The failures below do not name the locale themselves, so the trace adds field and
            // code to each.
            SCOPED_TRACE(aifield::rawValue(field).toStdString() + " " + code.toStdString());
            const QList<AIVariant> variants
                = run(service->generateVariants(field, locale(code), atlas, 3, QStringLiteral("m"), std::nullopt));
            // Stops the test at a wrong count, because the check for distinct texts below assumes
            // three.
            ASSERT_EQ(variants.size(), 3);
            // Repeats collapse in the set: answers a, a and b would leave 2 and fail the count.
            QSet<QString> distinct;
            for (const AIVariant& variant : variants) {
                expectWithinBudget(field, variant.text);
                distinct.insert(variant.text);
            }
            EXPECT_EQ(distinct.size(), 3);
            expectDone();
        }
    }
    // A prompt of the settings' own still asks for variants in the same words.
    const QList<AIVariant> overridden = run(service->generateVariants(
        AIField::subtitle, locale(QStringLiteral("de-DE")), atlas, 2, QStringLiteral("m"), QStringLiteral("Be brief.")));
    EXPECT_EQ(overridden.size(), 2);
}

TEST_F(AIServiceFakeDraftsTest, ListingDraftsAndTranslationsFillEveryFieldInTheAskedLanguage)
{
    const std::optional<ListingDraft> german
        = run(service->draftListing(atlas, QStringLiteral("de-DE"), QStringLiteral("Mention trail mode."), QStringLiteral("m")));
    // Has to be an ASSERT, because the optional is dereferenced right after it.
    ASSERT_TRUE(german.has_value()) << phases.join(u'\n').toStdString();
    for (AIField field : aifield::allCases())
        expectWithinBudget(field, german->text(field));
    EXPECT_TRUE(german->description.contains(QStringLiteral("Atlas Notes")));

    const ListingDraft source = ListingDraft::of(*locale(QStringLiteral("en-US")));
    const LocalizationResult<ListingDraft> localized
        = run(service->localizeListing(source, QStringLiteral("en-US"), {QStringLiteral("de-DE"), QStringLiteral("ja")},
                                       atlas, QStringLiteral("m"), AIService::kTranslationTemperature));
    ASSERT_EQ(localized.drafts.size(), 2) << localized.errors.value(QStringLiteral("ja")).toStdString();
    expectDone();
    for (const ListingDraft& draft : localized.drafts) {
        for (AIField field : aifield::allCases())
            expectWithinBudget(field, draft.text(field));
    }
    // Kana proves the Japanese draft is Japanese. Its absence in the German one does not rule out
    // untouched English, so the German subtitle is also compared with the source.
    EXPECT_TRUE(hasKana(localized.drafts.value(QStringLiteral("ja")).description));
    EXPECT_FALSE(hasKana(localized.drafts.value(QStringLiteral("de-DE")).description));
    EXPECT_NE(localized.drafts.value(QStringLiteral("de-DE")).subtitle, source.subtitle);

    const PlayListingDraft play{QStringLiteral("Atlas Notes"), QStringLiteral("Trail notes, offline"),
                                QStringLiteral("Keeps your trail notes offline."),
                                QStringLiteral("https://www.youtube.com/watch?v=atlas")};
    const LocalizationResult<PlayListingDraft> onPlay = run(service->localizePlayListing(
        play, QStringLiteral("en-US"), {QStringLiteral("ja")}, atlas, QStringLiteral("m"), 0.5));
    ASSERT_EQ(onPlay.drafts.size(), 1) << onPlay.errors.value(QStringLiteral("ja")).toStdString();
    const PlayListingDraft& japanese = onPlay.drafts.first();
    EXPECT_FALSE(japanese.title.isEmpty());
    EXPECT_TRUE(hasKana(japanese.shortDescription));
    // The limit is 80. Each kana is one UTF-16 unit, so size() counts characters for such a text.
    EXPECT_LE(japanese.shortDescription.size(), 80);
    EXPECT_TRUE(hasKana(japanese.fullDescription));
    // The link is not text to translate and has to come through as it was.
    EXPECT_EQ(japanese.videoUrl, play.videoUrl);

    // The call reports the codes it wrote, not the texts, so the promo text is read back from the
    // Japanese record.
    const QStringList written = run(service->propagateField(AIField::promoText, QStringLiteral("en-US"),
                                                            {QStringLiteral("ja")}, atlas, QStringLiteral("m"), 0.5))
                                    .written;
    EXPECT_EQ(written, QStringList{QStringLiteral("ja")});
    EXPECT_TRUE(hasKana(locale(QStringLiteral("ja"))->promoText()));
}

TEST_F(AIServiceFakeDraftsTest, ReleaseNotesAndKeywordMeaningsAreTranslated)
{
    const QMap<QString, QString> notes = run(service->translateWhatsNew(
        QStringLiteral("en-US"), QStringLiteral("• Trail mode\n• Bug fixes"), {QStringLiteral("de-DE"), QStringLiteral("ja")},
        atlas, QStringLiteral("m")));
    expectDone();
    ASSERT_EQ(notes.size(), 2);
    // The source is a bulleted list, and the translation has to start with the same bullet and
    // space.
    EXPECT_TRUE(notes.value(QStringLiteral("de-DE")).startsWith(QStringLiteral("• ")));
    EXPECT_TRUE(hasKana(notes.value(QStringLiteral("ja"))));

    // The third term is Japanese although the language passed is German, so a term in another
    // script must still get its meaning.
    const QStringList terms{QStringLiteral("Notizen"), QStringLiteral("wandern"), QStringLiteral("リマインダー")};
    const QMap<QString, QString> glosses
        = run(service->translateKeywordsToEnglish(terms, QStringLiteral("de"), QStringLiteral("m")));
    expectDone();
    // QMap returns its keys sorted, not in the order asked. N (U+004E) comes before w (U+0077),
    // and both come before リ (U+30EA), so here the two orders agree.
    EXPECT_EQ(glosses.keys(), (QStringList{QStringLiteral("Notizen"), QStringLiteral("wandern"), QStringLiteral("リマインダー")}));
    EXPECT_EQ(glosses.value(QStringLiteral("Notizen")), QStringLiteral("notes"));
    EXPECT_EQ(glosses.value(QStringLiteral("リマインダー")), QStringLiteral("reminder"));
}

} // namespace
