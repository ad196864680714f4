/*
 * Carries a chat or catalogue request to the service and hands back the decoded answer. Each
 * public call obtains the key through readKey, passes it to send with the finished body, and gives
 * the raw answer to the decoders of the openrouter namespace. Transport failures and unsuccessful
 * statuses become OpenRouterError inside send, so the decoders see successful answers only.
 */
#include "clients/openrouter/OpenRouterClient.h"

#include "clients/openrouter/OpenRouterError.h"
#include "clients/openrouter/OpenRouterWire.h"
#include "clients/secrets/KeychainStore.h"
#include "platform/system/Origins.h"
#include "platform/text/Text.h"

#include <QNetworkRequest>
#include <QStringDecoder>
#include <QUrl>

namespace {

// The service shows requests under the calling program's name and web address.
constexpr char kReferer[] = "https://quorvix.app";
constexpr char kTitle[] = "Quorvix";

// The body as text for the error; an answer that is not UTF-8 is kept as no text at all.
QString bodyText(const QByteArray& body)
{
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder(body);
    // The error flag is meaningful only after the decoder has run, so the text is decoded first
    // and dropped afterwards.
    return decoder.hasError() ? QString() : text;
}

} // namespace

OpenRouterClient::OpenRouterClient(QNetworkAccessManager* network, KeyProvider keyProvider)
    : m_http(network)
    , m_keyProvider(std::move(keyProvider))
{
}

// The store is read when the returned function runs, not when the client is built, so a key saved
// later is picked up by the next call.
OpenRouterClient::KeyProvider OpenRouterClient::defaultKeyProvider()
{
    return [] { return KeychainStore::shared().string(KeychainStore::Key::openRouterApiKey); };
}

QString OpenRouterClient::baseUrl()
{
    return origins::openRouter() + QStringLiteral("/api/v1");
}

QString OpenRouterClient::readKey() const
{
    // An empty std::function would throw when called, so a client without a provider is treated as
    // having no key.
    const std::optional<QString> key = m_keyProvider ? m_keyProvider() : std::nullopt;
    // A stored key in which nothing reads (invisible characters pasted by mistake) is no key at all.
    if (!key || text::isBlank(*key))
        throw OpenRouterError::missingKey();
    // A pasted key that ends in a line break would otherwise end the header early.
    if (text::containsControlCharacter(*key))
        throw OpenRouterError::unusableKey();
    return *key;
}

// The parameters are taken by value because the coroutine is suspended during the request, and
// references to a caller's temporaries could dangle by then.
QCoro::Task<QByteArray> OpenRouterClient::send(QString key, QByteArray method, QString path, QByteArray body,
                                               qint64 answerLimit, http::Cancel cancel) const
{
    QNetworkRequest request(QUrl(baseUrl() + u'/' + path));
    request.setTransferTimeout(int(m_timeout.count()));
    request.setRawHeader("Authorization", "Bearer " + key.toUtf8());
    if (method == "POST")
        request.setRawHeader("Content-Type", "application/json");
    request.setRawHeader("HTTP-Referer", kReferer);
    request.setRawHeader("X-Title", kTitle);

    // The answer limit is set on a copy, which keeps m_http unchanged for other calls in flight;
    // its deadline is carried over.
    http::Client client = m_http;
    client.setLimits({m_http.limits().deadline, answerLimit});
    http::Response response;
    try {
        // Only a transport error is translated here. http::Cancelled passes through to the caller,
        // so a cancelled chat is not reported as a network failure.
        response = co_await client.send(request, method, body, std::move(cancel));
    } catch (const http::TransportError& e) {
        throw OpenRouterError::transport(e.description);
    }
    if (!response.isSuccess())
        throw OpenRouterError::http(response.status, bodyText(response.body));
    co_return response.body;
}

QCoro::Task<ChatCompletion> OpenRouterClient::chat(QString model, QList<ChatMessage> messages, int maxTokens,
                                                   bool jsonMode, double temperature, http::Cancel cancel) const
{
    // The key comes before the body: when the key is missing and the temperature is also not
    // finite, the caller gets missingKey.
    QString key = readKey();
    QByteArray body = openrouter::chatBody(model, messages, maxTokens, jsonMode, temperature);
    const QByteArray answer = co_await send(std::move(key), "POST", QStringLiteral("chat/completions"), std::move(body),
                                          kChatAnswerLimit, std::move(cancel));
    // The model is needed again after the wait, as the fallback when the answer names none.
    co_return openrouter::decodeChatResponse(answer, model);
}

QCoro::Task<ChatCompletion> OpenRouterClient::chatMultimodal(QString model, QList<ChatMessageMM> messages,
                                                             int maxTokens, bool jsonMode, double temperature) const
{
    QString key = readKey();
    QByteArray body = openrouter::chatMultimodalBody(model, messages, maxTokens, jsonMode, temperature);
    // No cancel token is passed, so unlike chat this request cannot be cancelled by the caller.
    const QByteArray answer = co_await send(std::move(key), "POST", QStringLiteral("chat/completions"), std::move(body),
                                          kChatAnswerLimit);
    co_return openrouter::decodeChatResponse(answer, model);
}

QCoro::Task<QList<OpenRouterModel>> OpenRouterClient::listModels() const
{
    // The empty body goes with GET, and the answer is held to send's default limit, not the chat
    // limit.
    const QByteArray answer = co_await send(readKey(), "GET", QStringLiteral("models"), {});
    co_return openrouter::decodeModelList(answer);
}
