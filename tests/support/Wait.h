#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

#include <qcoro/qcorotask.h>

#include <QTimer>

#include <chrono>
#include <exception>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace testsupport {

// Processes events until `pred` holds or the deadline passes; returns whether it held. Tests wait on a
// condition, never for a fixed time. The deadline only bounds a failing wait: a sanitized pull on a loaded
// two-core machine may take more than ten seconds.
template <typename Pred>
bool waitUntil(Pred pred, std::chrono::milliseconds timeout = std::chrono::seconds(30))
{
    QDeadlineTimer deadline(timeout);
    while (!pred()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    }
    return true;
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
