/*
 * Plays the part of the OpenRouter HTTP API for tests: it serves a model list and chat completions
 * in that API's JSON shapes. A request goes from the server to answer, which reads a chat with
 * CapturedChat::read and asks the routes in turn, then the default answer. Routes, default answer,
 * key and catalogue are members that answer reads at each request, so a test sets them before the
 * program sends anything. Afterwards chats and modelLists pick out what was asked from the
 * server's recorded requests.
 */
#include "support/FakeOpenRouter.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace fake {

ChatAnswer::ChatAnswer(QString content) : content(std::move(content)) {}

namespace {

const QString kModels = QStringLiteral("/api/v1/models");
const QString kChat = QStringLiteral("/api/v1/chat/completions");

QJsonObject errorBody(int code, const QString& message)
{
    return QJsonObject{{QStringLiteral("error"),
                        QJsonObject{{QStringLiteral("message"), message}, {QStringLiteral("code"), code}}}};
}

// Content is either a plain string or a list of parts. Only text parts count, joined by line
// breaks; images and other parts are dropped, and content of another type gives an empty string.
QString contentText(const QJsonValue& content)
{
    if (content.isString())
        return content.toString();
    QStringList texts;
    for (const QJsonValue& part : content.toArray()) {
        if (part.toObject().value(QStringLiteral("type")).toString() == u"text")
            texts.append(part.toObject().value(QStringLiteral("text")).toString());
    }
    return texts.join(u'\n');
}

QJsonObject catalogueEntry(const CatalogueModel& model)
{
    // These keys are written for each model; the ones inserted afterwards depend on what the model
    // has set. An unset context length is null in top_provider, while the top-level key is left
    // out.
    QJsonObject entry{
        {QStringLiteral("id"), model.id},
        {QStringLiteral("canonical_slug"), model.id + QStringLiteral("-20250101")},
        {QStringLiteral("hugging_face_id"), QString()},
        {QStringLiteral("created"), 1735689600},
        {QStringLiteral("description"),
         QStringLiteral("A general-purpose model for writing, translation and reasoning over long documents. "
                        "It follows instructions closely and answers in the language it is asked in.")},
        {QStringLiteral("architecture"),
         QJsonObject{{QStringLiteral("modality"), QStringLiteral("text+image->text")},
                     {QStringLiteral("input_modalities"), QJsonArray{QStringLiteral("text"), QStringLiteral("image")}},
                     {QStringLiteral("output_modalities"), QJsonArray{QStringLiteral("text")}},
                     {QStringLiteral("tokenizer"), QStringLiteral("Other")},
                     {QStringLiteral("instruct_type"), QJsonValue::Null}}},
        {QStringLiteral("top_provider"),
         QJsonObject{{QStringLiteral("context_length"), model.contextLength ? QJsonValue(*model.contextLength) : QJsonValue()},
                     {QStringLiteral("max_completion_tokens"), 64000},
                     {QStringLiteral("is_moderated"), false}}},
        {QStringLiteral("per_request_limits"), QJsonValue::Null},
        {QStringLiteral("supported_parameters"),
         QJsonArray{QStringLiteral("max_tokens"), QStringLiteral("temperature"), QStringLiteral("response_format")}},
    };
    if (model.name)
        entry.insert(QStringLiteral("name"), *model.name);
    if (model.contextLength)
        entry.insert(QStringLiteral("context_length"), *model.contextLength);
    // One price is enough for a pricing object, which then lacks the other key; with neither there
    // is no pricing key at all.
    if (model.promptPrice || model.completionPrice) {
        QJsonObject pricing{{QStringLiteral("request"), QStringLiteral("0")}, {QStringLiteral("image"), QStringLiteral("0")}};
        if (model.promptPrice)
            pricing.insert(QStringLiteral("prompt"), *model.promptPrice);
        if (model.completionPrice)
            pricing.insert(QStringLiteral("completion"), *model.completionPrice);
        entry.insert(QStringLiteral("pricing"), pricing);
    }
    return entry;
}

} // namespace

// Takes in the messages of all roles, so the needle of a route also matches words in the system
// message.
QString CapturedChat::prompt() const
{
    QStringList texts;
    for (const auto& [role, text] : messages)
        texts.append(text);
    return texts.join(u'\n');
}

QString CapturedChat::system() const
{
    for (const auto& [role, text] : messages) {
        if (role == u"system")
            return text;
    }
    return {};
}

// Searches from the end, so a conversation with several user messages gives the latest one.
// Without any the result is empty.
QString CapturedChat::user() const
{
    for (auto it = messages.crbegin(); it != messages.crend(); ++it) {
        if (it->first == u"user")
            return it->second;
    }
    return {};
}

