/*
 * Serves HTTP on loopback for tests: bytes read from a socket gather in a per-connection buffer,
 * whole requests are cut from its front, recorded, announced and then judged for a reply. The
 * reply's flags and the pending holds decide whether it is written at once, written later, kept
 * back, left hanging or replaced by a broken connection. Judging comes first, so what a handler
 * changes stays changed even if its answer is never sent. Sockets are children of this object, and
 * the disconnect handler clears what is kept for each. Everything runs on signals and timers, so
 * the owning thread needs a running event loop.
 */
#include "support/FakeHttpServer.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <memory>
#include <utility>

namespace fake {

namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 409: return "Conflict";
    case 429: return "Too Many Requests";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    // A status without an entry still gets a non-empty phrase; 418 goes out as "418 Status".
    default: return "Status";
    }
}

// Parses one whole request from the front of `buffer`, consuming it; false while it is incomplete.
bool takeRequest(QByteArray& buffer, RecordedRequest& out)
{
    // The blank line ends the head. Until it arrives the buffer stays untouched, and the next
    // readyRead tries again with more bytes.
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return false;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    http::Headers headers;
    qsizetype contentLength = 0;
    // Index 0 is the request line, so headers start at 1. The split is on '\n' alone; trimming
    // removes the '\r' left at the end of each line.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed();
        const QByteArray value = line.mid(colon + 1).trimmed();
        headers.append({name, value});
        if (name.compare("Content-Length", Qt::CaseInsensitive) == 0)
            contentLength = value.toLongLong();
    }
    // The 4 is the length of the blank-line separator. With the head ending at 60 and a
    // Content-Length of 10, the request takes 74 bytes; at 73 it still counts as incomplete.
    // Without a Content-Length the body is taken as empty.
    const qsizetype total = headerEnd + 4 + contentLength;
    if (buffer.size() < total)
        return false;

    const QUrl url(QString::fromUtf8(requestLine.value(1)));
    out.method = requestLine.value(0);
    out.target = requestLine.value(1);
    out.path = url.path(QUrl::FullyDecoded);
    out.query = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
    out.headers = headers;
    out.body = buffer.mid(headerEnd + 4, contentLength);
    // Only this request's bytes go: the start of a following one stays in front for the caller's
    // next pass.
    buffer.remove(0, total);
    return true;
}

} // namespace

QByteArray RecordedRequest::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

QString RecordedRequest::queryValue(const QString& key) const
{
    for (const auto& [k, v] : query) {
        if (k == key)
            return v;
    }
    return {};
}

Reply Reply::json(int status, const QByteArray& body)
{
    Reply r(status);
    r.withHeader("Content-Type", "application/json");
    r.body = body;
    return r;
}

Reply Reply::text(int status, const QByteArray& body)
{
    Reply r(status);
    r.withHeader("Content-Type", "text/plain; charset=utf-8");
    r.body = body;
    return r;
}

FakeHttpServer::FakeHttpServer(QObject* parent)
    : QObject(parent)
    , m_server(new QTcpServer(this))
    , m_fallback([](const RecordedRequest&) { return Reply::text(404, "no route"); })
{
    // Port 0 lets the system choose a free port, so several fakes can run side by side; port() and
    // origin() report the one chosen.
    m_server->listen(QHostAddress::LocalHost, 0);
    connect(m_server, &QTcpServer::newConnection, this, &FakeHttpServer::onNewConnection);
}

FakeHttpServer::~FakeHttpServer() = default;

QString FakeHttpServer::origin() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

quint16 FakeHttpServer::port() const
{
    return m_server->serverPort();
}

void FakeHttpServer::route(const QByteArray& method, const QString& path, Handler handler)
{
    // Escaping makes the path literal, so a '.' in it matches just a dot and not any character.
    routePattern(method, QRegularExpression(QRegularExpression::anchoredPattern(QRegularExpression::escape(path))),
                 std::move(handler));
}

void FakeHttpServer::routePattern(const QByteArray& method, const QRegularExpression& path, Handler handler)
{
    // Anchoring makes the pattern cover the whole path: "/edits" does not match "/edits/1". Routes
    // are tried in the order they were added, so a narrow pattern has to come before a broad one
    // that also matches.
    m_routes.append({method, QRegularExpression(QRegularExpression::anchoredPattern(path.pattern())), std::move(handler)});
}

void FakeHttpServer::setFallback(Handler handler)
{
    m_fallback = std::move(handler);
}

void FakeHttpServer::script(Reply reply)
{
    m_script.push_back(std::move(reply));
}

void FakeHttpServer::onNewConnection()
{
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        // Pending sockets start out as children of the QTcpServer. closeConnections() looks among
        // the direct children of this object and finds them only because of this line.
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            // Requests left hanging come first, then those whose answers are still held. Answers
            // already taken by releaseHeld() or loseHeld() are no longer in m_held and so are not
            // reported as abandoned.
            QList<RecordedRequest> unanswered = m_hung.take(socket);
            for (qsizetype i = 0; i < m_held.size();) {
                if (m_held[i].socket == socket) {
                    // Taking an entry moves the next one into the same index, so i advances only
                    // when nothing was taken.
                    unanswered.append(m_held.takeAt(i).request);
                    continue;
                }
                ++i;
            }
            for (const RecordedRequest& request : std::as_const(unanswered)) {
                m_abandoned.append(request);
                Q_EMIT requestAbandoned(request);
            }
            socket->deleteLater();
        });
    }
}

