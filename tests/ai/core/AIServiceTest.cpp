/*
 * Tests what the AI service does around its operations: saving variants as suggestions, accepting
 * one, applying a draft, sending a single chat and choosing the model. Each test starts from a
 * saved store with one app and one German localization, and the service talks to a local fake
 * server. Most tests of the writing methods reopen the store before checking, so they see what
 * reached the disk. The chat tests compare the reply with the service's phase and with the
 * requests the fake received.
 */
#include "ai/core/AIService.h"
#include "clients/openrouter/OpenRouterError.h"
#include "model/records/AISuggestion.h"
#include "model/records/AppRecord.h"
#include "model/records/AppSettings.h"
#include "model/records/Localization.h"
#include "support/FakeOpenRouter.h"
#include "support/StoreFixture.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QNetworkAccessManager>
#include <QSignalSpy>

namespace {

using fake::ChatAnswer;
using fake::FakeOpenRouter;
using testsupport::run;

class AIServiceTest : public testsupport::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        // Set before the client is built, so the requests go to the fake whether the client reads
        // the origin when built or when it sends.
        qputenv("QUORVIX_OPENROUTER_ORIGIN", fake.origin().toUtf8());
        app = ctx().insert(std::make_unique<AppRecord>(QStringLiteral("app-1"), QStringLiteral("com.example.notes"),
                                                       QStringLiteral("Notes"), QStringLiteral("en-US"), std::nullopt,
                                                       std::nullopt, Storefront::appStore, std::nullopt,
                                                       QDateTime::currentDateTimeUtc()));
        // The context takes ownership and hands back a plain pointer. Each text differs from the
        // ones the tests write, so an unwanted write shows.
        locale = ctx().insert(std::make_unique<Localization>(QStringLiteral("de-DE"), QStringLiteral("Notizen"),
                                                             QStringLiteral("Listen"), QStringLiteral("notiz"),
                                                             QStringLiteral("Beschreibung"), QStringLiteral("Neu"),
                                                             QStringLiteral("Fehler behoben"), std::nullopt,
                                                             std::nullopt, stamp));
        locale->setApp(app);
        // Saved here so that a test starts without pending changes.
        ctx().save();
        // The key is looked up through the fixture, not copied, so a test can remove or restore it
        // while the same service lives on.
        service = std::make_shared<AIService>(OpenRouterClient(&network, [this] { return key; }), ctx());
    }
    void TearDown() override
    {
        // The service was given the store's context and a pointer to the network manager, so it
        // goes before the base class takes the store down.
        service.reset();
        // The environment belongs to the whole process, so the variable would otherwise reach the
        // tests that run later.
        qunsetenv("QUORVIX_OPENROUTER_ORIGIN");
        StoreTest::TearDown();
    }

    // Variants share one prompt hash unless a test passes another, as several answers to the same
    // prompt would.
    AIVariant variant(AIField field, const QString& text, const QString& hash = QStringLiteral("0123456789abcdef"))
    {
        AIVariant v;
        v.text = text;
        v.field = field;
        v.locale = QStringLiteral("de-DE");
        v.model = QStringLiteral("anthropic/claude-sonnet-4.5");
        v.promptHash = hash;
        return v;
    }

    // Lies years back, so updatedAt() being later proves a write without waiting for the clock to
    // move.
    const QDateTime stamp = QDateTime(QDate(2024, 1, 1), QTime(8, 0), Qt::UTC);
    FakeOpenRouter fake;
    QNetworkAccessManager network;
    std::optional<QString> key = QStringLiteral("sk-or-v1-test");
    AppRecord* app = nullptr;
    Localization* locale = nullptr;
    std::shared_ptr<AIService> service;
};

TEST_F(AIServiceTest, SavedVariantsAreUnacceptedSuggestionsOnDisk)
{
    AIVariant first = variant(AIField::title, QStringLiteral("Notizen Pro"));
    first.tokens = 46;
    const AIVariant second = variant(AIField::promoText, QStringLiteral("Jetzt neu"), QStringLiteral("fedcba9876543210"));
    service->saveVariants({first, second}, QStringLiteral("app-1"));
    // Saving an empty list must add no record, which the count of two below confirms.
    service->saveVariants({}, std::nullopt);
    reopen();

    // Sorting by hash fixes the order: the one starting with 0 is the title, the one starting with
    // f the promo text.
    const QList<AISuggestion*> stored = ctx().fetch<AISuggestion>({}, {ascending("promptHash")});
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[0]->fieldRaw(), QStringLiteral("title"));
    EXPECT_EQ(stored[0]->text(), QStringLiteral("Notizen Pro"));
    EXPECT_EQ(stored[0]->locale(), QStringLiteral("de-DE"));
    EXPECT_EQ(stored[0]->model(), QStringLiteral("anthropic/claude-sonnet-4.5"));
    EXPECT_EQ(stored[0]->appAscId(), QStringLiteral("app-1"));
    EXPECT_FALSE(stored[0]->accepted());
    EXPECT_EQ(stored[1]->fieldRaw(), QStringLiteral("promoText"));
    EXPECT_EQ(stored[1]->promptHash(), QStringLiteral("fedcba9876543210"));
}

