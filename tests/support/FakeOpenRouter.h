#pragma once

#include "support/FakeHttpServer.h"

#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <optional>

namespace fake {

// One model of the fake catalogue, written as the real service writes its entries (with description,
// architecture, pricing texts and the rest). An absent field is left out of the entry.
struct CatalogueModel {
    CatalogueModel(QString id, std::optional<QString> name = {}, std::optional<qint64> contextLength = {},
                   std::optional<QString> promptPrice = {}, std::optional<QString> completionPrice = {})
        : id(std::move(id)), name(std::move(name)), contextLength(contextLength), promptPrice(std::move(promptPrice)),
          completionPrice(std::move(completionPrice))
    {
    }

    QString id;
    std::optional<QString> name;
    std::optional<qint64> contextLength;
    std::optional<QString> promptPrice;      // dollars per token, as text: "0.000003"
    std::optional<QString> completionPrice;
};

// The chat request as the fake read it.
struct CapturedChat {
    QString model;
    QList<QPair<QString, QString>> messages;  // role and text (text parts joined with line feeds)
    QJsonObject body;

    // Every message's text, joined with line feeds: what routes match against.
    QString prompt() const;
    QString system() const;  // the first system message's text
    QString user() const;    // the last user message's text

    static std::optional<CapturedChat> read(const RecordedRequest& request);
};

// What a chat answer holds; the defaults make an ordinary one-choice answer.
struct ChatAnswer {
    // Out of line: inlined into a long test, GCC 12 takes the usage list's initializer for uninitialized.
    explicit ChatAnswer(QString content = {});

    QString content;
    std::optional<QString> model;  // the requested model when unset; leaveOutModel drops the key
    bool leaveOutModel = false;
    std::optional<QList<qint64>> usage{QList<qint64>{12, 34, 46}};  // prompt, completion, total; none: no block
    QList<QString> moreChoices;                                   // further choices after the first
};

// A loopback OpenRouter: GET /api/v1/models and POST /api/v1/chat/completions, answering in the real service's
// shapes. Point QUORVIX_OPENROUTER_ORIGIN at origin().
//
// Every request is recorded (method, path, headers in the order sent, body): requests(), chats(), modelLists().
// Answers come from, in this order: the server's script (server().script(Reply) for a status, headers, a body,
// a delay, a hang or a dropped connection), the key check (requireKey), then the catalogue or the chat routes.
// Chat routes match what the captured prompt contains (first match wins, answering every time); a chat that no
// route matches gets the default answer, and without one a 500 that names the unmatched prompt.
class FakeOpenRouter {
public:
    FakeOpenRouter();

    QString origin() const { return m_server.origin(); }
    FakeHttpServer& server() { return m_server; }

    // The catalogue in the order given.
    void setCatalogue(const QList<CatalogueModel>& models) { m_catalogue = models; }
    // `count` made-up models ("vendorN/model-M"), with names, context sizes and prices, in a shuffled order.
    static QList<CatalogueModel> syntheticCatalogue(int count);
    // The whole models answer, for shapes setCatalogue cannot make.
    void setCatalogueBody(const QByteArray& body) { m_catalogueBody = body; }

    // Requests whose Authorization is not "Bearer " + key are refused with 401 and the service's error body.
    void requireKey(const QString& key) { m_requiredKey = key; }

    // Chats whose prompt contains `needle` (case-sensitive) get `answer` (or `reply`, for statuses and delays).
    void answerChatsContaining(const QString& needle, const ChatAnswer& answer);
    void answerChatsContaining(const QString& needle, const Reply& reply);
    // Chats whose user message names `code` as its target locale.
    void answerTargetLocale(const QString& code, const ChatAnswer& answer);
    void answerTargetLocale(const QString& code, const Reply& reply);
    // The most general route: the first handler that gives a reply answers.
    void answerChats(std::function<std::optional<Reply>(const CapturedChat&)> handler);
    void setDefaultChatAnswer(const ChatAnswer& answer);

    // A chat answer in the service's shape for a request to `requestedModel`.
    static Reply chatReply(const ChatAnswer& answer, const QString& requestedModel = {});
    static QByteArray catalogueBody(const QList<CatalogueModel>& models);

    QList<RecordedRequest> requests() const { return m_server.requests(); }
    QList<CapturedChat> chats() const;
    QList<RecordedRequest> modelLists() const;

private:
    Reply answer(const RecordedRequest& request);

    FakeHttpServer m_server;
    QList<CatalogueModel> m_catalogue;
    std::optional<QByteArray> m_catalogueBody;
    std::optional<QString> m_requiredKey;
    QList<std::function<std::optional<Reply>(const CapturedChat&)>> m_routes;
    std::optional<ChatAnswer> m_defaultAnswer;
};

// A listing as the model drafts or translates one: the six App Store texts, each `textOf(key)`, as compact JSON.
QString listingDraftJson(const std::function<QString(const QString& key)>& textOf);

} // namespace fake
