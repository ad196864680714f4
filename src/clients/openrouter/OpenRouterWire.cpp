/*
 * Translates between the client's plain values and the service's JSON. The two body builders turn
 * messages into an array and share requestObject for everything around it. The decoders go through
 * Reader, which throws a decoding error naming the path of the first member that does not fit, so
 * a result is returned only when the members read have the expected types. Prices arrive as text
 * and pass through readPrice, where an unreadable one is merely absent.
 */
#include "clients/openrouter/OpenRouterWire.h"

#include "clients/openrouter/OpenRouterError.h"
#include "platform/json/Json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <stdexcept>

namespace openrouter {

namespace {

// Both kinds of chat share this, so a new request setting added here reaches both. The throw
// happens while the body is being built, before anything is sent.
QJsonObject requestObject(const QString& model, QJsonArray messages, int maxTokens, bool jsonMode,
                          double temperature)
{
    // QJsonDocument would write a NaN or an infinity as null and send a request the service cannot read.
    if (!std::isfinite(temperature))
        throw std::invalid_argument("the temperature is not a finite number");
    QJsonObject body{
        {QStringLiteral("model"), model},
        {QStringLiteral("messages"), messages},
        {QStringLiteral("temperature"), temperature},
        {QStringLiteral("max_tokens"), maxTokens},
    };
    // Without JSON mode the member is left out altogether, not sent as null.
    if (jsonMode)
        body.insert(QStringLiteral("response_format"), QJsonObject{{QStringLiteral("type"), QStringLiteral("json_object")}});
    return body;
}

QByteArray compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QJsonValue partJson(const ChatMessageMM::Part& part)
{
    // The kind alone decides which fields are read: a text part's data and mimeType are ignored,
    // as is an image part's text.
    if (part.kind == ChatMessageMM::Part::Kind::text)
        return QJsonObject{{QStringLiteral("type"), QStringLiteral("text")}, {QStringLiteral("text"), part.text}};
    // The image travels inside the request. The bytes "abc" with "image/png" become
    // "data:image/png;base64,YWJj"; Base64 makes the data about a third larger.
    const QString url = QStringLiteral("data:") + part.mimeType + QStringLiteral(";base64,")
        + QString::fromLatin1(part.data.toBase64());
    return QJsonObject{{QStringLiteral("type"), QStringLiteral("image_url")},
                       {QStringLiteral("image_url"), QJsonObject{{QStringLiteral("url"), url}}}};
}

// Reads members along a path so that a failure names the kind of fault and where it happened
// ("keyNotFound: choices[0].message.content").
class Reader {
public:
    // Since this never returns, callers need no else branch after a failed check. For example,
    // "typeMismatch", "data[2].id" and "expected a text" give "typeMismatch: data[2].id (expected
    // a text)".
    [[noreturn]] static void fail(const QString& kind, const QString& path, const QString& what = {})
    {
        QString text = kind + QStringLiteral(": ") + path;
        if (!what.isEmpty())
            text += QStringLiteral(" (") + what + u')';
        throw OpenRouterError::decoding(text);
    }

    static QJsonObject document(const QByteArray& body)
    {
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(body, &error);
        if (error.error != QJsonParseError::NoError)
            throw OpenRouterError::decoding(QStringLiteral("dataCorrupted: the answer is not valid JSON (%1 at offset %2)")
                                                .arg(error.errorString())
                                                .arg(error.offset));
        // A top-level array is valid JSON and passes the parser, so it has to be refused
        // separately.
        if (!document.isObject())
            fail(QStringLiteral("typeMismatch"), QStringLiteral("(top level)"), QStringLiteral("expected an object"));
        return document.object();
    }

    // The path serves only the error message and is not used for the lookup, so callers must keep
    // it in step with the key.
    static QJsonValue required(const QJsonObject& object, const QString& key, const QString& path)
    {
        const QJsonValue value = object.value(key);
        // QJsonObject::value gives an undefined value for a missing key, which is distinct from an
        // explicit null; the two are reported as different faults.
        if (value.isUndefined())
            fail(QStringLiteral("keyNotFound"), path);
        if (value.isNull())
            fail(QStringLiteral("valueNotFound"), path, QStringLiteral("null"));
        return value;
    }

    static QJsonObject requiredObject(const QJsonObject& object, const QString& key, const QString& path)
    {
        // Going through required first means that a missing member is reported as keyNotFound or
        // valueNotFound, and typeMismatch is left for a value that is present.
        const QJsonValue value = required(object, key, path);
        if (!value.isObject())
            fail(QStringLiteral("typeMismatch"), path, QStringLiteral("expected an object"));
        return value.toObject();
    }