TEST_F(AIServiceTest, AcceptingWritesTheFieldAndMarksOnlyItsOwnSuggestion)
{
    // The two variants differ in their text alone, so field, locale, model and hash do not suffice
    // to find the accepted suggestion.
    const AIVariant chosen = variant(AIField::description, QStringLiteral("Neue Beschreibung"));
    const AIVariant other = variant(AIField::description, QStringLiteral("Andere Beschreibung"));
    service->saveVariants({chosen, other}, QStringLiteral("app-1"));
    QSignalSpy phase(service.get(), &AIService::phaseChanged);

    service->acceptVariant(chosen, *locale);
    // The localization is fetched anew after this, because the fixture's pointer was obtained
    // before the store was reopened.
    reopen();

    const Localization* saved = ctx().fetchFirst<Localization>();
    EXPECT_EQ(saved->appDescription(), QStringLiteral("Neue Beschreibung"));
    EXPECT_TRUE(saved->isAppDescriptionDirty());
    EXPECT_GT(saved->updatedAt(), stamp);
    // One comparison checks both directions: the chosen text must be marked and the other must
    // not.
    for (const AISuggestion* s : ctx().fetch<AISuggestion>())
        EXPECT_EQ(s->accepted(), s->text() == QStringLiteral("Neue Beschreibung")) << s->text().toStdString();
    // Accepting a variant is not a run, so listeners must see no phase change.
    EXPECT_EQ(phase.count(), 0);
}

TEST_F(AIServiceTest, AcceptingAVariantWhoseSuggestionIsGoneStillWritesTheField)
{
    const AIVariant chosen = variant(AIField::keywords, QStringLiteral("notiz,liste"));
    service->saveVariants({chosen, variant(AIField::keywords, QStringLiteral("other"))}, std::nullopt);
    // Removes just the chosen variant's suggestion. The one left has the same field and hash and
    // must not be marked in its place.
    for (AISuggestion* s : ctx().fetch<AISuggestion>(field("text") == QStringLiteral("notiz,liste")))
        ctx().remove(s);
    ctx().save();

    service->acceptVariant(chosen, *locale);
    EXPECT_EQ(locale->keywords(), QStringLiteral("notiz,liste"));
    const QList<AISuggestion*> left = ctx().fetch<AISuggestion>();
    ASSERT_EQ(left.size(), 1);
    EXPECT_FALSE(left[0]->accepted());
}

TEST_F(AIServiceTest, ADraftWritesOnlyTheChosenFieldsEvenWhenEmpty)
{
    // Each field holds something other than the stored text, so both a missing write and one too
    // many would show.
    const ListingDraft draft{QStringLiteral("Titel"), QString(), QStringLiteral("a,b"), QStringLiteral("Text"),
                             QStringLiteral("Promo"), QStringLiteral("Was neu ist")};
    service->applyDraft(draft, *locale, {AIField::title, AIField::subtitle, AIField::whatsNew});
    reopen();

    const Localization* saved = ctx().fetchFirst<Localization>();
    EXPECT_EQ(saved->title(), QStringLiteral("Titel"));
    // The field was chosen, so its empty text replaces "Listen". An empty draft field is not a
    // reason to skip it.
    EXPECT_EQ(saved->subtitle(), QString());
    EXPECT_EQ(saved->whatsNew(), QStringLiteral("Was neu ist"));
    EXPECT_EQ(saved->keywords(), QStringLiteral("notiz"));
    EXPECT_EQ(saved->appDescription(), QStringLiteral("Beschreibung"));
    EXPECT_EQ(saved->promoText(), QStringLiteral("Neu"));
    EXPECT_EQ(saved->baseline(ListingField::title), QStringLiteral("Notizen"));  // baselines are never touched
    EXPECT_GT(saved->updatedAt(), stamp);
}

TEST_F(AIServiceTest, AFailedSaveKeepsTheWritesForTheNextSave)
{
    // The trigger aborts every UPDATE of a localization, so the save inside applyDraft fails. As a
    // TEMP trigger it belongs to this database connection and is not stored in the file.
    exec(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE UPDATE ON Localization BEGIN SELECT RAISE(ABORT, 'no'); END"));
    ListingDraft draft;
    draft.title = QStringLiteral("Titel");
    service->applyDraft(draft, *locale, {AIField::title});
    EXPECT_EQ(locale->title(), QStringLiteral("Titel"));
    // The failure does not reach the caller as an exception. The new title stays in memory and the
    // context still counts it as unsaved.
    EXPECT_TRUE(ctx().hasChanges());

    exec(QStringLiteral("DROP TRIGGER refuse"));
    // Nothing is applied a second time: this save alone has to write the pending title.
    ctx().save();
    reopen();
    EXPECT_EQ(ctx().fetchFirst<Localization>()->title(), QStringLiteral("Titel"));
}

TEST_F(AIServiceTest, TheFrameSendsTheSystemThenTheUserMessage)
{
    fake.answerChatsContaining(QStringLiteral("three titles"), ChatAnswer{QStringLiteral("Notes\nLists\nPlans")});
    const AIService::ChatRequest request{QStringLiteral("openai/gpt-5"), QStringLiteral("You write titles."),
                                         QStringLiteral("Write three titles."), 240, false, 0.8};
    const std::optional<ChatCompletion> reply = run(service->completeOrFail(request));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->text, QStringLiteral("Notes\nLists\nPlans"));
    EXPECT_EQ(reply->model, QStringLiteral("openai/gpt-5"));

    ASSERT_EQ(fake.chats().size(), 1);
    const fake::CapturedChat chat = fake.chats().front();
    // The order matters as well as the content: the system message comes first, then the user's.
    EXPECT_EQ(chat.messages, (QList<QPair<QString, QString>>{{"system", "You write titles."}, {"user", "Write three titles."}}));
    EXPECT_EQ(chat.body.value(QStringLiteral("max_tokens")).toInt(), 240);
    EXPECT_EQ(service->phase(), AIService::Phase(AIService::Idle{}));  // the operation, not the call, ends the run
}

