#include "platform/http/Http.h"

#include "platform/http/StoredCopy.h"

#include <QAbstractNetworkCache>
#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>
#include <QUrl>

#include <qcoro/qcoronetworkreply.h>

#include <cmath>
#include <memory>
#include <optional>

namespace http {

namespace {

QString secondsText(std::chrono::milliseconds duration)
{
    return QString::number(double(duration.count()) / 1000.0);
}

QString timedOutText(std::chrono::milliseconds deadline)
{
    return QCoreApplication::translate("http", "The request timed out: no complete answer after %1 seconds.")
        .arg(secondsText(deadline));
}

QString tooLargeText(qint64 limit)
{
    return QCoreApplication::translate("http", "The answer is larger than %1, so it was not read.")
        .arg(QLocale().formattedDataSize(limit, 0, QLocale::DataSizeIecFormat));
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}

// Where a redirect answer points, resolved against the request; empty for any other answer.
QUrl redirectTarget(const QUrl& requested, const Response& response)
{
    switch (response.status) {
    case 301: case 302: case 303: case 307: case 308: break;
    default: return {};
    }
    const QByteArray location = response.header("Location");
    if (location.isEmpty())
        return {};
    const QUrl target = requested.resolved(QUrl::fromEncoded(location));
    return target.isValid() ? target : QUrl();
}

// What one exchange saw while it ran; shared with the reply's handlers, which may outlive the awaiting frame.
struct Watch {
    enum class Stop { none, deadline, tooLarge, cancelled, storedAnswer };
    Stop stop = Stop::none;
    // The request went out whole: from then on a failure leaves unknown what the server did with it.
    bool sent = false;
    QByteArray body;
};

// Thrown by an exchange that the manager's cache answered in place of the server.
struct StoredAnswer {};

// Whether the answer under way is one the cache gave in place of the server's. Qt's HTTP cache hands out its stored
// copy the moment it reads the head of a 5xx answer, whatever the request asked for, with the stored status and no
// error; the server's error follows only once its body has been read, and on a busy machine that is after the stored
// copy has been read whole and the request has finished. So once the request has gone to the server (`sent`), a copy
// from the cache is never taken for its answer; nor is one for a request that asked for the network alone. A GET that
// lets the cache answer meets no such copy: its stored copy is out of the cache while the server is asked
// (exchangeThroughCache), so this guards the requests that asked for the network alone, and a copy another request
// stored meanwhile.
bool storedInPlaceOfAnswer(const QNetworkReply& reply, bool networkAlone, bool sent)
{
    return reply.attribute(QNetworkRequest::SourceIsFromCacheAttribute).toBool()
        && (networkAlone || sent || reply.error() >= QNetworkReply::ContentAccessDenied);
}

// Whether the answer's body is shorter than the length its head declared. Qt 6.4 takes a connection that closes
// part-way through a body for the body's end when it notices the close late (as on a busy machine), and finishes the
// reply without an error; such a body is a failed exchange, not an answer. (An answer Qt decompressed declares no
// length: Qt drops the one of the compressed bytes.)
bool isCutShort(const QNetworkReply& reply, const QByteArray& method, const Response& response)
{
    bool declared = false;
    const qint64 length = reply.header(QNetworkRequest::ContentLengthHeader).toLongLong(&declared);
    const bool bodyExpected = method != "HEAD" && response.status >= 200 && response.status != 204
        && response.status != 304;
    return declared && bodyExpected && response.body.size() < length
        && !reply.attribute(QNetworkRequest::SourceIsFromCacheAttribute).toBool();
}

// One round trip, within `deadline` and `limits`.
QCoro::Task<Response> exchange(QNetworkAccessManager* network, Limits limits, QNetworkRequest request,
                               QByteArray method, QByteArray body, QDeadlineTimer deadline, Cancel cancel)
{
    throwIfCancelled(cancel);
    if (deadline.hasExpired())
        throw TransportError{timedOutText(limits.deadline)};
    QNetworkReply* reply = nullptr;
    if (method == "GET" && body.isEmpty()) {
        // A plain GET, not a custom verb: only GET answers go through the manager's HTTP cache.
        reply = network->get(request);
    } else if (body.isEmpty()) {
        // The same bytes as an empty upload, but Qt 6.4 tells when a request without an upload device has gone out
        // (requestSent), and never for an empty upload.
        request.setHeader(QNetworkRequest::ContentLengthHeader, 0);
        reply = network->sendCustomRequest(request, method);
    } else {
        // The reply owns its upload buffer so a reply that outlives this frame never reads freed memory.
        auto* buffer = new QBuffer;
        buffer->setData(body);
        buffer->open(QIODevice::ReadOnly);
        reply = network->sendCustomRequest(request, method, buffer);
        buffer->setParent(reply);
    }
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> guard(reply, [](QNetworkReply* r) { r->deleteLater(); });

    // The handlers belong to the reply, not to this frame: an abort resumes the frame from inside them.
    const auto watch = std::make_shared<Watch>();
    const qint64 limit = limits.maxAnswerBytes;
    const auto stop = [reply, watch](Watch::Stop why) {
        if (watch->stop != Watch::Stop::none)
            return;
        watch->stop = why;
        reply->abort();
    };
    // Told as soon as it shows, before a byte of it is taken: Qt 6.4 stalls such an answer once its first bytes
    // are read, until the transfer timeout.
    const bool networkAlone = request.attribute(QNetworkRequest::CacheLoadControlAttribute).toInt()
        == QNetworkRequest::AlwaysNetwork;
    const auto refuseStored = [reply, watch, stop, networkAlone] {
        if (storedInPlaceOfAnswer(*reply, networkAlone, watch->sent))
            stop(Watch::Stop::storedAnswer);
    };
    QObject::connect(reply, &QNetworkReply::requestSent, reply, [watch] { watch->sent = true; });
    QObject::connect(reply, &QNetworkReply::errorOccurred, reply, refuseStored);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, refuseStored);
    auto* timer = new QTimer(reply);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, reply, [stop] { stop(Watch::Stop::deadline); });
    timer->start(std::chrono::ceil<std::chrono::milliseconds>(deadline.remainingTimeAsDuration()));
    if (cancel) {
        // Queued: the abort, and this frame resuming from it, come on the loop's next turn, not inside cancel().
        QObject::connect(cancel.get(), &CancelToken::cancelled, reply, [stop] { stop(Watch::Stop::cancelled); },
                         Qt::QueuedConnection);
    }
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, limit, stop] {
        bool declared = false;
        const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&declared);
        if (declared && length > limit)
            stop(Watch::Stop::tooLarge);
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, watch, limit, stop, networkAlone] {
        if (storedInPlaceOfAnswer(*reply, networkAlone, watch->sent)) {
            stop(Watch::Stop::storedAnswer);
            return;
        }
        // Read as it comes, so an answer that keeps growing is stopped at the limit, not once it is whole.
        watch->body += reply->readAll();
        if (watch->body.size() > limit)
            stop(Watch::Stop::tooLarge);
    });

    co_await reply;
    timer->stop();

    const bool sent = watch->sent;
    switch (watch->stop) {
    case Watch::Stop::deadline: throw TransportError{timedOutText(limits.deadline), sent};
    case Watch::Stop::tooLarge: throw TransportError{tooLargeText(limit), sent};
    case Watch::Stop::cancelled: throw Cancelled{sent};
    case Watch::Stop::storedAnswer: throw StoredAnswer{};
    case Watch::Stop::none: break;
    }
    if (storedInPlaceOfAnswer(*reply, networkAlone, sent))
        throw StoredAnswer{};
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const auto error = reply->error();
    if (error == QNetworkReply::OperationCanceledError) {
        // Nothing of ours cancelled it, so the transfer timeout did; Qt's own words ("Operation canceled")
        // would not say so.
        throw TransportError{
            QCoreApplication::translate("http", "The request timed out: nothing arrived for %1 seconds.")
                .arg(secondsText(std::chrono::milliseconds(request.transferTimeout()))),
            sent};
    }
    // Errors below 200 are the network's and the proxy's (refused, closed, timed out); from 200 up they
    // describe an HTTP answer, which the caller judges by its status.
    if (!status.isValid() || (error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied))
        throw TransportError{reply->errorString(), sent};
    Response response;
    response.status = status.toInt();
    response.headers = reply->rawHeaderPairs();
    response.body = std::move(watch->body);
    response.body += reply->readAll();
    if (response.body.size() > limit)
        throw TransportError{tooLargeText(limit), sent};
    if (isCutShort(*reply, method, response))
        throw TransportError{
            QCoreApplication::translate("http", "The connection closed before the whole answer arrived."), sent};
    co_return response;
}

