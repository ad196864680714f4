/*
 * Runs the AI service's translations of App Store and Google Play listings against a fake
 * OpenRouter with scripted answers. A test sets the answers first, runs one operation to its end,
 * then checks the result, the phases passed through and the requests the fake captured. Listing
 * runs return drafts and errors keyed by locale, while propagation writes one field into the app's
 * stored localizations and reports which codes it wrote or kept. Targets are asked one after
 * another, and one that fails does not discard the drafts of the others. The last phase sums up
 * the run.
 */
#include "ai/core/SystemPrompts.h"
#include "ai/core/AIOperationFixture.h"
#include "model/records/AppRecord.h"
#include "support/BlankTexts.h"

namespace {

using namespace aitest;

using AIServiceLocalizationTest = AIOperationTest;

const QString kModel = QStringLiteral("openai/gpt-5");

// The order is title, subtitle, keywords, description, promo text, what's new. All six are filled,
// because a field blank in the source comes back blank in every answer; a test that needs a blank
// one overwrites it.
ListingDraft englishDraft()
{
    return {QStringLiteral("Atlas Notes"), QStringLiteral("Trail notes, offline"),
            QStringLiteral("hiking,trail"), QStringLiteral("Keep notes."),
            QStringLiteral("New: trail mode."), QStringLiteral("Bug fixes.")};
}

TEST_F(AIServiceLocalizationTest, FiveTargetsWithTwoFailingEndWithTheSummary)
{
    // Expected back at its full 5000 characters, so a cut applied to descriptions would show here.
    const QString description(5000, u'x');
    // Leaves out the subtitle and other keys. A missing key gives an empty field and does not fail
    // the locale.
    answerFor(QStringLiteral("fr-FR"), ChatAnswer(json({{"title", "Atlas Notes"}, {"whatsNew", "Corrections."}})));
    // The JSON object stands between two lines of prose, and the parser has to find it there.
    answerFor(QStringLiteral("es-ES"),
              ChatAnswer(QStringLiteral("Aquí está:\n") + json({{"title", "Atlas: notas de senderismo y mapas sin conexión"},
                                                                  {"description", description}})
                         + QStringLiteral("\n¡Listo!")));
    // A number where text belongs costs only that field: the title is still good, so the locale
    // counts as a success.
    answerFor(QStringLiteral("it-IT"), ChatAnswer(json({{"title", "Atlas"}, {"keywords", 42}})));
    // Contains no JSON object at all, so the locale fails although the HTTP call succeeded.
    answerFor(QStringLiteral("ja"), ChatAnswer(QStringLiteral("申し訳ありません")));
    answerFor(QStringLiteral("ko"), fake::Reply::text(500, "overloaded"));

    QStringList started;
    const QStringList targets{QStringLiteral("fr-FR"), QStringLiteral("es-ES"), QStringLiteral("it-IT"),
                              QStringLiteral("ja"), QStringLiteral("ko")};
    const LocalizationResult<ListingDraft> result
        = run(service->localizeListing(englishDraft(), QStringLiteral("en-US"), targets, atlas, kModel, 0.5,
                                       [&](const QString& code) { started << code; }));

    // The callback fires for each target in the order given, including those that go on to fail.
    EXPECT_EQ(started, targets);
    // The keys come out sorted, so es-ES precedes fr-FR although it was asked second.
    EXPECT_EQ(result.drafts.keys(), (QStringList{QStringLiteral("es-ES"), QStringLiteral("fr-FR"), QStringLiteral("it-IT")}));
    EXPECT_EQ(result.errors, (QMap<QString, QString>{{QStringLiteral("ja"), QStringLiteral("Model returned non-JSON content")},
                                                     {QStringLiteral("ko"), QStringLiteral("HTTP 500: overloaded")}}));
    // The answer's title has 47 characters. The cut falls back to the end of a whole word, which
    // leaves 28 and no fragment of "mapas".
    EXPECT_EQ(result.drafts[QStringLiteral("es-ES")].title, QStringLiteral("Atlas: notas de senderismo y"));
    EXPECT_EQ(result.drafts[QStringLiteral("es-ES")].description, description);
    EXPECT_EQ(result.drafts[QStringLiteral("fr-FR")].subtitle, QString());  // never the source's text
    EXPECT_EQ(result.drafts[QStringLiteral("it-IT")].keywords, QString());
    // Some targets succeeded, so the phase gives a count: ja and ko out of five.
    EXPECT_EQ(phases.last(), QStringLiteral("error: 2 of 5 locales failed"));
    EXPECT_EQ(phases.first(), QStringLiteral("running: Localizing to fr-FR"));

    // One request for each target, so the HTTP 500 for ko was not tried again.
    ASSERT_EQ(fake.chats().size(), 5);
    const fake::CapturedChat chat = fake.chats().front();
    EXPECT_EQ(chat.system(), systemprompts::listingLocalization());
    EXPECT_EQ(chat.model, kModel);
    EXPECT_EQ(chat.body.value(QStringLiteral("max_tokens")).toInt(), 3500);
    EXPECT_EQ(chat.body.value(QStringLiteral("temperature")).toDouble(), 0.5);
    EXPECT_TRUE(chat.body.contains(QStringLiteral("response_format")));
}

TEST_F(AIServiceLocalizationTest, NoTargetsAskNothingAndNoSuccessNamesOneFailure)
{
    QStringList started;
    const auto empty = run(service->localizeListing(englishDraft(), QStringLiteral("en-US"), {}, atlas, kModel, 0.5,
                                                    [&](const QString& code) { started << code; }));
    // Nothing to do is a success: an empty result and the Done phase, with no callback and no
    // request.
    EXPECT_EQ(empty, LocalizationResult<ListingDraft>());
    EXPECT_TRUE(started.isEmpty());
    EXPECT_EQ(service->phase(), AIService::Phase(AIService::Done{}));
    EXPECT_TRUE(fake.requests().isEmpty());

    // With the key gone every target fails, which gives a run without a single success.
    key.reset();
    const auto failed = run(service->localizeListing(englishDraft(), QStringLiteral("en-US"),
                                                     {QStringLiteral("fr-FR"), QStringLiteral("de-DE")}, atlas, kModel,
                                                     0.5));
    EXPECT_EQ(failed.errors.size(), 2);
    // When nothing succeeded, the phase carries one locale's own message instead of a count. It
    // names de-DE although fr-FR was asked first, in line with the sorted order of the error map.
    EXPECT_EQ(phases.last(), QStringLiteral("error: de-DE: OpenRouter API key missing. Add it in Settings."));
}

TEST_F(AIServiceLocalizationTest, AKeyRemovedWhileARunWaitsFailsTheTargetsAfterIt)
{
    fake.answerChats([this](const fake::CapturedChat& chat) -> std::optional<fake::Reply> {
        // Runs while the first request is being answered, so fr-FR was sent with a key and ja
        // finds none.
        key.reset();
        return FakeOpenRouter::chatReply(ChatAnswer(json({{"title", "Atlas"}})), chat.model);
    });
    const auto result = run(service->localizeListing(englishDraft(), QStringLiteral("en-US"),
                                                     {QStringLiteral("fr-FR"), QStringLiteral("ja")}, atlas, kModel,
                                                     0.5));
    EXPECT_EQ(result.drafts.keys(), QStringList{QStringLiteral("fr-FR")});
    EXPECT_EQ(result.errors.value(QStringLiteral("ja")), QStringLiteral("OpenRouter API key missing. Add it in Settings."));
    // The missing key is noticed before anything is sent, so ja never reaches the server. This
    // also shows that the key is read again for each target.
    EXPECT_EQ(fake.chats().size(), 1);
}

TEST_F(AIServiceLocalizationTest, AnAppDeletedWhileARunWaitsIsAskedNothingMore)
{
    fake.answerChats([this](const fake::CapturedChat& chat) -> std::optional<fake::Reply> {
        // The app goes away while the answer for fr-FR is still on its way.
        ctx().remove(atlas);
        return FakeOpenRouter::chatReply(ChatAnswer(json({{"title", "Atlas"}})), chat.model);
    });
    const auto result = run(service->localizeListing(englishDraft(), QStringLiteral("en-US"),
                                                     {QStringLiteral("fr-FR"), QStringLiteral("de-DE"),
                                                      QStringLiteral("ja")},
                                                     atlas, kModel, 0.5));
    EXPECT_EQ(fake.chats().size(), 1);
    // The answer already under way is still returned as a draft. The two targets after it fail
    // without a request.
    EXPECT_EQ(result.drafts.keys(), QStringList{QStringLiteral("fr-FR")});
    EXPECT_EQ(result.errors.value(QStringLiteral("ja")), QStringLiteral("This app no longer exists."));
    EXPECT_EQ(phases.last(), QStringLiteral("error: 2 of 3 locales failed"));
}

TEST_F(AIServiceLocalizationTest, PropagatingWritesOnlyThatFieldAndNeverAnEmptyAnswer)
{
    // Offers a title as well, which must be ignored because only the subtitle is propagated.
    answerFor(QStringLiteral("ja"), ChatAnswer(json({{"title", "別のタイトル"}, {"subtitle", "ハイキングメモ"}})));
    answerFor(QStringLiteral("de-DE"), ChatAnswer(json({{"title", "Neuer Titel"}, {"subtitle", ""}})));
    answerFor(QStringLiteral("fr-FR"), ChatAnswer(json({{"subtitle", "Notes de rando"}})));
    Localization* german = locale(QStringLiteral("de-DE"));
    // Kept for comparison at the end: a target that is not written must not get a new change time
    // either.
    const QDateTime germanStamp = german->updatedAt();

    const QStringList written = run(service->propagateField(
        AIField::subtitle, QStringLiteral("en-US"),
        {QStringLiteral("ja"), QStringLiteral("de-DE"), QStringLiteral("fr-FR")}, atlas, kModel, 0.5)).written;

    EXPECT_EQ(written, QStringList{QStringLiteral("ja")});  // fr-FR is no locale of the app
    // Everything below is fetched again from the reopened store, so the checks see what was saved
    // and not the objects the run worked on.
    reopen();
    atlas = ctx().fetchFirst<AppRecord>(field("ascId") == QStringLiteral("atlas-1"));
    const Localization* japanese = atlas->localization(QStringLiteral("ja"));
    EXPECT_EQ(japanese->subtitle(), QStringLiteral("ハイキングメモ"));
    EXPECT_EQ(japanese->title(), QString());
    german = atlas->localization(QStringLiteral("de-DE"));
    EXPECT_EQ(german->subtitle(), QStringLiteral("Wandernotizen offline"));
    EXPECT_EQ(german->title(), QStringLiteral("Atlas Notizen"));
    EXPECT_EQ(german->updatedAt(), germanStamp);
    // The one failure is de-DE with its empty subtitle. fr-FR got a usable text but has no record
    // to hold it, so it is missing from the written codes without counting as failed.
    EXPECT_EQ(phases.last(), QStringLiteral("error: 1 of 3 locales failed"));

    // An unknown source sends nothing.
    EXPECT_TRUE(run(service->propagateField(AIField::title, QStringLiteral("pt-BR"), {QStringLiteral("ja")}, atlas,
                                            kModel, 0.5))
                    .written.isEmpty());
    // The three requests are those of the first run; the call with pt-BR as its source added none.
    EXPECT_EQ(fake.chats().size(), 3);
}

// An answer of nothing but white space and invisible format characters is no answer either.
TEST_F(AIServiceLocalizationTest, AnAnswerOfInvisibleCharactersIsNoAnswer)
{
    answerFor(QStringLiteral("de-DE"), ChatAnswer(json({{"subtitle", QStringLiteral("\u200B\u2060 ")}})));
    EXPECT_TRUE(run(service->propagateField(AIField::subtitle, QStringLiteral("en-US"), {QStringLiteral("de-DE")},
                                            atlas, kModel, 0.5))
                    .written.isEmpty());
    EXPECT_EQ(locale(QStringLiteral("de-DE"))->subtitle(), QStringLiteral("Wandernotizen offline"));
    // The only target failed, so the phase gives its code and message rather than a count.
    EXPECT_EQ(phases.last(), QStringLiteral("error: de-DE: Model returned no text for subtitle"));
}

// A source text in which nothing reads translates into nothing: nothing is asked, and the targets keep their texts.
TEST_F(AIServiceLocalizationTest, ABlankSourceFieldIsNeverPropagated)
{
    answerFor(QStringLiteral("de-DE"), ChatAnswer(json({{"promoText", ""}, {"keywords", "\u180E"}})));
    Localization* german = locale(QStringLiteral("de-DE"));
    german->setPromoText(QStringLiteral("Alt"));
    german->setKeywords(QStringLiteral("wandern"));
    Localization* japanese = locale(QStringLiteral("ja"));
    for (const testsupport::BlankText& blank : testsupport::blankTexts()) {
        SCOPED_TRACE(blank.name);
        japanese->setPromoText(blank.text);
        // The commas make this string more than white space, so the list has to be judged by its
        // terms: one in which no term reads counts as blank.
        japanese->setKeywords(blank.text + u',' + testsupport::blankKeywordList());
        for (const AIField field : {AIField::promoText, AIField::keywords}) {
            const AIService::Propagated propagated = run(service->propagateField(
                field, QStringLiteral("ja"), {QStringLiteral("de-DE")}, atlas, kModel, 0.5));
            // Equal to a default value, so the target is reported neither as written nor as kept.
            EXPECT_EQ(propagated, AIService::Propagated{});
        }
    }
    EXPECT_EQ(german->promoText(), QStringLiteral("Alt"));
    EXPECT_EQ(german->keywords(), QStringLiteral("wandern"));
    EXPECT_TRUE(fake.requests().isEmpty());
}

// Whatever a model writes for a text the source leaves blank, it did not translate it: every answer has that text
// blank, on either store.
TEST_F(AIServiceLocalizationTest, ATextTheSourceLeavesBlankIsBlankInEveryAnswer)
{
    // One answer serves both stores. It holds the keys of either listing, and each parser picks
    // out its own.
    answerFor(QStringLiteral("de-DE"), ChatAnswer(json({{"title", "Atlas Notizen"}, {"subtitle", "Erfunden"},
                                                        {"keywords", "erfunden"}, {"promoText", "Neu"},
                                                        {"shortDescription", "Karten"},
                                                        {"fullDescription", "Erfunden"}})));
    for (const testsupport::BlankText& blank : testsupport::blankTexts()) {
        SCOPED_TRACE(blank.name);
        ListingDraft source = englishDraft();
        source.subtitle = blank.text;
        source.keywords = testsupport::blankKeywordList();
        const auto result = run(service->localizeListing(source, QStringLiteral("en-US"), {QStringLiteral("de-DE")},
                                                         atlas, kModel, 0.5));
        // value() gives an empty draft if the locale failed, so the title check below also proves
        // that there was an answer.
        const ListingDraft german = result.drafts.value(QStringLiteral("de-DE"));
        EXPECT_EQ(german.title, QStringLiteral("Atlas Notizen"));
        EXPECT_EQ(german.promoText, QStringLiteral("Neu"));
        EXPECT_EQ(german.subtitle, QString());
        EXPECT_EQ(german.keywords, QString());

        // Here the blank text is the full description, while the short one stays filled to show
        // that its translation still gets through.
        const PlayListingDraft play{QStringLiteral("Atlas"), QStringLiteral("Maps"), blank.text, QString()};
        const auto playResult = run(service->localizePlayListing(play, QStringLiteral("en-US"),
                                                                 {QStringLiteral("de-DE")}, atlas, kModel, 0.5));
        const PlayListingDraft playGerman = playResult.drafts.value(QStringLiteral("de-DE"));
        EXPECT_EQ(playGerman.shortDescription, QStringLiteral("Karten"));
        EXPECT_EQ(playGerman.fullDescription, QString());
    }
}

// The German subtitle changes while Japanese is still being asked: German keeps it, Japanese is written.
TEST_F(AIServiceLocalizationTest, ATargetWhoseFieldChangedDuringTheRunKeepsIt)
{
    answerFor(QStringLiteral("de-DE"), ChatAnswer(json({{"subtitle", "Wandern offline"}})));
    answerFor(QStringLiteral("ja"), ChatAnswer(json({{"subtitle", "ハイキングメモ"}})));
    Localization* german = locale(QStringLiteral("de-DE"));
    // Called as each target starts. By the time ja starts, German has been answered but not yet
    // written, so this edit falls between the answer and the write.
    const auto typeIntoGerman = [&](const QString& code) {
        if (code == QStringLiteral("ja"))
            german->setSubtitle(QStringLiteral("Meine Notizen"));
    };

    const AIService::Propagated propagated
        = run(service->propagateField(AIField::subtitle, QStringLiteral("en-US"),
                                      {QStringLiteral("de-DE"), QStringLiteral("ja")}, atlas, kModel, 0.5,
                                      typeIntoGerman));

    EXPECT_EQ(propagated.written, QStringList{QStringLiteral("ja")});
    // A target changed during the run is listed apart from the written ones. It is not a failure,
    // so the run still ends as done.
    EXPECT_EQ(propagated.kept, QStringList{QStringLiteral("de-DE")});
    EXPECT_EQ(german->subtitle(), QStringLiteral("Meine Notizen"));
    EXPECT_EQ(locale(QStringLiteral("ja"))->subtitle(), QStringLiteral("ハイキングメモ"));
    EXPECT_EQ(phases.last(), QStringLiteral("done"));
}

TEST_F(AIServiceLocalizationTest, GooglePlayDraftsAreCutByCharactersAndKeepTheVideo)
{
    // The boot is one character but two UTF-16 units, so this is 31 characters in 62 units. The
    // cut to 30 must leave 60 units; counting units would leave only 15 boots.
    const QString boots = QString(QStringLiteral("🥾")).repeated(31);
    // Each e with its combining accent is one visible character made of two code points. 95 of
    // them are cut to 80, which is 160 units, and no accent is parted from its letter.
    const QString combining = QStringLiteral("e\u0301").repeated(95);
    // The full description keeps its outer spaces, but a video link of white space alone counts as
    // missing, and the source's link takes its place.
    answerFor(QStringLiteral("de-DE"), ChatAnswer(json({{"title", boots}, {"shortDescription", combining},
                                                        {"fullDescription", " Volltext "}, {"videoUrl", " \n"}})));
    // The title is exactly at the limit of 30 and must stay whole. The numeric short description
    // becomes empty, and the link loses the white space around it.
    answerFor(QStringLiteral("fr-FR"), ChatAnswer(json({{"title", QString(30, u'a')}, {"shortDescription", 7},
                                                        {"videoUrl", "  https://youtu.be/fr \n"}})));
    // Has both braces but in the wrong order, so searching for a first and a last brace does not
    // yield an object.
    answerFor(QStringLiteral("ja"), ChatAnswer(QStringLiteral("} not json {")));
    const PlayListingDraft source{QStringLiteral("Atlas"), QStringLiteral("Maps"), QStringLiteral("Offline maps"),
                                  QStringLiteral("https://youtu.be/atlas")};

    const auto result = run(service->localizePlayListing(
        source, QStringLiteral("en-US"), {QStringLiteral("de-DE"), QStringLiteral("fr-FR"), QStringLiteral("ja")},
        atlas, kModel, 0.5));

    const PlayListingDraft german = result.drafts.value(QStringLiteral("de-DE"));
    EXPECT_EQ(german.title, QString(QStringLiteral("🥾")).repeated(30));
    EXPECT_EQ(german.shortDescription, QStringLiteral("e\u0301").repeated(80));
    EXPECT_EQ(german.fullDescription, QStringLiteral(" Volltext "));
    EXPECT_EQ(german.videoUrl, source.videoUrl);
    const PlayListingDraft french = result.drafts.value(QStringLiteral("fr-FR"));
    EXPECT_EQ(french.title, QString(30, u'a'));
    EXPECT_EQ(french.shortDescription, QString());
    EXPECT_EQ(french.videoUrl, QStringLiteral("https://youtu.be/fr"));
    EXPECT_EQ(result.errors, (QMap<QString, QString>{{QStringLiteral("ja"), QStringLiteral("Model returned non-JSON content")}}));
    EXPECT_EQ(phases.last(), QStringLiteral("error: 1 of 3 locales failed"));
    EXPECT_EQ(fake.chats().front().system(), systemprompts::playListingLocalization());
    EXPECT_EQ(fake.chats().front().body.value(QStringLiteral("max_tokens")).toInt(), 3500);
}

} // namespace
