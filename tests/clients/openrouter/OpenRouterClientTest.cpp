/*
 * Tests chats, chats with images and the model list against a fake OpenRouter server: the requests
 * as sent, the replies as read and the errors thrown. The fixture directs the client to the server
 * through an environment variable and gives it a callback that reads a field, so a test changes
 * the key by assigning that field. Tests script one reply or set a default, run the asynchronous
 * call to its end and inspect the result and the recorded requests. The last test starts two chats
 * without waiting in between, to show that one client can have both open.
 */
#include "clients/openrouter/OpenRouterClient.h"
#include "clients/openrouter/OpenRouterError.h"
#include "clients/secrets/KeychainStore.h"
#include "support/BlankTexts.h"
#include "support/FakeOpenRouter.h"
#include "support/TempHome.h"
#include "support/Wait.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QNetworkAccessManager>

using namespace std::chrono_literals;

namespace {

using fake::ChatAnswer;
using fake::FakeOpenRouter;
using fake::Reply;
using testsupport::run;

const QString kModel = QStringLiteral("anthropic/claude-sonnet-4.5");

class OpenRouterClientTest : public testsupport::IsolatedTest {
protected:
    void SetUp() override
    {
        // The base set-up comes first and TearDown undoes the two in reverse. The client member
        // exists before either runs, so the tests depend on the origin being read after
        // construction.
        IsolatedTest::SetUp();
        qputenv("QUORVIX_OPENROUTER_ORIGIN", fake.origin().toUtf8());
    }
    void TearDown() override
    {
        qunsetenv("QUORVIX_OPENROUTER_ORIGIN");
        IsolatedTest::TearDown();
    }

    // Sends a fixed system message and one user message. The limit of 800 and the temperature of
    // 0.8 are the figures the request test looks for in the body, so they must change together.
    ChatCompletion chat(const QString& user = QStringLiteral("Hello"), bool jsonMode = false)
    {
        return run(client.chat(kModel, {{ChatRole::system, QStringLiteral("Be brief.")}, {ChatRole::user, user}}, 800,
                               jsonMode, 0.8));
    }

    // Hands back a copy of the error thrown. If the call succeeds, the test is already marked as
    // failed when the emptyResponse stand-by is returned, so a check for that kind cannot hide a
    // missing error.
    template <typename Call> OpenRouterError errorOf(Call call)
    {
        try {
            call();
        } catch (const OpenRouterError& e) {
            return e;
        }
        ADD_FAILURE() << "the call should have failed";
        return OpenRouterError::emptyResponse();
    }

    OpenRouterError chatError() { return errorOf([this] { chat(); }); }

    FakeOpenRouter fake;
    QNetworkAccessManager network;
    // Empty means that there is no key at all. Declared before the client, whose callback reads it
    // through this, so it is there for as long as the client is.
    std::optional<QString> key = QStringLiteral("sk-or-v1-test");
    OpenRouterClient client{&network, [this] { return key; }};
};

// The headers the client chooses, in the order they went out (the network adds its own around them).
QList<QByteArray> ourHeaders(const fake::RecordedRequest& request)
{
    // Names are matched in lower case but returned as they were sent, so callers check the
    // spelling as well as the order.
    static const QList<QByteArray> ours{"authorization", "content-type", "http-referer", "x-title"};
    QList<QByteArray> names;
    for (const auto& [name, value] : request.headers) {
        if (ours.contains(name.toLower()))
            names.append(name);
    }
    return names;
}

TEST_F(OpenRouterClientTest, AChatIsOnePostWithTheHeadersInOrderAndExactlyTheBodyKeys)
{
    // The default answer serves both chats, which differ only in JSON mode.
    fake.setDefaultChatAnswer(ChatAnswer{QStringLiteral("Hi!")});
    chat(QStringLiteral("Hello"), false);
    chat(QStringLiteral("Hello"), true);

    const QList<fake::RecordedRequest> requests = fake.requests();
    ASSERT_EQ(requests.size(), 2);
    for (const fake::RecordedRequest& request : requests) {
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.path, QStringLiteral("/api/v1/chat/completions"));
        EXPECT_EQ(ourHeaders(request),
                  (QList<QByteArray>{"Authorization", "Content-Type", "HTTP-Referer", "X-Title"}));
        EXPECT_EQ(request.header("Authorization"), "Bearer sk-or-v1-test");
        EXPECT_EQ(request.header("Content-Type"), "application/json");
        // Only its presence is pinned, not its value.
        EXPECT_FALSE(request.header("HTTP-Referer").isEmpty());
        EXPECT_EQ(request.header("X-Title"), "Quorvix");
        // An integer, never "800.0".
        EXPECT_TRUE(request.body.contains("\"max_tokens\":800,") || request.body.contains("\"max_tokens\":800}"))
            << request.body.constData();
    }