// Method and path alone make a request a chat. A body without model or messages still gives a
// CapturedChat, with those empty, and not nullopt.
std::optional<CapturedChat> CapturedChat::read(const RecordedRequest& request)
{
    if (request.method != "POST" || request.path != kChat)
        return std::nullopt;
    const QJsonObject body = request.json().object();
    CapturedChat chat;
    chat.body = body;
    chat.model = body.value(QStringLiteral("model")).toString();
    for (const QJsonValue& message : body.value(QStringLiteral("messages")).toArray()) {
        const QJsonObject object = message.toObject();
        chat.messages.append({object.value(QStringLiteral("role")).toString(),
                              contentText(object.value(QStringLiteral("content")))});
    }
    return chat;
}

FakeOpenRouter::FakeOpenRouter()
{
    // The handler keeps this, so the object has to stay at its address as long as the server may
    // call it.
    m_server.setFallback([this](const RecordedRequest& request) { return answer(request); });
}

QList<CatalogueModel> FakeOpenRouter::syntheticCatalogue(int count)
{
    static const char* const vendors[] = {"anthropic", "openai", "google", "mistralai", "meta-llama",
                                          "qwen",      "deepseek", "cohere", "x-ai",     "nousresearch"};
    QList<CatalogueModel> models;
    // 7919 is prime, so n takes each value from 0 to count - 1 once, and the ids stay distinct,
    // unless count is a multiple of 7919. With 100 models n runs 0, 19, 38, 57 and so on. qint64
    // keeps the product from overflowing int.
    for (int i = 0; i < count; ++i) {
        // A fixed shuffle: the catalogue must not arrive sorted.
        const int n = int((qint64(i) * 7919) % count);
        const QString vendor = QString::fromLatin1(vendors[n % 10]);
        CatalogueModel model(QStringLiteral("%1/model-%2").arg(vendor).arg(n, 3, 10, QLatin1Char('0')));
        model.name = QStringLiteral("%1 Model %2").arg(vendor.left(1).toUpper() + vendor.mid(1)).arg(n);
        // n = 5 gives 8192 * 6 = 49152, while n = 4 or 8 gives 1048576.
        model.contextLength = (n % 4 == 0) ? 1048576 : 8192 * (1 + n % 16);
        // Prices are fixed-point text with 7 decimals, as the step of 0.0000005 needs them and the
        // default format could switch to an exponent. n = 5 gives "0.0000030" here and "0.0000120"
        // for the completion.
        model.promptPrice = QString::number((1 + n % 15) * 0.0000005, 'f', 7);
        model.completionPrice = QString::number((1 + n % 15) * 0.000002, 'f', 7);
        models.append(model);
    }
    return models;
}

void FakeOpenRouter::answerChatsContaining(const QString& needle, const ChatAnswer& answer)
{
    // The reply is built for each chat, since it may have to name that chat's model. Needle and
    // answer are captured by value, so the caller's own may be gone by then.
    m_routes.append([needle, answer](const CapturedChat& chat) -> std::optional<Reply> {
        if (!chat.prompt().contains(needle))
            return std::nullopt;
        return chatReply(answer, chat.model);
    });
}

void FakeOpenRouter::answerChatsContaining(const QString& needle, const Reply& reply)
{
    m_routes.append([needle, reply](const CapturedChat& chat) -> std::optional<Reply> {
        if (!chat.prompt().contains(needle))
            return std::nullopt;
        return reply;
    });
}

void FakeOpenRouter::answerTargetLocale(const QString& code, const ChatAnswer& answer)
{
    // The space ends the code, so that an answer for "pt" is not given to "pt-BR". The prompt
    // needs a space there too; a line break right after the code would not match.
    answerChatsContaining(QStringLiteral("Target locale: ") + code + u' ', answer);
}

void FakeOpenRouter::answerTargetLocale(const QString& code, const Reply& reply)
{
    answerChatsContaining(QStringLiteral("Target locale: ") + code + u' ', reply);
}

// Routes are asked in the order they were added, and nullopt from the handler passes the chat on
// to the next one.
void FakeOpenRouter::answerChats(std::function<std::optional<Reply>(const CapturedChat&)> handler)
{
    m_routes.append(std::move(handler));
}

void FakeOpenRouter::setDefaultChatAnswer(const ChatAnswer& answer)
{
    m_defaultAnswer = answer;
}

