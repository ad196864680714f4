/*
 * Checks the service that asks a model about screenshots and for headlines, from prompt text
 * through the HTTP request to the parsed reply. The prompt builders and parseHeadlines are tested
 * as plain functions, the prompts mostly against golden files. The three service calls run against
 * a fake server, which records the requests and returns prepared answers. Each change of phase is
 * noted as text, so a test can compare the whole sequence with the result and the request body.
 * Records come from a store set up anew for each test.
 */
#include "ai/core/PreviewAIService.h"
#include "model/records/AppRecord.h"
#include "model/records/Localization.h"
#include "support/FakeOpenRouter.h"
#include "support/Golden.h"
#include "support/StoreFixture.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>

namespace {

using fake::ChatAnswer;
using fake::FakeOpenRouter;
using testsupport::matchesGolden;
using testsupport::run;

const QString kPreviewGolden = QStringLiteral(QUORVIX_GOLDEN_DIR);

// Flattens the variant into one string so that whole sequences of phases compare as string lists.
// Running and Error carry their text along; what is neither of these nor Done is reported as idle.
QString describe(const PreviewAIService::Phase& phase)
{
    if (const auto* r = std::get_if<PreviewAIService::Running>(&phase))
        return QStringLiteral("running: ") + r->task;
    if (const auto* e = std::get_if<PreviewAIService::Error>(&phase))
        return QStringLiteral("error: ") + e->text;
    return std::holds_alternative<PreviewAIService::Done>(phase) ? QStringLiteral("done") : QStringLiteral("idle");
}

// Holds an app with two localizations that differ on purpose: the English one has title, subtitle,
// promo text and description, the German one has a title and nothing else. This lets the prompt
// tests cover both filled and empty fields. phases collects what the service signals, and tests
// that make several calls clear it between them.
class PreviewAIServiceTest : public testsupport::StoreTest {
protected:
    void SetUp() override
    {
        // The base class comes first because the records below are inserted through ctx().
        StoreTest::SetUp();
        qputenv("QUORVIX_OPENROUTER_ORIGIN", fake.origin().toUtf8());
        app = ctx().insert(std::make_unique<AppRecord>(QStringLiteral("app-1"), QStringLiteral("com.example.cart"),
                                                       QStringLiteral("Cart Pal"), QStringLiteral("en-US"),
                                                       std::nullopt, std::nullopt, Storefront::appStore, std::nullopt,
                                                       QDateTime::currentDateTimeUtc()));
        // The quotation marks in the subtitle put quoting inside a prompt under test as well.
        english = addLocale(QStringLiteral("en-US"), QStringLiteral("Cart Pal"), QStringLiteral("Shop \"smarter\""),
                            QStringLiteral("Now with scanning"), QStringLiteral("Track every price."));
        german = addLocale(QStringLiteral("de-DE"), QStringLiteral("Einkaufshelfer"), QString(), QString(), QString());
        ctx().save();
        // The key is read through the fixture, so a test can remove or restore it after the
        // service has been built.
        service = std::make_shared<PreviewAIService>(OpenRouterClient(&network, [this] { return key; }));
        // Connected after construction, so phases starts empty and the initial idle phase is not
        // in it. The service is also the context object, which ends the connection when it is
        // destroyed.
        QObject::connect(service.get(), &PreviewAIService::phaseChanged, service.get(),
                         [this] { phases << describe(service->phase()); });
    }
    void TearDown() override
    {
        // The service goes first, while the app and localizations it was given still exist; the
        // base class is taken down last.
        service.reset();
        qunsetenv("QUORVIX_OPENROUTER_ORIGIN");
        StoreTest::TearDown();
    }

    // Takes the promo text before the description, while the record's constructor wants the
    // description first, so the two change places in the call. The app must already be inserted,
    // because the new record is linked to it here.
    Localization* addLocale(const QString& code, const QString& title, const QString& subtitle, const QString& promo,
                            const QString& description)
    {
        auto* loc = ctx().insert(std::make_unique<Localization>(code, title, subtitle, QString(), description, promo,
                                                                QString(), std::nullopt, std::nullopt,
                                                                QDateTime::currentDateTimeUtc()));
        loc->setApp(app);
        return loc;
    }

