#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkRequest>
#include <QPair>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>

class QNetworkAccessManager;

// How the program makes a request, written once: the per-request timeout, the resend after a 429 answer and
// the split between transport failures (thrown) and HTTP answers (returned, whatever their status).
namespace http {

using Headers = QList<QPair<QByteArray, QByteArray>>;

struct Response {
    int status = 0;
    Headers headers;
    QByteArray body;

    // Case-insensitive; the first value, or an empty array when the header is absent.
    QByteArray header(const QByteArray& name) const;
    bool isSuccess() const { return status >= 200 && status <= 299; }
};

// A request that never produced an HTTP answer: refused, dropped, timed out. `description` is the
// transport's own sentence; clients put their "Network: " in front of it.
struct TransportError {
    QString description;
};

constexpr std::chrono::seconds kDefaultTimeout{60};

// Answers with status 429 are sent again after the Retry-After seconds (a fraction counts); a Retry-After
// that is missing, negative or not a number (an HTTP date among them) waits `defaultWait`; no wait is
// longer than `maxWait`. After `maxResends` resends the 429 answer is returned to the caller, who turns it
// into its HTTP error.
struct RetryPolicy {
    int maxResends = 5;
    int defaultWait = 5;
    int maxWait = 60;
    // The length of one Retry-After second; tests shorten it.
    std::chrono::milliseconds secondUnit{1000};
};

// The wait a 429 answer asks for, in seconds, under `policy`. Retry-After may carry a fraction ("1.5"); a date
// or any other text counts as not a number.
double retryAfterSeconds(const Response& response, const RetryPolicy& policy);

// Runs `attempt`, and runs it again after each 429 answer as `policy` says. An attempt may await other
// work first (a fresh token, say); whatever it throws goes to the caller unchanged.
QCoro::Task<Response> retryingOn429(std::function<QCoro::Task<Response>()> attempt, RetryPolicy policy);

class Client {
public:
    explicit Client(QNetworkAccessManager* network);

    // One exchange. A request without a transfer timeout gets kDefaultTimeout. Throws TransportError, also
    // before sending anything when a header value holds a carriage return or a line feed: such a value would
    // end the header early and let its rest pose as headers or a request of its own.
    QCoro::Task<Response> send(QNetworkRequest request, QByteArray method, QByteArray body = {}) const;

    // Sends, and resends after each 429 as `policy` says. `makeRequest` is called for every attempt so a
    // resend can carry a fresh token. Throws TransportError.
    QCoro::Task<Response> sendRetrying(std::function<QNetworkRequest()> makeRequest, QByteArray method,
                                       QByteArray body, RetryPolicy policy) const;

    QNetworkAccessManager* network() const { return m_network; }

private:
    QNetworkAccessManager* m_network;
};

} // namespace http