    const QJsonObject plain = requests[0].json().object();
    // QJsonObject returns its keys sorted, so this list is alphabetical and says nothing of the
    // order on the wire. The exact comparison also shows that response_format is left out, not
    // sent as null, when JSON mode is off.
    EXPECT_EQ(plain.keys(), (QStringList{"max_tokens", "messages", "model", "temperature"}));
    EXPECT_EQ(plain.value(QStringLiteral("model")).toString(), kModel);
    EXPECT_DOUBLE_EQ(plain.value(QStringLiteral("temperature")).toDouble(), 0.8);
    const QJsonArray messages{
        QJsonObject{{QStringLiteral("role"), QStringLiteral("system")}, {QStringLiteral("content"), QStringLiteral("Be brief.")}},
        QJsonObject{{QStringLiteral("role"), QStringLiteral("user")}, {QStringLiteral("content"), QStringLiteral("Hello")}},
    };
    EXPECT_EQ(plain.value(QStringLiteral("messages")).toArray(), messages);

    const QJsonObject json = requests[1].json().object();
    EXPECT_EQ(json.keys(), (QStringList{"max_tokens", "messages", "model", "response_format", "temperature"}));
    EXPECT_EQ(json.value(QStringLiteral("response_format")).toObject(),
              (QJsonObject{{QStringLiteral("type"), QStringLiteral("json_object")}}));
}

TEST_F(OpenRouterClientTest, TheModelListIsAGetWithoutContentType)
{
    // The catalogue gives prices as decimal text, and the model carries them as numbers:
    // "0.00000125" must be read as 0.00000125.
    fake.setCatalogue({{QStringLiteral("openai/gpt-5"), QStringLiteral("GPT-5"), 400000, QStringLiteral("0.00000125"),
                        QStringLiteral("0.00001")}});
    const QList<OpenRouterModel> models = run(client.listModels());

    ASSERT_EQ(fake.modelLists().size(), 1);
    const fake::RecordedRequest request = fake.modelLists().front();
    // There is no body, so Content-Type must be absent while the other three headers keep their
    // order.
    EXPECT_EQ(ourHeaders(request), (QList<QByteArray>{"Authorization", "HTTP-Referer", "X-Title"}));
    EXPECT_TRUE(request.body.isEmpty());
    ASSERT_EQ(models.size(), 1);
    EXPECT_EQ(models[0], (OpenRouterModel{QStringLiteral("openai/gpt-5"), QStringLiteral("GPT-5"), 400000, 0.00000125, 0.00001}));
}

TEST_F(OpenRouterClientTest, KeysThatAreMissingOrCarryControlCharactersSendNothing)
{
    struct Case {
        std::optional<QString> key;
        OpenRouterError::Kind kind;
    };
    // The dividing line is whether anything readable is there. Spaces or invisible characters
    // alone count as a missing key, while a control character or line separator makes the key
    // unusable. The carriage return and line feed matter most, since in a header they would begin
    // a new one. A lone null character is unusable, not missing.
    QList<Case> cases{
        {std::nullopt, OpenRouterError::Kind::missingKey},
        {QString(), OpenRouterError::Kind::missingKey},
        // A key in which nothing reads is no key, however it was stored.
        {QStringLiteral("   "), OpenRouterError::Kind::missingKey},
        {QStringLiteral(u"\u200B\u3164"), OpenRouterError::Kind::missingKey},
        {QStringLiteral("sk-or-v1-abc\n"), OpenRouterError::Kind::unusableKey},
        {QStringLiteral("sk-or\r\nX-Injected: yes"), OpenRouterError::Kind::unusableKey},
        {QStringLiteral("sk-or\tv1"), OpenRouterError::Kind::unusableKey},
        {QStringLiteral("sk-or\u007Fv1"), OpenRouterError::Kind::unusableKey},
        {QStringLiteral("sk-or\u0085v1"), OpenRouterError::Kind::unusableKey},
        {QStringLiteral("sk-or\u2028v1"), OpenRouterError::Kind::unusableKey},
        {QString(QChar(0)), OpenRouterError::Kind::unusableKey},
    };
    for (const testsupport::BlankText& blank : testsupport::blankTexts())
        cases.append({blank.text, OpenRouterError::Kind::missingKey});
    for (const Case& c : cases) {
        // The client sees the new key through its callback, so one client serves all the cases.
        key = c.key;
        EXPECT_EQ(chatError().kind(), c.kind) << c.key.value_or(QStringLiteral("(none)")).toStdString();
        EXPECT_EQ(errorOf([this] { run(client.listModels()); }).kind(), c.kind);
    }
    // Counted after the loop: neither call may reach the server for any of the keys, so the check
    // comes before the network is used.
    EXPECT_EQ(fake.requests().size(), 0);

    // Spaces around a key are not trimmed: the key goes out as it is (the wire drops a header's trailing white
    // space, so the leading spaces show it).
    fake.setDefaultChatAnswer(ChatAnswer{QStringLiteral("ok")});
    // One space separates "Bearer" from the key and two belong to the key, which makes the three
    // in the expected header. The inner space stays too.
    key = QStringLiteral("  sk-or-v1 x ");
    chat();
    ASSERT_EQ(fake.requests().size(), 1);
    EXPECT_EQ(fake.requests()[0].header("Authorization"), "Bearer   sk-or-v1 x");
}