    // Builds a well-formed reply with entries numbered from 1: a count of 2 gives Caption1 with
    // "Sub 1" and Caption2 with "Sub 2". The numbers let a test see which entry ended up in which
    // place.
    static QString panelsJson(int count, const QString& prefix = QStringLiteral("Caption"))
    {
        QJsonArray panels;
        for (int i = 1; i <= count; ++i) {
            panels.append(QJsonObject{{QStringLiteral("headline"), prefix + QString::number(i)},
                                      {QStringLiteral("subheadline"), QStringLiteral("Sub %1").arg(i)}});
        }
        return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("panels"), panels}}).toJson());
    }

    FakeOpenRouter fake;
    QNetworkAccessManager network;
    std::optional<QString> key = QStringLiteral("sk-or-v1-test");
    AppRecord* app = nullptr;
    Localization* english = nullptr;
    Localization* german = nullptr;
    std::shared_ptr<PreviewAIService> service;
    QStringList phases;
};

TEST_F(PreviewAIServiceTest, SystemPromptsAreTheGoldenTexts)
{
    // The headline and translation prompts contain the number of panels, so their golden files
    // hold for the counts 3 and 5 and no others.
    EXPECT_TRUE(matchesGolden(kPreviewGolden, QStringLiteral("system-screenshot-describe.txt"),
                              previewprompts::describeSystemPrompt()));
    EXPECT_TRUE(matchesGolden(kPreviewGolden, QStringLiteral("system-screenshot-headlines-3.txt"),
                              previewprompts::headlineSystemPrompt(3)));
    EXPECT_TRUE(matchesGolden(kPreviewGolden, QStringLiteral("system-screenshot-translation-5.txt"),
                              previewprompts::translationSystemPrompt(5)));
    // The runs of three spaces are part of the texts the model was tuned against.
    EXPECT_TRUE(previewprompts::headlineSystemPrompt(3).contains(QStringLiteral("natural   (\"Scan")));
    EXPECT_TRUE(previewprompts::translationSystemPrompt(5).contains(QStringLiteral("paraphrase   the headline")));
}

TEST_F(PreviewAIServiceTest, UserPromptsAreTheGoldenTexts)
{
    // The same descriptions go in twice, once with a localization and once with a null one, which
    // is allowed and gives the bare form of the prompt.
    const QStringList descriptions{QStringLiteral("A shopping list with prices."), QStringLiteral("Screen 2")};
    EXPECT_TRUE(matchesGolden(kPreviewGolden, QStringLiteral("user-screenshot-headlines-localized.txt"),
                              previewprompts::headlineUserPrompt(*app, QStringLiteral("en-US"), english, descriptions)));
    EXPECT_TRUE(matchesGolden(kPreviewGolden, QStringLiteral("user-screenshot-headlines-bare.txt"),
                              previewprompts::headlineUserPrompt(*app, QStringLiteral("fr-FR"), nullptr, descriptions)));
    // The first caption has quotation marks and no subheadline, the second has both lines, so one
    // golden file fixes both shapes.
    const QList<HeadlineResult> captions{{QStringLiteral("Scan \"Any\" Tag"), QString()},
                                         {QStringLiteral("Track Totals"), QStringLiteral("Live sum")}};
    EXPECT_TRUE(matchesGolden(kPreviewGolden, QStringLiteral("user-screenshot-translation-localized.txt"),
                              previewprompts::translationUserPrompt(*app, QStringLiteral("en-US"),
                                                                    QStringLiteral("de-DE"), captions)));
    // The app has no localization for ja, so the prompt has no target texts to quote.
    EXPECT_TRUE(matchesGolden(kPreviewGolden, QStringLiteral("user-screenshot-translation-bare.txt"),
                              previewprompts::translationUserPrompt(*app, QStringLiteral("en-US"),
                                                                    QStringLiteral("ja"), captions)));
}

TEST_F(PreviewAIServiceTest, BrandLinesOnlyForFieldsThatHoldText)
{
    // The German record holds a title alone, so that line has to appear while the other three
    // labels are left out, not printed with an empty value.
    const QString bare = previewprompts::headlineUserPrompt(*app, QStringLiteral("de-DE"), german, {QStringLiteral("x")});
    EXPECT_TRUE(bare.contains(QStringLiteral("\nCurrent title: Einkaufshelfer\n")));
    for (const char* absent : {"Current subtitle: ", "Current promo: ", "Description excerpt: "})
        EXPECT_FALSE(bare.contains(QString::fromLatin1(absent))) << absent;
    german->setTitle(QString());
    EXPECT_FALSE(previewprompts::headlineUserPrompt(*app, QStringLiteral("de-DE"), german, {QStringLiteral("x")})
                     .contains(QStringLiteral("Current title: ")));
    // The title and subtitle of a target come from the first localization with exactly its code.
    EXPECT_FALSE(previewprompts::translationUserPrompt(*app, QStringLiteral("en-US"), QStringLiteral("de"), {{}})
                     .contains(QStringLiteral("Target locale's app")));
}

