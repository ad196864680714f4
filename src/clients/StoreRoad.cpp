#include "clients/StoreRoad.h"

#include "platform/http/Cancel.h"
#include "platform/system/Log.h"
#include "platform/system/WorkStop.h"

#include <QUrl>

#include <utility>

StoreRoad::StoreRoad(QString component, QString store)
    : m_component(std::move(component))
    , m_store(std::move(store))
{
}

StoreRoad StoreRoad::withStop(std::shared_ptr<WorkStop> stop) const
{
    StoreRoad copy(*this);
    copy.m_stop = std::move(stop);
    return copy;
}

http::Cancel StoreRoad::readStop() const
{
    return m_stop ? m_stop->token() : nullptr;
}

QCoro::Task<http::Response> StoreRoad::exchange(const http::Client& http, QNetworkRequest request, QByteArray method,
                                                QByteArray body, http::Cancel cancel, http::Cancel halt,
                                                QString change) const
{
    const bool read = method == "GET";
    // Copied: the road is not touched after the first wait, so a road whose client is gone by then will do.
    const QString component = m_component;
    const QString store = m_store;
    const QString path = request.url().path();
    // While it is out, a change is one that a stopped run waits to hear of. One answered 429 was not taken: the wait
    // before its resend holds nobody back, and a stop during that wait leaves nothing to tell.
    WorkStop::Sending sending = change.isEmpty() ? WorkStop::Sending() : WorkStop::sending(m_stop, change);
    http::Response response;
    try {
        response = co_await http.send(std::move(request), method, body, std::move(cancel), std::move(halt));
    } catch (const http::TransportError& e) {
        throw http::TransportError{e.description, e.sent && !read};
    } catch (const http::Cancelled& e) {
        if (read)
            throw http::Cancelled{};
        if (e.sent && !change.isEmpty()) {
            diag::log(component, QStringLiteral("stopped waiting for the answer to %1 %2; %3 may have taken the change")
                                     .arg(QString::fromLatin1(method), path, store));
        }
        throw;
    }
    if (response.status == 429)
        sending.notTaken();
    co_return response;
}