TEST_F(OpenRouterClientTest, TheDefaultKeyIsReadFromTheSecretStoreAtEveryCall)
{
    // Built without a key callback, so this client falls back to the secret store. The store holds
    // no key at first, and the first call must say so.
    OpenRouterClient stored(&network);
    fake.setDefaultChatAnswer(ChatAnswer{QStringLiteral("ok")});
    const QList<ChatMessage> messages{{ChatRole::user, QStringLiteral("Hi")}};
    EXPECT_EQ(errorOf([&] { run(stored.chat(kModel, messages, 10, false, 0)); }).kind(), OpenRouterError::Kind::missingKey);

    KeychainStore::shared().set(QStringLiteral("sk-first"), KeychainStore::Key::openRouterApiKey);
    run(stored.chat(kModel, messages, 10, false, 0));
    // Replaces the key between two calls of the same client. The second request must carry
    // sk-second, which a key remembered from the first call would not give.
    KeychainStore::shared().set(QStringLiteral("sk-second"), KeychainStore::Key::openRouterApiKey);
    run(stored.chat(kModel, messages, 10, false, 0));
    ASSERT_EQ(fake.requests().size(), 2);
    EXPECT_EQ(fake.requests()[0].header("Authorization"), "Bearer sk-first");
    EXPECT_EQ(fake.requests()[1].header("Authorization"), "Bearer sk-second");
}