// One round trip for a request the cache may answer. A fresh stored copy is the answer, and nothing is sent. A stale
// one is taken out of the cache while the server is asked whether it still holds, so Qt has no copy to put in place
// of what the server says: a 304 is the server's confirmation, and the copy, renewed by it, is put back and is the
// answer; a 5xx or 429 answer, or none at all, says nothing new of the resource, and the copy goes back as it was;
// any other answer is the server's word, and the copy stays out.
QCoro::Task<Response> exchangeThroughCache(QNetworkAccessManager* network, Limits limits, QNetworkRequest request,
                                           QByteArray method, QByteArray body, QDeadlineTimer deadline, Cancel cancel)
{
    // Guarded: the manager and its cache may be gone by the time the server has answered.
    const QPointer<QAbstractNetworkCache> cache = network->cache();
    std::optional<StoredCopy> stored
        = method == "GET" && body.isEmpty() ? StoredCopy::of(cache, request) : std::nullopt;
    if (!stored)
        co_return co_await exchange(network, limits, request, method, body, deadline, cancel);
    if (stored->isFresh(QDateTime::currentDateTimeUtc())) {
        throwIfCancelled(cancel);
        Response response = stored->response();
        if (response.body.size() > limits.maxAnswerBytes)
            throw TransportError{tooLargeText(limits.maxAnswerBytes)};
        co_return response;
    }
    cache->remove(request.url());
    stored->askIfChanged(request);
    Response response;
    try {
        response = co_await exchange(network, limits, request, method, body, deadline, cancel);
    } catch (...) {
        if (cache)
            stored->putBack(cache);
        throw;
    }
    if (response.status == 304) {
        stored->renew(response.headers, QDateTime::currentDateTimeUtc());
        if (cache)
            stored->putBack(cache);
        co_return stored->response();
    }
    if (cache && (response.status >= 500 || response.status == 429))
        stored->putBack(cache);
    co_return response;
}

} // namespace

