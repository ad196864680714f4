#pragma once

#include <QObject>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <exception>
#include <memory>
#include <vector>

namespace http {

// What a request throws when its run was cancelled. Not a failure: nothing shows it to the user or logs it as one,
// and it is no TransportError, so a client's own error type never wraps it. `sent`: the request had gone out whole
// when it was abandoned, so the server may have acted on it though its answer was never read.
struct Cancelled {
    bool sent = false;
};

// One run's cancellation, shared (std::shared_ptr) by the run and whoever may stop it. Cancelling is for good: a
// request handed the token is aborted where it stands and throws Cancelled, one sent later throws Cancelled
// before anything is sent, and a pause() under it ends early. The abort happens on the next turn of the event
// loop, never inside cancel(), so a run never resumes inside the click that stopped it. Main thread only.
class CancelToken : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(CancelToken)
public:
    CancelToken() = default;
    ~CancelToken() override;

    void cancel();
    bool isCancelled() const { return m_cancelled; }

signals:
    // Once, on the first cancel().
    void cancelled();

private:
    friend std::shared_ptr<CancelToken> anyOf(const std::shared_ptr<CancelToken>&, const std::shared_ptr<CancelToken>&);

    bool m_cancelled = false;
    // What cancels this one (anyOf), kept as long as it is: a token made on the spot to be combined would otherwise be
    // gone, and its cancel with it, the moment the expression that made it ends.
    std::vector<std::shared_ptr<CancelToken>> m_sources;
};

using Cancel = std::shared_ptr<CancelToken>;

// Throws Cancelled when `cancel` is set and cancelled.
void throwIfCancelled(const Cancel& cancel);
// A token cancelled as soon as either of `first` and `second` is (at once when one already is); either may be null,
// and then the other is given back as it is.
Cancel anyOf(const Cancel& first, const Cancel& second);
// Whether a caught exception is a cancellation.
bool isCancellation(const std::exception_ptr& error);

// Waits `duration`, or until `cancel` is cancelled (whichever comes first); never throws.
QCoro::Task<> pause(std::chrono::milliseconds duration, Cancel cancel);

} // namespace http
