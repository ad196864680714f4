#include "platform/http/Http.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

#include <qcoro/qcoronetworkreply.h>
#include <qcoro/qcorotimer.h>

#include <cmath>
#include <memory>

namespace http {

QByteArray Response::header(const QByteArray& name) const
{
    for (const auto& [key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

double retryAfterSeconds(const Response& response, const RetryPolicy& policy)
{
    bool ok = false;
    const double seconds = response.header("Retry-After").trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(seconds) || seconds < 0)
        return std::min(policy.defaultWait, policy.maxWait);
    return std::min(seconds, double(policy.maxWait));
}

QCoro::Task<Response> retryingOn429(std::function<QCoro::Task<Response>()> attempt, RetryPolicy policy)
{
    for (int resends = 0;; ++resends) {
        Response response = co_await attempt();
        if (response.status != 429 || resends >= policy.maxResends)
            co_return response;
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(std::chrono::duration_cast<std::chrono::milliseconds>(policy.secondUnit
                                                                          * retryAfterSeconds(response, policy)));
        co_await timer;
    }
}

Client::Client(QNetworkAccessManager* network)
    : m_network(network)
{
}

QCoro::Task<Response> Client::send(QNetworkRequest request, QByteArray method, QByteArray body) const
{
    for (const QByteArray& name : request.rawHeaderList()) {
        const QByteArray value = request.rawHeader(name);
        // The value is never quoted: it may be a credential.
        if (value.contains('\r') || value.contains('\n'))
            throw TransportError{QCoreApplication::translate("http::Client",
                                                             "The request header \"%1\" contains a line break; "
                                                             "nothing was sent.")
                                     .arg(QString::fromLatin1(name))};
    }
    if (request.transferTimeout() == 0)
        request.setTransferTimeout(int(std::chrono::milliseconds(kDefaultTimeout).count()));
    QNetworkReply* reply = nullptr;
    if (method == "GET" && body.isEmpty()) {
        // A plain GET, not a custom verb: only GET answers go through the manager's HTTP cache.
        reply = m_network->get(request);
    } else {
        // The reply owns its upload buffer so a reply that outlives this frame never reads freed memory.
        auto* buffer = new QBuffer;
        buffer->setData(body);
        buffer->open(QIODevice::ReadOnly);
        reply = m_network->sendCustomRequest(request, method, buffer);
        buffer->setParent(reply);
    }
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> guard(reply, [](QNetworkReply* r) { r->deleteLater(); });

    co_await reply;

    // Errors below 200 are the network's and the proxy's (refused, closed, timed out); from 200 up they
    // describe an HTTP answer, which the caller judges by its status.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const auto error = reply->error();
    if (!status.isValid() || (error != QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied))
        throw TransportError{reply->errorString()};
    Response response;
    response.status = status.toInt();
    response.headers = reply->rawHeaderPairs();
    response.body = reply->readAll();
    co_return response;
}

QCoro::Task<Response> Client::sendRetrying(std::function<QNetworkRequest()> makeRequest, QByteArray method,
                                           QByteArray body, RetryPolicy policy) const
{
    // Named, not a temporary in the co_await: g++ 12 has destroyed such a temporary's captures twice.
    std::function<QCoro::Task<Response>()> attempt = [this, makeRequest, method, body] {
        return send(makeRequest(), method, body);
    };
    co_return co_await retryingOn429(std::move(attempt), policy);
}

} // namespace http