Reply FakeOpenRouter::chatReply(const ChatAnswer& answer, const QString& requestedModel)
{
    QJsonArray choices;
    QStringList contents{answer.content};
    contents.append(answer.moreChoices);
    for (qsizetype i = 0; i < contents.size(); ++i) {
        choices.append(QJsonObject{
            {QStringLiteral("logprobs"), QJsonValue::Null},
            {QStringLiteral("finish_reason"), QStringLiteral("stop")},
            {QStringLiteral("index"), int(i)},
            {QStringLiteral("message"), QJsonObject{{QStringLiteral("role"), QStringLiteral("assistant")},
                                                    {QStringLiteral("content"), contents.at(i)},
                                                    {QStringLiteral("refusal"), QJsonValue::Null}}},
        });
    }
    QJsonObject body{
        {QStringLiteral("id"), QStringLiteral("gen-1735689600-fake")},
        {QStringLiteral("provider"), QStringLiteral("Fake")},
        {QStringLiteral("object"), QStringLiteral("chat.completion")},
        {QStringLiteral("created"), 1735689600},
        {QStringLiteral("choices"), choices},
    };
    if (!answer.leaveOutModel)
        body.insert(QStringLiteral("model"), answer.model.value_or(requestedModel));
    // The three values are prompt, completion and total; the total is sent as given, not added up.
    // A list of another length leaves usage out.
    if (answer.usage && answer.usage->size() == 3) {
        body.insert(QStringLiteral("usage"), QJsonObject{{QStringLiteral("prompt_tokens"), answer.usage->at(0)},
                                                         {QStringLiteral("completion_tokens"), answer.usage->at(1)},
                                                         {QStringLiteral("total_tokens"), answer.usage->at(2)}});
    }
    return Reply::json(200, QJsonDocument(body));
}

QByteArray FakeOpenRouter::catalogueBody(const QList<CatalogueModel>& models)
{
    QJsonArray data;
    for (const CatalogueModel& model : models)
        data.append(catalogueEntry(model));
    return QJsonDocument(QJsonObject{{QStringLiteral("data"), data}}).toJson(QJsonDocument::Compact);
}

// Read afresh from the server's requests at each call. How a chat was answered plays no part.
QList<CapturedChat> FakeOpenRouter::chats() const
{
    QList<CapturedChat> out;
    for (const RecordedRequest& request : m_server.requests()) {
        if (auto chat = CapturedChat::read(request))
            out.append(*chat);
    }
    return out;
}

QList<RecordedRequest> FakeOpenRouter::modelLists() const
{
    QList<RecordedRequest> out;
    for (const RecordedRequest& request : m_server.requests()) {
        if (request.method == "GET" && request.path == kModels)
            out.append(request);
    }
    return out;
}

// The order decides the status: an unknown path is 404 whatever the key, then a wrong key is 401
// for both endpoints, and only then come the contents. After the first check either models or chat
// is set, so chat can be dereferenced once models is dealt with.
Reply FakeOpenRouter::answer(const RecordedRequest& request)
{
    const bool models = request.method == "GET" && request.path == kModels;
    const std::optional<CapturedChat> chat = CapturedChat::read(request);
    if (!models && !chat)
        return Reply::json(404, QJsonDocument(errorBody(404, QStringLiteral("Not Found"))));
    if (m_requiredKey && request.header("Authorization") != "Bearer " + m_requiredKey->toUtf8())
        return Reply::json(401, QJsonDocument(errorBody(401, QStringLiteral("No auth credentials found"))));
    // A body set as a whole takes the place of the one built from m_catalogue.
    if (models)
        return Reply::json(200, m_catalogueBody.value_or(catalogueBody(m_catalogue)));
    for (const auto& route : m_routes) {
        if (std::optional<Reply> reply = route(*chat))
            return *reply;
    }
    if (m_defaultAnswer)
        return chatReply(*m_defaultAnswer, chat->model);
    // The first 200 characters of the prompt go into the message, so it shows which prompt found
    // no route.
    return Reply::json(500, QJsonDocument(errorBody(500, QStringLiteral("FakeOpenRouter: no chat route matches: ")
                                                             + chat->prompt().left(200))));
}

// Calls textOf once per key. An empty text still writes its key, so the object has all six.
QString listingDraftJson(const std::function<QString(const QString& key)>& textOf)
{
    QJsonObject draft;
    for (const char* key : {"title", "subtitle", "keywords", "description", "promoText", "whatsNew"})
        draft.insert(QLatin1String(key), textOf(QLatin1String(key)));
    return QString::fromUtf8(QJsonDocument(draft).toJson(QJsonDocument::Compact));
}

} // namespace fake
