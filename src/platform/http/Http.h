#pragma once

#include "platform/http/Cancel.h"

#include <QByteArray>
#include <QList>
#include <QNetworkRequest>
#include <QPair>
#include <QString>
#include <QtGlobal>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>

class QNetworkAccessManager;
class QUrl;

// How the program makes a request, written once: the per-request timeouts, the bound on an answer's size, the
// redirects it follows, the resend after a 429 answer and the split between transport failures (thrown) and
// HTTP answers (returned, whatever their status).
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

// A request that never produced an HTTP answer: refused, dropped, timed out, or an answer too large to read.
// `description` is a sentence (the transport's own, or ours); clients put their "Network: " in front of it.
// `sent`: the request had gone out whole before the exchange failed, so the server may have acted on it (a change
// it made whose answer was lost); false when it never left (refused, no such host, failed before it was written).
struct TransportError {
    QString description;
    bool sent = false;
};

// The transfer timeout: a request fails when nothing arrives for this long.
constexpr std::chrono::seconds kDefaultTimeout{60};
// The total deadline: a request fails when its answer is not complete after this long, however steadily the
// bytes come, so that a server dripping one byte at a time cannot hold a pull for ever.
constexpr std::chrono::seconds kDefaultDeadline{120};
// The largest answer body read (after decompression). A larger one is abandoned as it streams in.
constexpr qint64 kApiAnswerLimit = 64 * 1024 * 1024;
constexpr qint64 kImageAnswerLimit = 5 * 1024 * 1024;
// Redirects within the request's origin followed for one request; the answer after the last is returned.
constexpr int kMaxRedirects = 5;

// The bounds of every exchange of a Client. The transfer timeout is the request's own (kDefaultTimeout when
// it sets none) and applies besides the deadline.
struct Limits {
    std::chrono::milliseconds deadline = kDefaultDeadline;
    qint64 maxAnswerBytes = kApiAnswerLimit;

    // For pictures fetched from addresses that stores hand out.
    static Limits images() { return {kDefaultDeadline, kImageAnswerLimit}; }
};

// Same scheme, host and port, a port left out counting as the scheme's default one (80, 443).
bool sameOrigin(const QUrl& a, const QUrl& b);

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

// The wait a 429 answer asks for, in seconds, under `policy`. Retry-After may carry a fraction ("1.5"); a date,
// a value with a leading or trailing blank, or any other text counts as not a number.
double retryAfterSeconds(const Response& response, const RetryPolicy& policy);

// Runs `attempt`, and runs it again after each 429 answer as `policy` says. An attempt may await other
// work first (a fresh token, say); whatever it throws goes to the caller unchanged. Once `halt` is cancelled no
// attempt begins: the wait before a resend ends there and then, and Cancelled (not sent: the last answer said the
// request was not taken) is thrown in place of the resend.
QCoro::Task<Response> retryingOn429(std::function<QCoro::Task<Response>()> attempt, RetryPolicy policy,
                                    Cancel halt = {});

// Requests through one network manager under one set of Limits. Cheap to copy.
//
// Redirects: a redirect (301, 302, 303, 307, 308) to the request's own origin is followed, with the request's
// headers (its Authorization among them); 303, and 301 or 302 after a method other than GET and HEAD, go on
// as a GET without a body. A redirect to any other origin is never followed: the redirect answer itself is
// returned, so the caller reports it as the HTTP status it is and no header of ours reaches the other host.
//
// The manager's HTTP cache: a GET that lets a cache answer is answered by a fresh stored copy without a request. A
// stale copy is asked after with a conditional request (its ETag, its Last-Modified); the server's 304 confirms it,
// and the copy is the answer, renewed. Whatever else the server says is the answer, a server error included: a stored
// copy never stands in for it.
class Client {
public:
    explicit Client(QNetworkAccessManager* network, Limits limits = {});

    // One request, redirects within its origin included, all within `limits().deadline`. A request without a
    // transfer timeout gets kDefaultTimeout. Throws TransportError when the deadline passes or the answer grows
    // past `limits().maxAnswerBytes`, and before sending anything when a header value holds a carriage return or
    // a line feed: such a value would end the header early and let its rest pose as headers or a request.
    // Throws Cancelled, and nothing else, once `cancel` is cancelled before the answer is read: the request under
    // way is aborted (its connection closed) and none is sent after it. `halt` sends nothing more either, but lets
    // the request under way be answered: for a change, whose answer says what the server did with it. Once it is
    // cancelled no request goes out (the first one included) and no redirect is followed; Cancelled is thrown
    // instead.
    QCoro::Task<Response> send(QNetworkRequest request, QByteArray method, QByteArray body = {},
                               Cancel cancel = {}, Cancel halt = {}) const;

    QNetworkAccessManager* network() const { return m_network; }
    const Limits& limits() const { return m_limits; }
    void setLimits(const Limits& limits) { m_limits = limits; }

private:
    QNetworkAccessManager* m_network;
    Limits m_limits;
};

} // namespace http