    static QJsonArray requiredArray(const QJsonObject& object, const QString& key, const QString& path)
    {
        const QJsonValue value = required(object, key, path);
        if (!value.isArray())
            fail(QStringLiteral("typeMismatch"), path, QStringLiteral("expected an array"));
        return value.toArray();
    }

    static QString requiredString(const QJsonObject& object, const QString& key, const QString& path)
    {
        const QJsonValue value = required(object, key, path);
        if (!value.isString())
            fail(QStringLiteral("typeMismatch"), path, QStringLiteral("expected a text"));
        return value.toString();
    }

    // Lets a member be absent but not of the wrong type: when readOptional answers false the whole
    // answer is refused, instead of the value being treated as missing.
    template <typename T>
    static std::optional<T> optional(const QJsonObject& object, const QString& key, const QString& path,
                                     const char* expected)
    {
        std::optional<T> out;
        if (!json::readOptional(object, key, out))
            fail(QStringLiteral("typeMismatch"), path, QString::fromLatin1(expected));
        return out;
    }
};

// Path of an array element for error messages: "choices" and 0 give "choices[0]".
QString at(const QString& path, qsizetype index)
{
    return path + u'[' + QString::number(index) + u']';
}

} // namespace

QByteArray chatBody(const QString& model, const QList<ChatMessage>& messages, int maxTokens, bool jsonMode,
                    double temperature)
{
    QJsonArray array;
    for (const ChatMessage& message : messages)
        array.append(QJsonObject{{QStringLiteral("role"), chatrole::text(message.role)},
                                 {QStringLiteral("content"), message.content}});
    return compact(requestObject(model, array, maxTokens, jsonMode, temperature));
}

QByteArray chatMultimodalBody(const QString& model, const QList<ChatMessageMM>& messages, int maxTokens,
                              bool jsonMode, double temperature)
{
    QJsonArray array;
    for (const ChatMessageMM& message : messages) {
        QJsonValue content;
        // A message made of a single text part is sent with a plain string as its content, the
        // same form chatBody produces. Anything else becomes an array of parts in their given
        // order, and a message without parts becomes an empty array.
        if (message.parts.size() == 1 && message.parts.front().kind == ChatMessageMM::Part::Kind::text) {
            content = message.parts.front().text;
        } else {
            QJsonArray parts;
            for (const ChatMessageMM::Part& part : message.parts)
                parts.append(partJson(part));
            content = parts;
        }
        array.append(QJsonObject{{QStringLiteral("role"), chatrole::text(message.role)},
                                 {QStringLiteral("content"), content}});
    }
    return compact(requestObject(model, array, maxTokens, jsonMode, temperature));
}

// Faults of form are looked for before the answer is judged empty, so a malformed reply is
// reported as a decoding error and emptyResponse means a readable reply without content. The
// requested model is only a fallback for the result.
ChatCompletion decodeChatResponse(const QByteArray& body, const QString& requestedModel)
{
    const QJsonObject root = Reader::document(body);
    const auto model = Reader::optional<QString>(root, QStringLiteral("model"), QStringLiteral("model"), "expected a text");
    const QJsonArray choices = Reader::requiredArray(root, QStringLiteral("choices"), QStringLiteral("choices"));
    const auto usage = Reader::optional<QJsonObject>(root, QStringLiteral("usage"), QStringLiteral("usage"),
                                                     "expected an object");

    // Every choice is decoded, as the answer as a whole must be readable; only the first is used.
    QString firstContent;
    // A fault in choices[1] therefore fails the call even when choices[0] reads well.
    for (qsizetype i = 0; i < choices.size(); ++i) {
        const QString path = at(QStringLiteral("choices"), i);
        if (!choices.at(i).isObject())
            Reader::fail(QStringLiteral("typeMismatch"), path, QStringLiteral("expected an object"));
        const QJsonObject message
            = Reader::requiredObject(choices.at(i).toObject(), QStringLiteral("message"), path + QStringLiteral(".message"));
        // A null content fails here as "valueNotFound: choices[0].message.content (null)"; only an
        // empty text gets as far as the check for an empty response.
        const QString content
            = Reader::requiredString(message, QStringLiteral("content"), path + QStringLiteral(".message.content"));
        if (i == 0)
            firstContent = content;
    }

    ChatCompletion completion;
    if (usage) {
        completion.promptTokens = Reader::optional<qint64>(*usage, QStringLiteral("prompt_tokens"),
                                                           QStringLiteral("usage.prompt_tokens"), "expected a whole number");
        completion.completionTokens = Reader::optional<qint64>(*usage, QStringLiteral("completion_tokens"),
                                                               QStringLiteral("usage.completion_tokens"),
                                                               "expected a whole number");
        completion.totalTokens = Reader::optional<qint64>(*usage, QStringLiteral("total_tokens"),
                                                          QStringLiteral("usage.total_tokens"), "expected a whole number");
    }
    // This comes after the usage block, so a token count of the wrong type is reported even when
    // there is no content. The test is for an empty text: content of spaces alone counts as an
    // answer.
    if (choices.isEmpty() || firstContent.isEmpty())
        throw OpenRouterError::emptyResponse();
    completion.text = firstContent;
    completion.model = model.value_or(requestedModel);
    return completion;
}

// The catalogue is read whole or not at all: one entry without an id, or with a member of the
// wrong type, fails the entire list. Order and duplicates are kept as received.
QList<OpenRouterModel> decodeModelList(const QByteArray& body)
{
    const QJsonObject root = Reader::document(body);
    const QJsonArray data = Reader::requiredArray(root, QStringLiteral("data"), QStringLiteral("data"));
    QList<OpenRouterModel> models;
    models.reserve(data.size());
    for (qsizetype i = 0; i < data.size(); ++i) {
        const QString path = at(QStringLiteral("data"), i);
        const QJsonValue entryValue = data.at(i);
        if (!entryValue.isObject())
            Reader::fail(QStringLiteral("typeMismatch"), path, QStringLiteral("expected an object"));
        const QJsonObject entry = entryValue.toObject();
        OpenRouterModel model;
        model.id = Reader::requiredString(entry, QStringLiteral("id"), path + QStringLiteral(".id"));
        // The id must be read first, since it stands in for a missing name.
        model.name = Reader::optional<QString>(entry, QStringLiteral("name"), path + QStringLiteral(".name"),
                                               "expected a text")
                         .value_or(model.id);
        model.contextLength = Reader::optional<qint64>(entry, QStringLiteral("context_length"),
                                                       path + QStringLiteral(".context_length"), "expected a whole number");
        const auto pricing = Reader::optional<QJsonObject>(entry, QStringLiteral("pricing"),
                                                           path + QStringLiteral(".pricing"), "expected an object");
        if (pricing) {
            const auto prompt = Reader::optional<QString>(*pricing, QStringLiteral("prompt"),
                                                          path + QStringLiteral(".pricing.prompt"), "expected a text");
            const auto completion = Reader::optional<QString>(*pricing, QStringLiteral("completion"),
                                                              path + QStringLiteral(".pricing.completion"),
                                                              "expected a text");
            // A price is a text in the JSON. One of another type has already thrown above, while a
            // text that is not a number leaves just that price absent and keeps the model.
            model.promptPrice = prompt ? readPrice(*prompt) : std::nullopt;
            model.completionPrice = completion ? readPrice(*completion) : std::nullopt;
        }
        models.append(std::move(model));
    }
    return models;
}

// Checks the whole text against the grammar first and converts it only afterwards, because Qt's
// own conversion also takes forms not wanted here, such as "inf", "nan" or surrounding spaces. For
// "1.5e-6" the scan counts two mantissa digits and one exponent digit, ends at position 6, which
// is the length, and the result is 0.0000015. A sign is allowed, so negative values are returned
// too.
std::optional<double> readPrice(const QString& text)
{
    // [+-] digits [. digits] [e [+-] digits], at least one digit before the exponent, nothing else.
    qsizetype i = 0;
    const qsizetype n = text.size();
    // Moves i past a run of ASCII digits and returns how many there were, which may be zero; the
    // callers decide whether zero is acceptable.
    const auto digits = [&] {
        const qsizetype start = i;
        while (i < n && text.at(i) >= u'0' && text.at(i) <= u'9')
            ++i;
        return i - start;
    };
    if (i < n && (text.at(i) == u'+' || text.at(i) == u'-'))
        ++i;
    qsizetype mantissa = digits();
    if (i < n && text.at(i) == u'.') {
        ++i;
        // Digits on both sides of the point are counted together, so "5." and ".5" each have one
        // and pass this step, while "." has none and is refused.
        mantissa += digits();
    }
    if (mantissa == 0)
        return std::nullopt;
    if (i < n && (text.at(i) == u'e' || text.at(i) == u'E')) {
        ++i;
        if (i < n && (text.at(i) == u'+' || text.at(i) == u'-'))
            ++i;
        // Once an "e" is seen it needs digits of its own: "1e" and "1e+" are refused.
        if (digits() == 0)
            return std::nullopt;
    }
    // Anything left over refuses the text: "0.5 USD" stops at position 3 of 7.
    if (i != n)
        return std::nullopt;
    bool ok = false;
    // Only ASCII characters can have reached this point, so toLatin1 loses nothing, and QByteArray
    // converts with the C locale, so the point is the decimal sign whatever the user's settings.
    const double value = text.toLatin1().toDouble(&ok);
    // Well-formed text can still be out of range: "1e999" fits the grammar but no double, and
    // gives nothing.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace openrouter
