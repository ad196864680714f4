#pragma once

#include "platform/http/Http.h"

#include <QByteArray>
#include <QHash>
#include <QJsonDocument>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QRegularExpression>
#include <QString>

#include <chrono>
#include <deque>
#include <functional>

class QTcpServer;
class QTcpSocket;

namespace fake {

struct RecordedRequest {
    QByteArray method;
    QByteArray target;                         // the request target exactly as sent, query included
    QString path;                              // decoded, without the query
    QList<QPair<QString, QString>> query;      // decoded items, in the order sent
    http::Headers headers;
    QByteArray body;

    QByteArray header(const QByteArray& name) const;  // case-insensitive, empty when absent
    QString queryValue(const QString& key) const;
    QJsonDocument json() const { return QJsonDocument::fromJson(body); }
};

struct Reply {
    explicit Reply(int status = 200) : status(status) {}

    int status;
    http::Headers headers;
    QByteArray body;
    std::chrono::milliseconds delay{0};
    bool hang = false;   // never answer; the connection stays open
    bool drop = false;   // close the connection without an answer (after its own `delay`, not the latency)
    // The head at once, then the body one byte per interval, as a server that never quite stops sending.
    std::chrono::milliseconds drip{0};
    // No Content-Length: the body ends when the server closes the connection, so its size shows as it streams.
    bool undeclaredLength = false;
    // Kept back, whatever its delay, until the test says: FakeHttpServer::releaseHeld sends it (a drop drops then),
    // FakeHttpServer::loseHeld closes its connection without it.
    bool held = false;

    static Reply json(int status, const QByteArray& body);
    static Reply json(int status, const QJsonDocument& body) { return json(status, body.toJson(QJsonDocument::Compact)); }
    static Reply text(int status, const QByteArray& body);
    static Reply noContent() { return Reply(204); }
    static Reply hangs() { Reply r; r.hang = true; return r; }
    static Reply dropped() { Reply r; r.drop = true; return r; }
    static Reply redirect(int status, const QByteArray& location) { return Reply(status).withHeader("Location", location); }
    Reply& withHeader(const QByteArray& name, const QByteArray& value) { headers.append(qMakePair(name, value)); return *this; }
    Reply& after(std::chrono::milliseconds d) { delay = d; return *this; }
    Reply& dripping(std::chrono::milliseconds interval) { drip = interval; return *this; }
    Reply& withoutLength() { undeclaredLength = true; return *this; }
    Reply& heldBack() { held = true; return *this; }
};

// A small HTTP/1.1 server on 127.0.0.1 and a free port for loopback fakes of the remote services. It
// records every request and answers from, in this order: the script of queued replies, the routes (first
// match wins), the fallback (404 by default). Keep-alive connections and several requests per connection
// are handled, since QNetworkAccessManager reuses connections.
class FakeHttpServer : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<Reply(const RecordedRequest&)>;

    explicit FakeHttpServer(QObject* parent = nullptr);
    ~FakeHttpServer() override;

    QString origin() const;  // "http://127.0.0.1:<port>"
    quint16 port() const;

    void route(const QByteArray& method, const QString& path, Handler handler);
    void routePattern(const QByteArray& method, const QRegularExpression& path, Handler handler);
    void setFallback(Handler handler);
    void script(Reply reply);
    // Every answer waits at least this long, as a far-away service would (a reply's own longer delay wins).
    void setLatency(std::chrono::milliseconds latency) { m_latency = latency; }

    const QList<RecordedRequest>& requests() const { return m_requests; }
    qsizetype requestCount() const { return m_requests.size(); }
    void clearRequests() { m_requests.clear(); }
    // The hung requests (Reply::hangs) whose connection the client closed while it waited: what a request the
    // client aborted looks like from here. In the order the connections closed.
    const QList<RecordedRequest>& abandoned() const { return m_abandoned; }
    // Closes every client connection at once, with the answers still held back (delayed or hung): a client
    // waiting for one hears the server go away, as it would from a server that stops.
    void closeConnections();

    // Answers that come when the test says, not after a time: every answer from now on is held back as
    // Reply::heldBack holds one, until releaseHeld() or loseHeld().
    void holdAnswers() { m_holdingAll = true; }
    // The answer to the next request of `method` (any, when empty) whose path matches `pathPattern` is held back.
    void holdAnswer(const QByteArray& method, const QString& pathPattern);
    // Sends the answers held back, in the order they were held (a held drop drops now), and holds no more.
    void releaseHeld();
    // Closes the connections of the answers held back without a byte of them, as answers lost on the way (what a
    // request changes, it has changed), and holds no more.
    void loseHeld();
    qsizetype heldCount() const { return m_held.size(); }

Q_SIGNALS:
    void requestReceived(const fake::RecordedRequest& request);
    void requestAbandoned(const fake::RecordedRequest& request);
    // An answer was judged and held back: a test may release or lose it from here.
    void answerHeld(const fake::RecordedRequest& request);

private:
    struct Route {
        QByteArray method;
        QRegularExpression path;
        Handler handler;
    };
    void onNewConnection();
    struct Held {
        QPointer<QTcpSocket> socket;
        RecordedRequest request;
        Reply reply;
    };
    void onReadyRead(QTcpSocket* socket);
    Reply answer(const RecordedRequest& request);
    static void write(QTcpSocket* socket, const Reply& reply);
    static void drop(QTcpSocket* socket);

    QTcpServer* m_server;
    QList<Route> m_routes;
    Handler m_fallback;
    std::deque<Reply> m_script;
    QList<RecordedRequest> m_requests;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QHash<QTcpSocket*, QList<RecordedRequest>> m_hung;  // per connection, the requests left unanswered
    QList<RecordedRequest> m_abandoned;
    std::chrono::milliseconds m_latency{0};
    QList<Held> m_held;
    bool m_holdingAll = false;
    QList<QPair<QByteArray, QRegularExpression>> m_toHold;  // method and path of answers to hold, each once
};

} // namespace fake