QByteArray Response::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

bool sameOrigin(const QUrl& a, const QUrl& b)
{
    const auto defaultPort = [](const QUrl& url) {
        const QString scheme = url.scheme().toLower();
        return scheme == QLatin1String("https") ? 443 : scheme == QLatin1String("http") ? 80 : -1;
    };
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0
        && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 && a.port(defaultPort(a)) == b.port(defaultPort(b));
}

double retryAfterSeconds(const Response& response, const RetryPolicy& policy)
{
    const QByteArray value = response.header("Retry-After");
    bool ok = false;
    // The whole value must be the number; toDouble() alone would forgive blanks around it.
    const double seconds = value.isEmpty() || isBlank(value.front()) || isBlank(value.back()) ? 0 : value.toDouble(&ok);
    if (!ok || !std::isfinite(seconds) || seconds < 0)
        return std::min(policy.defaultWait, policy.maxWait);
    return std::min(seconds, double(policy.maxWait));
}

QCoro::Task<Response> retryingOn429(std::function<QCoro::Task<Response>()> attempt, RetryPolicy policy, Cancel halt)
{
    for (int resends = 0;; ++resends) {
        throwIfCancelled(halt);
        Response response = co_await attempt();
        if (response.status != 429 || resends >= policy.maxResends)
            co_return response;
        co_await pause(std::chrono::duration_cast<std::chrono::milliseconds>(policy.secondUnit
                                                                             * retryAfterSeconds(response, policy)),
                       halt);
    }
}

Client::Client(QNetworkAccessManager* network, Limits limits)
    : m_network(network)
    , m_limits(limits)
{
}

QCoro::Task<Response> Client::send(QNetworkRequest request, QByteArray method, QByteArray body, Cancel cancel,
                                   Cancel halt) const
{
    throwIfCancelled(halt);
    for (const QByteArray& name : request.rawHeaderList()) {
        const QByteArray value = request.rawHeader(name);
        // The value is never quoted: it may be a credential.
        if (value.contains('\r') || value.contains('\n'))
            throw TransportError{QCoreApplication::translate("http::Client",
                                                             "The request header \"%1\" contains a line break; "
                                                             "nothing was sent.")
                                     .arg(QString::fromLatin1(name))};
    }
    // Copied: nothing of the client is touched after the first wait, so a client made for one call will do.
    QNetworkAccessManager* const network = m_network;
    const Limits limits = m_limits;
    if (request.transferTimeout() == 0)
        request.setTransferTimeout(int(std::chrono::milliseconds(kDefaultTimeout).count()));
    // Qt would follow a redirect to any host and send our Authorization header along; redirects are ours to
    // judge.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    const QUrl origin = request.url();
    const QDeadlineTimer deadline(limits.deadline);
    bool askedPastTheCache = false;
    for (int redirects = 0;; ++redirects) {
        Response response;
        try {
            response = co_await exchangeThroughCache(network, limits, request, method, body, deadline, cancel);
        } catch (const StoredAnswer&) {
            // A stored copy is never reported as the server's answer: it is dropped, and the server asked once more,
            // when there is no copy left to put in place of what it says.
            if (askedPastTheCache) {
                throw TransportError{QCoreApplication::translate(
                    "http", "The network cache answered in place of the server, twice; the answer was not used.")};
            }
            askedPastTheCache = true;
            if (QAbstractNetworkCache* cache = network->cache())
                cache->remove(request.url());
            --redirects;  // the same request again, not a redirect
            continue;
        }
        // An answer read in the same turn as the cancel, before the abort came, is dropped all the same: what it
        // said is not told, so it counts as a request whose answer never came.
        if (cancel && cancel->isCancelled())
            throw Cancelled{true};
        const QUrl target = redirectTarget(request.url(), response);
        if (target.isEmpty() || redirects == kMaxRedirects || !sameOrigin(target, origin))
            co_return response;
        // A redirect is a request of its own: a halted run sends it no more than any other.
        throwIfCancelled(halt);
        const bool keepsMethod = response.status == 307 || response.status == 308
            || (response.status != 303 && (method == "GET" || method == "HEAD"));
        if (!keepsMethod) {
            method = "GET";
            body.clear();
        }
        request.setUrl(target);
    }
}

} // namespace http