void FakeHttpServer::onReadyRead(QTcpSocket* socket)
{
    QByteArray& buffer = m_buffers[socket];
    buffer.append(socket->readAll());
    RecordedRequest request;
    while (takeRequest(buffer, request)) {
        // Recorded before it is judged, so a handler or a slot on requestReceived already finds it
        // in requests().
        m_requests.append(request);
        Q_EMIT requestReceived(request);
        Reply reply = answer(request);
        // Kept from before the latency is applied, because a drop goes by its own delay alone.
        // With a latency of 200 ms and a delay of 50 ms, an answer leaves after 200 ms but a drop
        // happens after 50 ms.
        const std::chrono::milliseconds ownDelay = reply.delay;
        reply.delay = std::max(reply.delay, m_latency);
        // Unlike a route, this pattern is not anchored and may match anywhere in the path. The
        // first matching entry is used up below, so one call to holdAnswer() holds one answer.
        const auto toHold = std::find_if(m_toHold.begin(), m_toHold.end(), [&request](const auto& held) {
            return (held.first.isEmpty() || held.first == request.method) && held.second.match(request.path).hasMatch();
        });
        if (toHold != m_toHold.end()) {
            reply.held = true;
            m_toHold.erase(toHold);
        }
        if (reply.held || m_holdingAll) {
            reply.held = true;
            m_held.append({socket, request, reply});
            // Emitted after the entry is stored, so a slot can release or lose this very answer.
            Q_EMIT answerHeld(request);
            continue;
        }
        if (reply.drop) {
            // A drop given a delay of its own comes that much later, to a client that has been waiting for the answer.
            if (ownDelay.count() > 0)
                QTimer::singleShot(ownDelay, socket, [socket] { drop(socket); });
            else
                drop(socket);
            return;
        }
        if (reply.hang) {
            m_hung[socket].append(request);
            continue;
        }
        if (reply.delay.count() > 0) {
            // The socket is the timer's context: if it is destroyed first, the write never runs.
            // The reply is captured by value because the local one is gone by then.
            QTimer::singleShot(reply.delay, socket, [socket, reply] { write(socket, reply); });
        } else {
            write(socket, reply);
        }
    }
}

void FakeHttpServer::holdAnswer(const QByteArray& method, const QString& pathPattern)
{
    m_toHold.append({method, QRegularExpression(pathPattern)});
}

void FakeHttpServer::releaseHeld()
{
    m_holdingAll = false;
    // The list is emptied before anything is sent, so slots and disconnect handlers that run
    // meanwhile do not meet these entries again.
    const QList<Held> held = std::exchange(m_held, {});
    for (const Held& answer : held) {
        // The client may have gone while its answer was held; the QPointer is null once the socket
        // is deleted.
        if (!answer.socket || answer.socket->state() != QAbstractSocket::ConnectedState)
            continue;
        if (answer.reply.drop)
            drop(answer.socket);
        else
            write(answer.socket, answer.reply);
    }
}

void FakeHttpServer::loseHeld()
{
    m_holdingAll = false;
    const QList<Held> held = std::exchange(m_held, {});
    for (const Held& answer : held) {
        if (answer.socket && answer.socket->state() == QAbstractSocket::ConnectedState)
            drop(answer.socket);
    }
}

void FakeHttpServer::drop(QTcpSocket* socket)
{
    // Promise a body and close before it comes: the client cannot mistake this for an answer, and it does not
    // silently resend as it would after a close before the first byte. A graceful close, not a reset: a reset can
    // reach the client before the bytes and make it resend after all.
    if (socket->state() != QAbstractSocket::ConnectedState)
        return;
    socket->write("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\npartial");
    socket->disconnectFromHost();
}

void FakeHttpServer::closeConnections()
{
    // abort() closes at once and discards unsent bytes. The disconnect handler deletes each socket
    // later, not on the spot, so the pointers in this list stay valid during the loop.
    for (QTcpSocket* socket : findChildren<QTcpSocket*>(Qt::FindDirectChildrenOnly))
        socket->abort();
}

Reply FakeHttpServer::answer(const RecordedRequest& request)
{
    // A scripted reply is used up by the next request whatever its method or path, and the route's
    // handler does not run, so the fake behind it changes no state.
    if (!m_script.empty()) {
        Reply reply = m_script.front();
        m_script.pop_front();
        return reply;
    }
    for (const Route& route : m_routes) {
        if (route.method == request.method && route.path.match(request.path).hasMatch())
            return route.handler(request);
    }
    return m_fallback(request);
}

void FakeHttpServer::write(QTcpSocket* socket, const Reply& reply)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    for (const auto& [name, value] : reply.headers)
        out += name + ": " + value + "\r\n";
    if (reply.undeclaredLength)
        out += "Connection: close\r\n\r\n";
    else
        out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n\r\n";
    if (reply.drip.count() > 0) {
        socket->write(out);
        auto* timer = new QTimer(socket);
        // The count outlives this call, so it is shared with the timer's lambda. A 3-byte body at
        // 100 ms sends its bytes at about 100, 200 and 300 ms, and the tick at 400 ms stops the
        // timer.
        auto sent = std::make_shared<qsizetype>(0);
        QObject::connect(timer, &QTimer::timeout, socket, [socket, timer, sent, body = reply.body] {
            if (*sent >= body.size()) {
                timer->stop();
                return;
            }
            socket->write(body.mid((*sent)++, 1));
        });
        timer->start(reply.drip);
        return;
    }
    out += reply.body;
    socket->write(out);
    // The close is what tells the client that the body is complete; disconnectFromHost() first
    // lets the pending bytes go out.
    if (reply.undeclaredLength)
        socket->disconnectFromHost();
}

} // namespace fake