TEST_F(OpenRouterClientTest, MultimodalContentTakesItsShapeFromTheParts)
{
    using Part = ChatMessageMM::Part;
    // The length is given because these are raw bytes, not text. With 300 zero bytes and three
    // high ones appended the image has 311 bytes, so code that stops at a null or converts to text
    // would damage it visibly.
    QByteArray image("\x89PNG\r\n\x1a\n", 8);
    image.append(QByteArray(300, '\0'));
    image.append("\xff\xfe\xfd", 3);
    // Four shapes in one request: text alone, an image alone, text with an image, and no parts at
    // all. Each is checked below at the same index.
    const QList<ChatMessageMM> messages{
        {ChatRole::system, {Part::textPart(QStringLiteral("Describe screenshots."))}},
        {ChatRole::user, {Part::imagePart(image, QStringLiteral("image/png"))}},
        {ChatRole::user, {Part::textPart(QStringLiteral("What is this?")), Part::imagePart(image, QStringLiteral("image/jpeg"))}},
        {ChatRole::assistant, {}},
    };
    fake.setDefaultChatAnswer(ChatAnswer{QStringLiteral("A list.")});
    EXPECT_EQ(run(client.chatMultimodal(kModel, messages, 300, true, 0.4)).text, QStringLiteral("A list."));

    ASSERT_EQ(fake.requests().size(), 1);
    const QJsonObject body = fake.requests().front().json().object();
    EXPECT_EQ(body.keys(), (QStringList{"max_tokens", "messages", "model", "response_format", "temperature"}));
    const QJsonArray sent = body.value(QStringLiteral("messages")).toArray();
    ASSERT_EQ(sent.size(), 4);
    // A single text part goes out as a plain string, not as an array holding one part.
    EXPECT_EQ(sent[0].toObject().value(QStringLiteral("content")), QJsonValue(QStringLiteral("Describe screenshots.")));

    const auto imageUrl = [](const QJsonValue& part) {
        EXPECT_EQ(part.toObject().value(QStringLiteral("type")).toString(), QStringLiteral("image_url"));
        return part.toObject().value(QStringLiteral("image_url")).toObject().value(QStringLiteral("url")).toString();
    };
    // A single image still needs the array form, because a string has no place for its type.
    const QJsonArray lone = sent[1].toObject().value(QStringLiteral("content")).toArray();
    ASSERT_EQ(lone.size(), 1);
    const QString url = imageUrl(lone[0]);
    const QString prefix = QStringLiteral("data:image/png;base64,");
    ASSERT_TRUE(url.startsWith(prefix));
    // The 311 bytes become 416 base64 characters, long enough for an encoder that wraps its lines
    // to insert a break.
    EXPECT_FALSE(url.contains(u'\n'));
    // With AbortOnBase64DecodingErrors a stray character gives an empty result; by default it
    // would be skipped and could go unnoticed.
    EXPECT_EQ(QByteArray::fromBase64(url.mid(prefix.size()).toLatin1(), QByteArray::AbortOnBase64DecodingErrors), image);

    // The parts keep the order they were given in, and the second image shows that the media type
    // is taken from the part and not fixed.
    const QJsonArray pair = sent[2].toObject().value(QStringLiteral("content")).toArray();
    ASSERT_EQ(pair.size(), 2);
    EXPECT_EQ(pair[0].toObject(), (QJsonObject{{QStringLiteral("type"), QStringLiteral("text")},
                                               {QStringLiteral("text"), QStringLiteral("What is this?")}}));
    EXPECT_TRUE(imageUrl(pair[1]).startsWith(QStringLiteral("data:image/jpeg;base64,")));

    // A message without parts is still sent, with an empty array as its content, and not dropped
    // or turned into an empty string.
    EXPECT_EQ(sent[3].toObject().value(QStringLiteral("content")), QJsonValue(QJsonArray()));
    EXPECT_EQ(sent[3].toObject().value(QStringLiteral("role")).toString(), QStringLiteral("assistant"));
}

TEST_F(OpenRouterClientTest, RepliesAreReadFromTheFirstChoice)
{
    // The outer spaces and the newline must come back untouched: the reply text is not trimmed.
    ChatAnswer full{QStringLiteral("  Bonjour\n")};
    // The reply names a more specific model than the one requested, and the completion reports the
    // reply's.
    full.model = QStringLiteral("anthropic/claude-sonnet-4.5-20250929");
    full.usage = QList<qint64>{120, 30, 150};
    fake.server().script(FakeOpenRouter::chatReply(full));
    EXPECT_EQ(chat(), (ChatCompletion{QStringLiteral("  Bonjour\n"), QStringLiteral("anthropic/claude-sonnet-4.5-20250929"),
                                      120, 30, 150}));

    // A single space counts as content, so this is no empty response. With the model and usage
    // left out, the requested model is reported and the three counts have no value, which is not
    // the same as 0.
    ChatAnswer bare{QStringLiteral(" ")};
    bare.leaveOutModel = true;
    bare.usage.reset();
    fake.server().script(FakeOpenRouter::chatReply(bare));
    EXPECT_EQ(chat(), (ChatCompletion{QStringLiteral(" "), kModel, {}, {}, {}}));

    ChatAnswer several{QStringLiteral("first")};
    several.moreChoices = {QStringLiteral("second"), QStringLiteral("third")};
    fake.server().script(FakeOpenRouter::chatReply(several));
    EXPECT_EQ(chat().text, QStringLiteral("first"));

    // A null model reads as no model; a usage block may leave counts out.
    fake.server().script(Reply::json(200, QByteArray(R"({"model":null,"choices":[{"message":{"content":"x"}}],)"
                                                     R"("usage":{"total_tokens":9}})")));
    // Only the total was given. The other two counts stay without a value and are not worked out
    // or set to 0.
    EXPECT_EQ(chat(), (ChatCompletion{QStringLiteral("x"), kModel, {}, {}, 9}));
}

