#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

#include <QTimer>

#include <chrono>
#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace testsupport {

// Processes events until `pred` holds or the deadline passes; returns whether it held. Tests wait on a
// condition, never for a fixed time. The deadline only bounds a failing wait: a sanitized pull on a loaded
// two-core machine may take more than ten seconds.
//
// The thread sleeps until an event comes rather than polling: the overload of processEvents that takes a time
// ignores WaitForMoreEvents and returns at once when nothing is pending, so a loop over it spun a core the
// program under test needed. A coarse timer wakes the wait for what changes without an event (a worker's
// result read by the predicate) and for the deadline.
template <typename Pred>
bool waitUntil(Pred pred, std::chrono::milliseconds timeout = std::chrono::seconds(30))
{
    if (pred())
        return true;
    QDeadlineTimer deadline(timeout);
    QTimer wake;
    wake.start(std::chrono::milliseconds(20));
    while (!pred()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// waitUntil for a test that must say, when the wait runs out, what it waited for and what it saw instead:
// `seen` describes the program's state at that moment (requests that reached a fake, a service's phase).
template <typename Pred, typename Seen>
::testing::AssertionResult waitFor(const char* what, Pred pred, Seen seen,
                                   std::chrono::milliseconds timeout = std::chrono::seconds(30))
{
    if (waitUntil(pred, timeout))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "waited " << timeout.count() << " ms for " << what << "; saw "
                                         << QString(seen()).toStdString();
}

// Runs the application's event loop as main() does, until the program quits (its exit code), `stopped` holds (-1)
// or `timeout` passes (-2): for the tests of quitting, which only the application's own loop can see end.
inline int runUntilQuit(const std::function<bool()>& stopped = [] { return false; },
                        std::chrono::milliseconds timeout = std::chrono::seconds(30))
{
    QTimer poll;
    const QDeadlineTimer deadline(timeout);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (stopped())
            QCoreApplication::exit(-1);
        else if (deadline.hasExpired())
            QCoreApplication::exit(-2);
    });
    poll.start(10);
    return QCoreApplication::exec();
}

// Runs a task to its end on a local event loop and gives its result, or rethrows its exception.
// (QCoro::waitFor never returns when the task throws, so tests use this instead.)
template <typename T>
T run(QCoro::Task<T>&& task, std::chrono::milliseconds timeout = std::chrono::seconds(60))
{
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> result;
    std::exception_ptr error;
    bool finished = false;
    QEventLoop loop;
    auto driver = [&](QCoro::Task<T> inner) -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(inner);
                result.emplace(true);
            } else {
                result.emplace(co_await std::move(inner));
            }
        } catch (...) {
            error = std::current_exception();
        }
        finished = true;
        loop.quit();
    };
    auto running = driver(std::move(task));
    if (!finished) {
        QTimer::singleShot(timeout, &loop, [&loop] { loop.quit(); });
        loop.exec();
    }
    if (error)
        std::rethrow_exception(error);
    if (!finished)
        throw std::runtime_error("task did not finish in time");
    if constexpr (!std::is_void_v<T>)
        return std::move(*result);
}

} // namespace testsupport
