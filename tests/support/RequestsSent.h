#pragma once

#include "support/FakeHttpServer.h"

#include <QByteArray>
#include <QChildEvent>
#include <QEvent>
#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <QRegularExpression>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <utility>

namespace testsupport {

// Tells of each request a network manager sends once its client has heard that it went out whole
// (QNetworkReply::requestSent): the moment from which a failure leaves unknown what the server did with it. The
// client hears it from the network's own thread, so a server may hold the request before then; a test that stops
// waiting for an answer from the moment the server has the request races that news. Told after the client's own
// handlers have run. Lives as long as its parent.
class RequestsSent : public QObject {
public:
    using Sent = std::function<void(const QByteArray& method, const QUrl& url)>;

    RequestsSent(QNetworkAccessManager* network, Sent sent, QObject* parent)
        : QObject(parent)
        , m_sent(std::move(sent))
    {
        network->installEventFilter(this);
    }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() != QEvent::ChildAdded)
            return false;
        // Still being made when it is added: looked at on the next turn, once the manager has handed it to its client
        // (which listens first) and before the network's thread can have told of it.
        const QPointer<QObject> child = static_cast<QChildEvent*>(event)->child();
        QMetaObject::invokeMethod(
            this,
            [this, child] {
                auto* reply = qobject_cast<QNetworkReply*>(child.data());
                if (!reply)
                    return;
                connect(reply, &QNetworkReply::requestSent, this, [this, reply] { m_sent(method(*reply), reply->url()); });
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    static QByteArray method(const QNetworkReply& reply)
    {
        switch (reply.operation()) {
        case QNetworkAccessManager::HeadOperation: return "HEAD";
        case QNetworkAccessManager::GetOperation: return "GET";
        case QNetworkAccessManager::PutOperation: return "PUT";
        case QNetworkAccessManager::PostOperation: return "POST";
        case QNetworkAccessManager::DeleteOperation: return "DELETE";
        default: return reply.request().attribute(QNetworkRequest::CustomVerbAttribute).toByteArray();
        }
    }

    Sent m_sent;
};

// Runs `then` once, for the first request to `server` whose path matches `pathPattern` (and whose method is
// `method`, when given), as soon as the server holds it and `network`'s client has heard that it went out whole:
// where a test stops waiting for the answer, the request counts as one that went out, whatever the machine's load.
// Nothing runs once `context` is gone.
inline void onceOutAndReceived(QNetworkAccessManager* network, fake::FakeHttpServer& server, const QByteArray& method,
                               const QString& pathPattern, QObject* context, std::function<void()> then)
{
    struct State {
        bool sent = false;
        bool received = false;
        bool done = false;
        std::function<void()> then;
    };
    const auto state = std::make_shared<State>();
    state->then = std::move(then);
    const QRegularExpression path(pathPattern);
    const auto matches = [method, path](const QByteArray& m, const QString& p) {
        return (method.isEmpty() || m == method) && path.match(p).hasMatch();
    };
    const auto maybeRun = [state] {
        if (state->sent && state->received && !state->done) {
            state->done = true;
            // Let go of what it holds once it has run: a `then` that keeps `context` alive (a stop that captures
            // itself) would otherwise keep it, and these watchers it owns, for good.
            const std::function<void()> then = std::exchange(state->then, nullptr);
            then();
        }
    };
    new RequestsSent(
        network,
        [state, matches, maybeRun](const QByteArray& m, const QUrl& url) {
            if (!state->sent && matches(m, url.path())) {
                state->sent = true;
                maybeRun();
            }
        },
        context);
    QObject::connect(&server, &fake::FakeHttpServer::requestReceived, context,
                     [state, matches, maybeRun](const fake::RecordedRequest& request) {
                         if (!state->received && matches(request.method, request.path)) {
                             state->received = true;
                             maybeRun();
                         }
                     });
}

} // namespace testsupport