TEST_F(OpenRouterClientTest, EmptyAndUnreadableRepliesFail)
{
    struct Case {
        QByteArray body;
        OpenRouterError::Kind kind;
    };
    // An empty choice list or an empty text is a readable reply with nothing in it, and gives
    // emptyResponse. Null content, or a missing content, message or choices member, is the wrong
    // shape and gives decoding. In the second case the later choice has text, but only the first
    // is looked at.
    const Case cases[] = {
        {R"({"choices":[]})", OpenRouterError::Kind::emptyResponse},
        {R"({"choices":[{"message":{"content":""}},{"message":{"content":"later"}}]})", OpenRouterError::Kind::emptyResponse},
        {R"({"choices":[{"message":{"content":null}}]})", OpenRouterError::Kind::decoding},
        {R"({"choices":[{"message":{"role":"assistant"}}]})", OpenRouterError::Kind::decoding},
        {R"({"choices":[{}]})", OpenRouterError::Kind::decoding},
        {R"({"model":"m"})", OpenRouterError::Kind::decoding},
        {"<html>Bad gateway</html>", OpenRouterError::Kind::decoding},
        {"", OpenRouterError::Kind::decoding},
    };
    for (const Case& c : cases) {
        fake.server().script(Reply::json(200, c.body));
        const OpenRouterError error = chatError();
        EXPECT_EQ(error.kind(), c.kind) << c.body.constData();
        if (c.kind == OpenRouterError::Kind::decoding)
            EXPECT_TRUE(error.description().startsWith(QStringLiteral("Decoding: "))) << error.description().toStdString();
        else
            EXPECT_EQ(error.description(), QStringLiteral("OpenRouter returned no content."));
    }
}

TEST_F(OpenRouterClientTest, StatusesOutsideTwoHundredsAreHttpErrorsAndNeverResent)
{
    fake.server().script(Reply::json(401, QByteArray(R"({"error":{"message":"No auth credentials found","code":401}})")));
    OpenRouterError error = chatError();
    EXPECT_EQ(error.kind(), OpenRouterError::Kind::http);
    // An error document of Google's shape, which OpenRouter also writes, is quoted by its message.
    EXPECT_EQ(error.description(), QStringLiteral("HTTP 401: No auth credentials found"));

    // 600 characters, each two UTF-16 units: 499 of them quoted and marked as cut, all 600 kept.
    const QString long600 = QStringLiteral("\u00F8\u0308").repeated(600);
    fake.server().script(Reply::text(500, long600.toUtf8()));
    error = chatError();
    // 499 characters of two units each are 998 units, and the ellipsis brings the quoted text to
    // 500 characters. Cutting by units at an odd place would part a letter from its accent.
    EXPECT_EQ(error.description(), QStringLiteral("HTTP 500: ") + long600.left(998) + QChar(0x2026));
    // Only the description is shortened; the error keeps the full body.
    EXPECT_EQ(error.body(), long600);

    // Clears the record so that the count below belongs to the 429 alone.
    fake.server().clearRequests();
    fake.server().script(Reply::json(429, QByteArray(R"({"error":{"message":"Rate limit exceeded","code":429}})"))
                             .withHeader("Retry-After", "1"));
    // Gives a resend something to succeed with: if the client tried again, the call would return
    // this text and chatError() would report that it did not fail.
    fake.setDefaultChatAnswer(ChatAnswer{QStringLiteral("would be the resend")});
    error = chatError();
    EXPECT_EQ(error.status(), 429);
    EXPECT_EQ(fake.requests().size(), 1);

    // A body that is not UTF-8 is kept as no text.
    fake.server().script(Reply::text(503, QByteArray("\xff\xfe\x80 down", 8)));
    error = chatError();
    EXPECT_EQ(error.status(), 503);
    // QString compares null and empty as equal, so this shows that there is no text, not which of
    // the two it is.
    EXPECT_EQ(error.body(), QString());
    EXPECT_EQ(error.description(), QStringLiteral("HTTP 503: "));
}

TEST_F(OpenRouterClientTest, DroppedAndTimedOutRequestsAreNetworkErrors)
{
    fake.server().script(Reply::dropped());
    OpenRouterError error = chatError();
    EXPECT_EQ(error.kind(), OpenRouterError::Kind::transport);
    EXPECT_FALSE(error.detail().isEmpty());
    EXPECT_EQ(error.description(), QStringLiteral("Network: ") + error.detail());

    // Set only now, since it holds for the later calls of this client. The next reply never comes,
    // so the time limit alone ends the request, and the short value keeps the test quick.
    client.setTimeout(200ms);
    fake.server().script(Reply::hangs());
    error = errorOf([this] { run(client.listModels()); });
    EXPECT_EQ(error.kind(), OpenRouterError::Kind::transport);
    EXPECT_TRUE(error.description().startsWith(QStringLiteral("Network: ")));
}