TEST_F(PreviewAIServiceTest, DescriptionExcerptKeepsSixHundredWholeGraphemes)
{
    // 1,000 characters of which each is a letter and a combining accent: a cut by code unit would split one.
    QString description;
    // Each round adds one visible character made of two UTF-16 units, so the text has 1,000
    // characters and 2,000 units.
    for (int i = 0; i < 1000; ++i)
        description += QStringLiteral("e\u0301");
    english->setAppDescription(description);
    const QString prompt = previewprompts::headlineUserPrompt(*app, QStringLiteral("en-US"), english, {});
    // 21 is the length of the label "Description excerpt: ". The excerpt is then read up to the
    // next line feed, which works because the description has none of its own.
    const qsizetype start = prompt.indexOf(QStringLiteral("Description excerpt: ")) + 21;
    const QString excerpt = prompt.mid(start, prompt.indexOf(u'\n', start) - start);
    // 600 characters of two units each are 1,200 units. A limit counted in units would give 600
    // units, just half of that.
    EXPECT_EQ(excerpt, description.left(1200));
}

TEST_F(PreviewAIServiceTest, ParsesHeadlineReplies)
{
    // count is the number of panels asked for. It limits how many entries are taken and does not
    // demand that many.
    struct Case {
        const char* name;
        QString reply;
        qsizetype count;
        QList<HeadlineResult> expected;
    };
    const QString one = QStringLiteral(R"({"panels":[{"headline":"A","subheadline":"a"}]})");
    // Position ties a caption to its panel. That is why one string among the entries empties the
    // whole result: leaving out just "B" would move C to the second panel. For the same reason an
    // empty entry still counts as a caption with two empty texts. With three entries and a count
    // of 2, A and B are kept; with one entry and a count of 4, the result has one.
    const QList<Case> cases{
        {"prose around the object", QStringLiteral("Sure! Here:\n") + one + QStringLiteral("\nEnjoy."), 1, {{"A", "a"}}},
        {"reversed braces read whole", QStringLiteral(R"(} "panels" {)"), 3, {}},
        {"no braces, not JSON", QStringLiteral("no captions today"), 3, {}},
        {"a string among the panels",
         QStringLiteral(R"({"panels":[{"headline":"A"},"B",{"headline":"C"}]})"), 3, {}},
        {"panels not an array", QStringLiteral(R"({"panels":{"headline":"A"}})"), 1, {}},
        {"surplus entries dropped",
         QStringLiteral(R"({"panels":[{"headline":"A"},{"headline":"B"},{"headline":"C"}]})"), 2,
         {{"A", ""}, {"B", ""}}},
        {"missing entries not made up", one, 4, {{"A", "a"}}},
        {"numeric headline is empty", QStringLiteral(R"({"panels":[{"headline":7,"subheadline":"s"}]})"), 1,
         {{"", "s"}}},
        {"texts trimmed", QStringLiteral("{\"panels\":[{\"headline\":\"  Scan It\\n\",\"subheadline\":\"\\t x \"}]}"),
         1, {{"Scan It", "x"}}},
        {"empty entry still counts", QStringLiteral(R"({"panels":[{}, {"other":1}]})"), 2, {{"", ""}, {"", ""}}},
        {"top level an array", QStringLiteral(R"([{"headline":"A"}])"), 1, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PreviewAIService::parseHeadlines(c.reply, c.count), c.expected) << c.name;
}

TEST_F(PreviewAIServiceTest, DescribeSendsTheImageAsADataUrl)
{
    fake.setDefaultChatAnswer(ChatAnswer(QStringLiteral("\n\n  A cart screen with a total.  \n")));
    // The length is given because the data contains a zero byte, at which a plain C string would
    // end. The 19 covers the 18 bytes written here and the literal's own closing zero.
    const QByteArray image("\x89PNG\r\n\x1a\n-pixels-\x00\xff", 19);
    const auto text = run(service->describeScreenshot(image, QStringLiteral("image/png"), app,
                                                      QString::fromLatin1(PreviewAIService::kDescribeModel)));
    EXPECT_EQ(text, QStringLiteral("A cart screen with a total."));
    // The signals must come in this order, and just once each.
    EXPECT_EQ(phases, (QStringList{QStringLiteral("running: Analyzing screenshot"), QStringLiteral("done")}));

    ASSERT_EQ(fake.chats().size(), 1);
    const QJsonObject body = fake.chats().front().body;
    EXPECT_EQ(body.value("model").toString(), QStringLiteral("google/gemini-2.5-flash"));
    EXPECT_EQ(body.value("max_tokens").toInt(), 250);
    EXPECT_EQ(body.value("temperature").toDouble(), 0.3);
    // A description is free prose, so this request does not ask for a JSON answer as the headline
    // requests do.
    EXPECT_FALSE(body.contains("response_format"));
    const QJsonArray messages = body.value("messages").toArray();
    EXPECT_EQ(messages[0].toObject().value("content").toString(), previewprompts::describeSystemPrompt());
    // The user message is a list of parts here, first the question and then the image, in place of
    // a single text.
    const QJsonArray parts = messages[1].toObject().value("content").toArray();
    EXPECT_EQ(parts[0].toObject().value("text").toString(),
              QStringLiteral("App: Cart Pal (com.example.cart). What is on this screen?"));
    const QString url = parts[1].toObject().value("image_url").toObject().value("url").toString();
    const QString prefix = QStringLiteral("data:image/png;base64,");
    ASSERT_TRUE(url.startsWith(prefix));
    // Decoding the URL and comparing bytes shows that the zero byte and the 0xFF passed through
    // unchanged.
    EXPECT_EQ(QByteArray::fromBase64(url.mid(prefix.size()).toLatin1()), image);
}

TEST_F(PreviewAIServiceTest, BatchRequestsAskForRoomForEveryPanel)
{
    // The answer has six panels whatever was asked, so the smaller batches below also show that
    // surplus entries are cut off.
    fake.setDefaultChatAnswer(ChatAnswer(panelsJson(6)));
    struct Case {
        int panels;
        int maxTokens;
        const char* running;
    };
    // The token limit fits 80 per panel with a floor of 400: five panels come to exactly 400, and
    // six are the first to rise above it, to 480. The first case also checks the singular "panel".
    for (const Case& c : {Case{1, 400, "running: Writing headlines for 1 panel"},
                          Case{2, 400, "running: Writing headlines for 2 panels"},
                          Case{5, 400, "running: Writing headlines for 5 panels"},
                          Case{6, 480, "running: Writing headlines for 6 panels"}}) {
        phases.clear();
        QStringList descriptions;
        for (int i = 0; i < c.panels; ++i)
            descriptions << QStringLiteral("Screen %1").arg(i + 1);
        const auto results = run(service->writeHeadlines(descriptions, QStringLiteral("en-US"), app, english,
                                                         QStringLiteral("test/model"), 0.7));
        EXPECT_EQ(results.size(), c.panels);
        EXPECT_EQ(phases, (QStringList{QString::fromLatin1(c.running), QStringLiteral("done")}));
        // The fake keeps the requests of earlier rounds too, so the newest one is at the back.
        const QJsonObject body = fake.chats().back().body;
        EXPECT_EQ(body.value("max_tokens").toInt(), c.maxTokens) << c.panels;
        EXPECT_EQ(body.value("temperature").toDouble(), 0.7);
        EXPECT_EQ(body.value("model").toString(), QStringLiteral("test/model"));
        EXPECT_EQ(body.value("response_format").toObject().value("type").toString(), QStringLiteral("json_object"));
        EXPECT_EQ(fake.chats().back().system(), previewprompts::headlineSystemPrompt(c.panels));
    }

    phases.clear();
    // One caption goes in and six come back, so just the first is used.
    const auto translated = run(service->translateHeadlines({{QStringLiteral("A"), QString()}}, QStringLiteral("en-US"),
                                                            QStringLiteral("de-DE"), app, QStringLiteral("test/model"),
                                                            0.4));
    // The source has no subheadline: what the model wrote for it translates nothing.
    EXPECT_EQ(translated, (QList<HeadlineResult>{{QStringLiteral("Caption1"), QString()}}));
    EXPECT_EQ(phases, (QStringList{QStringLiteral("running: Translating panels → de-DE"), QStringLiteral("done")}));
    const QJsonObject body = fake.chats().back().body;
    // A single panel lies below the floor, so translation gets the same 400 tokens as a small
    // headline batch.
    EXPECT_EQ(body.value("max_tokens").toInt(), 400);
    EXPECT_EQ(body.value("temperature").toDouble(), 0.4);
    EXPECT_TRUE(body.contains("response_format"));
    // The user message must be exactly what the prompt builder returns for the same arguments,
    // which ties the golden files to what is really sent.
    EXPECT_EQ(fake.chats().back().user(),
              previewprompts::translationUserPrompt(*app, QStringLiteral("en-US"), QStringLiteral("de-DE"),
                                                    {{QStringLiteral("A"), QString()}}));
}

TEST_F(PreviewAIServiceTest, NoPanelsSendsNothingAndLeavesThePhase)
{
    // An empty batch returns before the phase changes. The empty phases list proves more than the
    // final idle state would, since it rules out a running phase in between.
    EXPECT_TRUE(run(service->writeHeadlines({}, QStringLiteral("en-US"), app, english, QStringLiteral("m"), 0.7)).isEmpty());
    EXPECT_TRUE(run(service->translateHeadlines({}, QStringLiteral("en-US"), QStringLiteral("de-DE"), app,
                                                QStringLiteral("m"), 0.4))
                    .isEmpty());
    EXPECT_TRUE(fake.chats().isEmpty());
    EXPECT_TRUE(phases.isEmpty());
    EXPECT_TRUE(std::holds_alternative<PreviewAIService::Idle>(service->phase()));
}

TEST_F(PreviewAIServiceTest, FailuresEndInTheErrorPhaseWithTheClientsText)
{
    key.reset();
    // The result is an optional without a value; the reason for the failure is found in the phase
    // alone.
    EXPECT_FALSE(run(service->describeScreenshot("\xff\xd8\xff", QStringLiteral("image/jpeg"), app, QStringLiteral("m"))));
    EXPECT_EQ(describe(service->phase()), QStringLiteral("error: OpenRouter API key missing. Add it in Settings."));

    key = QStringLiteral("sk-or-v1-test");
    // Scripted for the next request. The body is plain text, not a JSON error, and it is still
    // quoted after the status.
    fake.server().script(fake::Reply::text(500, "upstream down"));
    // An empty list is the failure value here, and the null localization is accepted.
    EXPECT_TRUE(run(service->writeHeadlines({QStringLiteral("a")}, QStringLiteral("en-US"), app, nullptr,
                                            QStringLiteral("m"), 0.7))
                    .isEmpty());
    EXPECT_EQ(describe(service->phase()), QStringLiteral("error: HTTP 500: upstream down"));

}

// A reply that cannot be read is a failure naming its cause; a readable one with fewer panels is left to the
// caller, which compares the count.
TEST_F(PreviewAIServiceTest, AnUnreadableReplyEndsInTheErrorPhaseWithItsCause)
{
    // Each case holds the raw reply and the phase expected from both batch calls.
    const struct {
        const char* name;
        QString reply;
        QString phase;
    } cases[] = {
        {"prose", QStringLiteral("I cannot help with that."),
         QStringLiteral("error: The model's reply could not be read: it is not JSON (illegal value at character 1). "
                        "Try again or switch model.")},
        {"empty", QStringLiteral("  "),
         QStringLiteral("error: The model's reply could not be read: the reply was empty. Try again or switch model.")},
        {"invisible", QStringLiteral("\u200B\n\uFEFF"),
         QStringLiteral("error: The model's reply could not be read: the reply was empty. Try again or switch model.")},
        {"no panels", QStringLiteral("{\"captions\": []}"),
         QStringLiteral("error: The model's reply could not be read: it has no \"panels\" list. Try again or switch "
                        "model.")},
        {"texts for panels", QStringLiteral("{\"panels\": [\"A\"]}"),
         QStringLiteral("error: The model's reply could not be read: its \"panels\" list holds items of another "
                        "kind. Try again or switch model.")},
        {"fewer panels", QStringLiteral("{\"panels\": []}"), QStringLiteral("done")},
    };
    // The reply is set as the default answer, so it serves both calls of the round. Translating
    // and writing have to end in the same phase for the same reply.
    for (const auto& c : cases) {
        fake.setDefaultChatAnswer(ChatAnswer(c.reply));
        // The result is empty in the last case too, where the phase is done, so an empty list
        // alone does not tell a failure from a short answer. A caller has to look at the phase as
        // well.
        EXPECT_TRUE(run(service->translateHeadlines({{QStringLiteral("A"), QString()}}, QStringLiteral("en-US"),
                                                    QStringLiteral("de-DE"), app, QStringLiteral("m"), 0.4))
                        .isEmpty()) << c.name;
        EXPECT_EQ(describe(service->phase()), c.phase) << c.name;
        EXPECT_TRUE(run(service->writeHeadlines({QStringLiteral("a")}, QStringLiteral("en-US"), app, nullptr,
                                                QStringLiteral("m"), 0.7))
                        .isEmpty()) << c.name;
        EXPECT_EQ(describe(service->phase()), c.phase) << c.name;
    }
}

} // namespace
