/*
 * Checks how AIService turns model replies into title and field variants, whole listing drafts,
 * translated release notes and English keyword glosses. Each test scripts the fake's reply, runs
 * one operation to its end, then compares the returned value, the request that was sent and the
 * phases passed through. Variants are the results that get stored here, as suggestions, while a
 * listing draft leaves the app's records as they were. Since `phases` and the captured chats grow
 * over a whole test, checks after several calls look at the last entry, the full list or a list
 * cleared beforehand.
 */
#include "ai/core/FieldPrompts.h"
#include "ai/core/SystemPrompts.h"
#include "ai/core/AIOperationFixture.h"
#include "model/records/AISuggestion.h"

#include <QJsonArray>

namespace {

using namespace aitest;

using AIServiceDraftingTest = AIOperationTest;

TEST_F(AIServiceDraftingTest, VariantsAreStoredAsSuggestionsOfOneGeneration)
{
    // The reply mixes the list styles a model may use: a number with quotes, a dash, and a bullet
    // followed by "2)". All of these are stripped, and the blank line and the lone bullet give no
    // variant, which leaves exactly three.
    fake.answerChatsContaining(QStringLiteral("Generate 3 title variants in German (Germany)."),
                               ChatAnswer(QStringLiteral("1. \"Atlas Wanderbuch\"\n"
                                                         "- Atlas: Notizen und Karten für jede Wanderung\n\n"
                                                         "• 2) Wandern offline\n•")));
    const QList<AIVariant> variants = run(service->generateVariants(
        AIField::title, locale(QStringLiteral("de-DE")), atlas, 3, QStringLiteral("openai/gpt-5"), std::nullopt));

    ASSERT_EQ(variants.size(), 3);
    EXPECT_EQ(variants[0].text, QStringLiteral("Atlas Wanderbuch"));
    // The first 30 characters end with the space after "für", so the cut falls there and leaves
    // 29; "jede" would have needed 34.
    EXPECT_EQ(variants[1].text, QStringLiteral("Atlas: Notizen und Karten für"));  // cut at a word within 30
    EXPECT_EQ(variants[2].text, QStringLiteral("Wandern offline"));
    EXPECT_EQ(variants[0].tokens, 46);
    // One reply yields all three variants, so its token count sits on the first alone; repeating
    // it would make a sum over the variants count the same call three times.
    EXPECT_EQ(variants[1].tokens, std::nullopt);

    const fake::CapturedChat chat = fake.chats().front();
    // The hash is rebuilt from the captured messages and the model name, so it matches only if the
    // service hashed exactly what it sent. All three stored rows must carry it, which ties them to
    // one generation.
    const QString hash = AIService::promptHash(chat.system(), chat.user(), QStringLiteral("openai/gpt-5"));
    EXPECT_EQ(chat.system(), promptbuilder::systemPrompt(AIField::title, std::nullopt));
    EXPECT_EQ(chat.body.value(QStringLiteral("max_tokens")).toInt(), 240);
    EXPECT_EQ(chat.body.value(QStringLiteral("temperature")).toDouble(), 0.8);
    EXPECT_FALSE(chat.body.contains(QStringLiteral("response_format")));

    // The rows are fetched after reopen(), so the checks rest on what was saved and not on objects
    // left over from the call.
    reopen();
    const QList<AISuggestion*> stored = ctx().fetch<AISuggestion>();
    ASSERT_EQ(stored.size(), 3);
    for (const AISuggestion* suggestion : stored) {
        EXPECT_EQ(suggestion->promptHash(), hash);
        EXPECT_EQ(suggestion->fieldRaw(), QStringLiteral("title"));
        EXPECT_EQ(suggestion->locale(), QStringLiteral("de-DE"));
        EXPECT_EQ(suggestion->model(), QStringLiteral("openai/gpt-5"));
        EXPECT_EQ(suggestion->appAscId(), QStringLiteral("atlas-1"));
        EXPECT_FALSE(suggestion->accepted());
    }
    EXPECT_EQ(phases, (QStringList{QStringLiteral("running: Generating title for de-DE"), QStringLiteral("done")}));
}

// How a reply is split depends on the field: keywords form a single comma list, promotional text
// goes line by line, and description and what's new are cut at ---VARIANT--- marks.
TEST_F(AIServiceDraftingTest, VariantRepliesAreSplitByField)
{
    struct Case {
        AIField field;
        int count;
        QString reply;
        QStringList variants;
        int maxTokens;
    };
    // In the keywords case "Wandern" repeats "wandern" in another case, so the first spelling
    // stays and the entries are joined without spaces. In the description case the empty block
    // between the two marks is dropped and " Zweite " is trimmed. Text without a mark is one
    // variant. Three descriptions ask for 4200 tokens and one what's new for 1400, the same 1400
    // for each variant.
    const Case cases[] = {
        {AIField::keywords, 1, QStringLiteral("wandern, karte, Wandern ,notizen\n\n"), {QStringLiteral("wandern,karte,notizen")}, 200},
        {AIField::promoText, 2, QStringLiteral("\"Jetzt mit Wandermodus\"\n•\n3. Karten offline"),
         {QStringLiteral("Jetzt mit Wandermodus"), QStringLiteral("Karten offline")}, 200},
        {AIField::description, 3, QStringLiteral("Erste\n---VARIANT---\n\n---VARIANT---\n Zweite \n"),
         {QStringLiteral("Erste"), QStringLiteral("Zweite")}, 4200},
        {AIField::whatsNew, 1, QStringLiteral("  Nur eine, ohne Marke.\n"), {QStringLiteral("Nur eine, ohne Marke.")}, 1400},
    };
    for (const Case& c : cases) {
        fake.setDefaultChatAnswer(ChatAnswer(c.reply));
        const QList<AIVariant> variants = run(service->generateVariants(
            c.field, locale(QStringLiteral("de-DE")), atlas, c.count, QStringLiteral("m"), std::nullopt));
        QStringList texts;
        for (const AIVariant& v : variants)
            texts << v.text;
        EXPECT_EQ(texts, c.variants) << aifield::rawValue(c.field).toStdString();
        EXPECT_EQ(fake.chats().last().body.value(QStringLiteral("max_tokens")).toInt(), c.maxTokens);
    }
}

TEST_F(AIServiceDraftingTest, AFailedVariantCallStoresNothing)
{
    // The key is read when a call is made, so clearing it here, after the service was built, is
    // enough to make the call fail.
    key.reset();
    const QList<AIVariant> variants = run(service->generateVariants(
        AIField::subtitle, locale(QStringLiteral("en-US")), atlas, 2, QStringLiteral("m"), QStringLiteral("Mine.")));
    EXPECT_TRUE(variants.isEmpty());
    EXPECT_EQ(ctx().fetch<AISuggestion>().size(), 0);
    EXPECT_EQ(phases.last(), QStringLiteral("error: OpenRouter API key missing. Add it in Settings."));
}

TEST_F(AIServiceDraftingTest, AWholeListingDraftIsFittedAndWritesNothing)
{
    const QString longTitle = QStringLiteral("Atlas Notizen: Wandern, Karten und mehr");
    // The prose before the object must not spoil the parse, and the fields the reply leaves out
    // come back as empty text instead of failing the draft.
    fake.setDefaultChatAnswer(ChatAnswer(QStringLiteral("Sure:\n") + json({{"title", longTitle},
                                                                          {"keywords", "a, b ,a"},
                                                                          {"description", "Text"}})));
    const std::optional<ListingDraft> draft = run(service->draftListing(
        atlas, QStringLiteral("de-DE"), QStringLiteral("Mention trails."), QStringLiteral("m")));
    ASSERT_TRUE(draft);
    // "Karten" ends exactly at character 30, yet it goes too: the cut falls back to the last space
    // within the first 30 characters, at 24, which leaves "Wandern," and then loses the comma.
    EXPECT_EQ(draft->title, QStringLiteral("Atlas Notizen: Wandern"));  // cut at the last word, then its comma
    EXPECT_EQ(draft->keywords, QStringLiteral("a,b"));
    EXPECT_EQ(draft->whatsNew, QString());
    // The draft is handed back for the caller to apply; the stored locale keeps its old title.
    EXPECT_EQ(locale(QStringLiteral("de-DE"))->title(), QStringLiteral("Atlas Notizen"));
    const fake::CapturedChat chat = fake.chats().front();
    EXPECT_EQ(chat.system(), systemprompts::fullListing());
    EXPECT_EQ(chat.body.value(QStringLiteral("max_tokens")).toInt(), 3500);
    EXPECT_EQ(chat.body.value(QStringLiteral("temperature")).toDouble(), 0.6);
    EXPECT_TRUE(chat.body.contains(QStringLiteral("response_format")));

    // With no object anywhere in the reply there is no draft, and the run ends in an error phase
    // instead of "done".
    fake.setDefaultChatAnswer(ChatAnswer(QStringLiteral("I cannot do that.")));
    EXPECT_EQ(run(service->draftListing(atlas, QStringLiteral("de-DE"), {}, QStringLiteral("m"))), std::nullopt);
    EXPECT_EQ(phases, (QStringList{QStringLiteral("running: Drafting full listing for de-DE"), QStringLiteral("done"),
                                   QStringLiteral("running: Drafting full listing for de-DE"),
                                   QStringLiteral("error: Model returned non-JSON content. Try again or switch model.")}));

    // An object with no text in any field (missing, of another kind, or nothing but invisible characters) is no
    // draft either, and says why.
    for (const QString& reply : {json({{"title", 1}, {"subtitle", QJsonArray{"x"}}, {"keywords", true},
                                       {"description", QJsonObject{}}, {"promoText", 2.5}, {"whatsNew", QJsonValue::Null}}),
                                 json({{"name", "Atlas"}}),
                                 json({{"title", QStringLiteral("\u200B")}, {"subtitle", QStringLiteral(" \u2060")},
                                       {"keywords", QStringLiteral("\uFEFF, ,\u200B")}, {"description", QStringLiteral("\u200B")},
                                       {"promoText", QStringLiteral("\u200E\n")}, {"whatsNew", QStringLiteral("\t\u00AD")}})}) {
        fake.setDefaultChatAnswer(ChatAnswer(reply));
        EXPECT_EQ(run(service->draftListing(atlas, QStringLiteral("de-DE"), {}, QStringLiteral("m"))), std::nullopt);
        // These replies do parse as objects, so the message differs from the non-JSON one and
        // names the empty fields as the cause.
        EXPECT_EQ(phases.last(), QStringLiteral("error: The model's reply could not be read: none of its six listing "
                                                "fields holds a text. Try again or switch model."));
    }
    EXPECT_EQ(locale(QStringLiteral("de-DE"))->title(), QStringLiteral("Atlas Notizen"));
}

TEST_F(AIServiceDraftingTest, ReleaseNotesStopAtTheFirstFailureAndKeepWhatCameBefore)
{
    // The lead-in sentence and the code fence are removed, while the bullet stays because it
    // belongs to the notes.
    answerFor(QStringLiteral("de-DE"), ChatAnswer(QStringLiteral("Here's the translation:\n\n```\n• Wandermodus\n```")));
    answerFor(QStringLiteral("fr-FR"), fake::Reply::text(502, "bad gateway"));
    const QMap<QString, QString> notes = run(service->translateWhatsNew(
        QStringLiteral("en-US"), QStringLiteral("• Trail Mode"),
        {QStringLiteral("de-DE"), QStringLiteral("fr-FR"), QStringLiteral("ja")}, atlas, QStringLiteral("m")));
    EXPECT_EQ(notes, (QMap<QString, QString>{{QStringLiteral("de-DE"), QStringLiteral("• Wandermodus")}}));
    // Locales are asked one after another in list order, so the failure at fr-FR means ja is never
    // requested: two chats for three targets. The German text is still returned, and the error
    // names the locale that failed.
    EXPECT_EQ(fake.chats().size(), 2);
    EXPECT_EQ(fake.chats().front().body.value(QStringLiteral("max_tokens")).toInt(), 1500);
    EXPECT_EQ(fake.chats().front().body.value(QStringLiteral("temperature")).toDouble(), 0.4);
    EXPECT_EQ(phases, (QStringList{QStringLiteral("running: Translating What's New → de-DE"),
                                   QStringLiteral("running: Translating What's New → fr-FR"),
                                   QStringLiteral("error: fr-FR: HTTP 502: bad gateway")}));
}

// A gloss is trimmed and lower-cased, and a blank one is left out without harming the rest.
TEST_F(AIServiceDraftingTest, GlossesAreLowerCasedUnderTheModelsOwnKeys)
{
    fake.setDefaultChatAnswer(ChatAnswer(
        QStringLiteral("```json\n") + json({{"translations", QJsonObject{{"Sperrbildschirm", " Lock Screen Widgets "},
                                                                          {"karte", "   "},
                                                                          {"WANDERN", "hiking"}}}})
        + QStringLiteral("\n```")));
    const QMap<QString, QString> glosses = run(service->translateKeywordsToEnglish(
        {QStringLiteral("Sperrbildschirm"), QStringLiteral("karte"), QStringLiteral(" wandern")}, QStringLiteral("de"),
        QStringLiteral("m")));
    // The keys keep the reply's spelling: " wandern" was sent but the entry is "WANDERN", so an
    // exact lookup by the requested term would miss it.
    EXPECT_EQ(glosses, (QMap<QString, QString>{{QStringLiteral("Sperrbildschirm"), QStringLiteral("lock screen widgets")},
                                               {QStringLiteral("WANDERN"), QStringLiteral("hiking")}}));
    const fake::CapturedChat chat = fake.chats().front();
    EXPECT_EQ(chat.body.value(QStringLiteral("max_tokens")).toInt(), 800);
    EXPECT_EQ(chat.body.value(QStringLiteral("temperature")).toDouble(), 0.2);
    EXPECT_EQ(phases.first(), QStringLiteral("running: Translating 3 keywords from DE to English"));

    // 25 terms ask for 1000 tokens; one term is one keyword.
    QStringList many;
    for (int i = 0; i < 25; ++i)
        many << QStringLiteral("term %1").arg(i);
    // Three terms asked for 800 tokens and 25 ask for 1000, so the limit grows with the number of
    // terms but not in proportion to it.
    run(service->translateKeywordsToEnglish(many, QStringLiteral("us"), QStringLiteral("m")));
    EXPECT_EQ(fake.chats().last().body.value(QStringLiteral("max_tokens")).toInt(), 1000);
    // Clearing the list makes first() the start of the next call. "karte" and "karte " are equal
    // once trimmed, so they count as one keyword and the text uses the singular.
    phases.clear();
    run(service->translateKeywordsToEnglish({QStringLiteral("karte"), QStringLiteral("karte ")}, QStringLiteral("de"),
                                            QStringLiteral("m")));
    EXPECT_EQ(phases.first(), QStringLiteral("running: Translating 1 keyword from DE to English"));
}

// Unlike a blank gloss, which is just skipped, a number or null among the values discards the
// entire reply, even the valid "map" beside it. A missing "translations" object and plain text end
// the same way.
TEST_F(AIServiceDraftingTest, AGlossReplyWithANonTextValueIsRefusedWhole)
{
    for (const QString& reply : {json({{"translations", QJsonObject{{"karte", "map"}, {"wandern", 3}}}}),
                                 json({{"translations", QJsonObject{{"karte", QJsonValue::Null}}}}),
                                 json({{"glosses", QJsonObject{{"karte", "map"}}}}), QStringLiteral("map")}) {
        fake.setDefaultChatAnswer(ChatAnswer(reply));
        EXPECT_TRUE(run(service->translateKeywordsToEnglish({QStringLiteral("karte")}, QStringLiteral("de"),
                                                            QStringLiteral("m")))
                        .isEmpty());
        EXPECT_EQ(phases.last(), QStringLiteral("error: Model returned non-JSON content. Try again or switch model."));
    }
    // Nothing to translate: no call and no phase.
    phases.clear();
    EXPECT_TRUE(run(service->translateKeywordsToEnglish({QStringLiteral(" \n")}, QStringLiteral("de"),
                                                        QStringLiteral("m")))
                    .isEmpty());
    EXPECT_TRUE(phases.isEmpty());
    // One chat for each of the four bad replies; the blank term added none.
    EXPECT_EQ(fake.chats().size(), 4);
}

} // namespace