TEST_F(OpenRouterClientTest, TheCatalogueKeepsItsOrderAndReadsWhatItCan)
{
    fake.setCatalogue({
        {QStringLiteral("z-ai/glm-4.6"), std::nullopt, 202752, QStringLiteral("0.0000005"), QStringLiteral("0.00000175")},
        {QStringLiteral("anthropic/claude-opus-4.1"), QString(), std::nullopt, QStringLiteral(" 0.000015"), QStringLiteral("")},
        {QStringLiteral("openai/gpt-5"), QStringLiteral("GPT-5"), 400000, QStringLiteral("1.25e-6"), QStringLiteral("10e-6abc")},
        {QStringLiteral("meta/free"), QStringLiteral("Free"), 8192, std::nullopt, std::nullopt},
    });
    const QList<OpenRouterModel> models = run(client.listModels());
    // A missing name is replaced by the id, while an empty name is kept as it is. Prices are read
    // strictly: a leading space, empty text or trailing letters leave the price without a value,
    // but an exponent as in 1.25e-6 is accepted. One unreadable price does not cost the entry its
    // other fields.
    const QList<OpenRouterModel> expected{
        {QStringLiteral("z-ai/glm-4.6"), QStringLiteral("z-ai/glm-4.6"), 202752, 0.0000005, 0.00000175},
        {QStringLiteral("anthropic/claude-opus-4.1"), QString(), std::nullopt, std::nullopt, std::nullopt},
        {QStringLiteral("openai/gpt-5"), QStringLiteral("GPT-5"), 400000, 1.25e-6, std::nullopt},
        {QStringLiteral("meta/free"), QStringLiteral("Free"), 8192, std::nullopt, std::nullopt},
    };
    EXPECT_EQ(models, expected);

    // An empty catalogue is a valid answer and gives an empty list, not an error.
    fake.setCatalogueBody(R"({"data":[]})");
    EXPECT_TRUE(run(client.listModels()).isEmpty());

    // Here the shape is wrong and the whole list fails: an entry without an id spoils the sound
    // one before it, the data member is missing, or a price is a number where text is expected.
    for (const QByteArray& body : {QByteArray(R"({"data":[{"id":"a/b"},{"name":"No id"}]})"), QByteArray(R"({"models":[]})"),
                                  QByteArray(R"({"data":[{"id":"a/b","pricing":{"prompt":0.1}}]})")}) {
        fake.setCatalogueBody(body);
        const OpenRouterError error = errorOf([this] { run(client.listModels()); });
        EXPECT_EQ(error.kind(), OpenRouterError::Kind::decoding) << body.constData();
    }
}

TEST_F(OpenRouterClientTest, TwoChatsOfOneClientRunAtOnce)
{
    // The slow answer is held back for 400 ms and is asked for first, so the order of finishing
    // shows whether the chats overlap.
    fake.answerChatsContaining(QStringLiteral("slow"), FakeOpenRouter::chatReply(ChatAnswer{QStringLiteral("tortoise")}, kModel).after(400ms));
    fake.answerChatsContaining(QStringLiteral("fast"), ChatAnswer{QStringLiteral("hare")});

    QStringList finished;
    // A coroutine lambda reaches its captures through the closure object, so ask has to live until
    // both chats end. The word is taken by value and so is kept in the coroutine's own frame.
    const auto ask = [&](QString word) -> QCoro::Task<> {
        // Built apart from the co_await: g++ 12 cannot take this braced list inside a coroutine's await.
        QList<ChatMessage> messages{{ChatRole::user, QStringLiteral("Be %1.").arg(word)}};
        const ChatCompletion reply = co_await client.chat(kModel, std::move(messages), 50, false, 0.2);
        finished.append(reply.text);
    };
    // A QCoro task starts running when it is called, so both requests are under way before the
    // wait begins. The tasks are held in variables until the end of the test.
    auto slow = ask(QStringLiteral("slow"));
    auto fast = ask(QStringLiteral("fast"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return finished.size() == 2; }));
    // Had the second chat waited for the first, the tortoise would have come in first.
    EXPECT_EQ(finished, (QStringList{"hare", "tortoise"}));
    EXPECT_EQ(fake.chats().size(), 2);
}

} // namespace