TEST_F(AIServiceTest, AFailedCallBecomesTheErrorPhaseNeverAnException)
{
    const AIService::ChatRequest request{QStringLiteral("m"), QStringLiteral("s"), QStringLiteral("u"), 10, true, 0.2};
    key.reset();
    // Starts from Running, so the Error phase below must come from the failed call.
    service->setPhase(AIService::Running{QStringLiteral("Writing titles\u2026")});
    EXPECT_EQ(run(service->completeOrFail(request)), std::nullopt);
    EXPECT_EQ(service->phase(),
              AIService::Phase(AIService::Error{QStringLiteral("OpenRouter API key missing. Add it in Settings.")}));

    // Takes effect without building a new service, because the client asks for the key again.
    key = QStringLiteral("sk-or-v1-test");
    // The message is taken out of the JSON body and put behind the status, giving "HTTP 429: Rate
    // limit exceeded".
    fake.server().script(fake::Reply::json(429, QByteArray(R"({"error":{"message":"Rate limit exceeded","code":429}})")));
    EXPECT_EQ(run(service->completeOrFail(request)), std::nullopt);
    EXPECT_EQ(service->phase(), AIService::Phase(AIService::Error{
                                    QStringLiteral("HTTP 429: Rate limit exceeded")}));
    // Two calls but one request: the call without a key sent nothing, and the 429 was not tried
    // again.
    EXPECT_EQ(fake.requests().size(), 1);

    // The throwing form hands the client's error over unchanged.
    fake.server().script(fake::Reply::dropped());
    EXPECT_THROW(run(service->complete(request)), OpenRouterError);
}

TEST_F(AIServiceTest, TheDefaultModelComesFromTheFirstSettingsRecord)
{
    // The store holds no settings record yet, so this is the built-in default. The next line ties
    // it to the default of a new record, so the two cannot drift apart.
    EXPECT_EQ(AIService::defaultModelId(ctx()), QStringLiteral("anthropic/claude-sonnet-4.5"));
    EXPECT_EQ(AppSettings().defaultOpenRouterModel(), QStringLiteral("anthropic/claude-sonnet-4.5"));
    auto settings = std::make_unique<AppSettings>();
    settings->setDefaultOpenRouterModel(QStringLiteral("openai/gpt-5"));
    ctx().insert(std::move(settings));
    EXPECT_EQ(AIService::defaultModelId(ctx()), QStringLiteral("openai/gpt-5"));
}

// A sheet's own field wins when it names anything; a settings record that names no model (the field was
// cleared) falls back to the built-in default instead of sending an empty model id.
TEST_F(AIServiceTest, TheModelOfARunIsTheSheetsElseTheSettingsElseTheBuiltInOne)
{
    // One record serves every row. Its model is set again in each round, so no row depends on the
    // one before.
    AppSettings* settings = ctx().insert(std::make_unique<AppSettings>());
    struct Case {
        const char* chosen;
        const char* settings;
        const char* used;
    };
    // Both sources are trimmed before use: " x/y" with a trailing tab gives x/y. White space alone
    // counts as naming nothing, so the choice passes on to the next source.
    const Case cases[] = {
        {"", "openai/gpt-5", "openai/gpt-5"},
        {" \t", "openai/gpt-5", "openai/gpt-5"},
        {"x/y", "openai/gpt-5", "x/y"},
        {" x/y\t", "openai/gpt-5", "x/y"},
        {"", "\topenai/gpt-5 ", "openai/gpt-5"},
        {"", "", "anthropic/claude-sonnet-4.5"},
        {"", "  ", "anthropic/claude-sonnet-4.5"},
        {"x/y", "", "x/y"},
    };
    for (const Case& c : cases) {
        settings->setDefaultOpenRouterModel(QString::fromUtf8(c.settings));
        EXPECT_EQ(AIService::effectiveModel(QString::fromUtf8(c.chosen), ctx()), QString::fromUtf8(c.used))
            << c.chosen << " / " << c.settings;
    }
}

} // namespace
