#include "platform/http/Cancel.h"

#include <QTimer>

#include <qcoro/qcorotimer.h>

namespace http {

CancelToken::~CancelToken() = default;

void CancelToken::cancel()
{
    if (m_cancelled)
        return;
    m_cancelled = true;
    emit cancelled();
}

void throwIfCancelled(const Cancel& cancel)
{
    if (cancel && cancel->isCancelled())
        throw Cancelled{};
}

Cancel anyOf(const Cancel& first, const Cancel& second)
{
    if (!first)
        return second;
    if (!second || second == first)
        return first;
    auto either = std::make_shared<CancelToken>();
    either->m_sources = {first, second};
    for (const Cancel& one : {first, second}) {
        if (one->isCancelled())
            either->cancel();
        else
            QObject::connect(one.get(), &CancelToken::cancelled, either.get(), &CancelToken::cancel);
    }
    return either;
}

bool isCancellation(const std::exception_ptr& error)
{
    if (!error)
        return false;
    try {
        std::rethrow_exception(error);
    } catch (const Cancelled&) {
        return true;
    } catch (...) {
        return false;
    }
}

QCoro::Task<> pause(std::chrono::milliseconds duration, Cancel cancel)
{
    if (cancel && cancel->isCancelled())
        co_return;
    QTimer timer;
    timer.setSingleShot(true);
    // A coarse timer may fire up to 5% early, and a request resent before the server's time is up earns another
    // refusal.
    timer.setTimerType(Qt::PreciseTimer);
    // Cut short on the loop's next turn rather than inside cancel(), as a request's abort is.
    if (cancel)
        QObject::connect(cancel.get(), &CancelToken::cancelled, &timer, [&timer] { timer.start(0); });
    timer.start(duration);
    co_await timer;
}

} // namespace http
