#pragma once

#include "clients/openrouter/OpenRouterTypes.h"
#include "platform/http/Http.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>

class QNetworkAccessManager;

// The program's only door to a language model: the OpenRouter API at origins::openRouter() + "/api/v1".
//
// The client keeps nothing between calls. Every call reads the key afresh through its key provider, sends one
// request and waits for one answer; nothing is retried (a 429 is reported like any other status) and nothing is
// cached by the client. Several calls of one client may be in flight at once. Every failure is thrown as
// OpenRouterError, except a request body JSON cannot carry (a temperature that is not finite), which throws
// std::invalid_argument; in both cases of a failure before sending, nothing is sent. A chat handed a cancel
// token throws http::Cancelled once it is cancelled: the request under way is aborted, which is no failure.
class OpenRouterClient {
public:
    // Called once at the start of every call; nothing, or a text in which nothing reads, means "no key stored".
    using KeyProvider = std::function<std::optional<QString>()>;

    explicit OpenRouterClient(QNetworkAccessManager* network, KeyProvider keyProvider = defaultKeyProvider());

    // The secret store's "openRouterApiKey" entry as UTF-8 text, untrimmed; nothing when the entry is missing
    // or not UTF-8.
    static KeyProvider defaultKeyProvider();
    // The API's base address, read from the environment at every call.
    static QString baseUrl();

    // The largest chat answer read. A reply of the largest token allowance the program asks for is tens of
    // kilobytes; a larger answer is a runaway and is abandoned as it streams in ("Network: The answer is larger
    // than 4 MiB, so it was not read.").
    static constexpr qint64 kChatAnswerLimit = 4 * 1024 * 1024;

    // The transfer time-out of every request (60 seconds unless changed); tests shorten it.
    void setTimeout(std::chrono::milliseconds timeout) { m_timeout = timeout; }

    // POST chat/completions with the messages in conversation order.
    QCoro::Task<ChatCompletion> chat(QString model, QList<ChatMessage> messages, int maxTokens, bool jsonMode,
                                     double temperature, http::Cancel cancel = {}) const;
    // The same with messages that may carry images (sent as Base64 data URLs).
    QCoro::Task<ChatCompletion> chatMultimodal(QString model, QList<ChatMessageMM> messages, int maxTokens,
                                               bool jsonMode, double temperature) const;
    // GET models: the catalogue the key can reach, in the order of the answer.
    QCoro::Task<QList<OpenRouterModel>> listModels() const;

private:
    // The key for one call; throws missingKey or unusableKey.
    QString readKey() const;
    QCoro::Task<QByteArray> send(QString key, QByteArray method, QString path, QByteArray body,
                                 qint64 answerLimit = http::kApiAnswerLimit, http::Cancel cancel = {}) const;

    http::Client m_http;
    KeyProvider m_keyProvider;
    std::chrono::milliseconds m_timeout{http::kDefaultTimeout};
};
