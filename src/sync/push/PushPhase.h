#pragma once

#include <QString>

#include <variant>

namespace pushphase {

// No run has happened yet; a service never returns to it.
struct Idle {
    bool operator==(const Idle&) const = default;
};
// `done` locales of `total` have been attempted; `current` is the locale being sent now, empty when every
// locale goes at once (Google Play) or the last one has finished.
struct Running {
    qint64 done = 0;
    qint64 total = 0;
    QString current;
    bool operator==(const Running&) const = default;
};
// The run ended without failure; `count` locales were pushed (0 when there was nothing to push).
struct Done {
    qint64 count = 0;
    bool operator==(const Done&) const = default;
};
// The run ended with at least one failure, or with a change whose answer never came. `message` is shown to the
// user unchanged; `needsNewVersion` says that the app's App Store version no longer takes metadata edits, so a new
// version is the way on; `unconfirmed` says that nothing failed: only the store's answer to some locales never
// came, so whether it took them is not known until a pull (sync/PushCheck.h).
struct Error {
    QString message;
    bool needsNewVersion = false;
    bool unconfirmed = false;
    bool operator==(const Error&) const = default;
};

// "3/7": the count of a run under way; a pull counts the same way.
inline QString progressText(qint64 done, qint64 total)
{
    return QStringLiteral("%1/%2").arg(done).arg(total);
}

} // namespace pushphase

// The state of a push service's last or current run.
struct PushPhase : std::variant<pushphase::Idle, pushphase::Running, pushphase::Done, pushphase::Error> {
    using Idle = pushphase::Idle;
    using Running = pushphase::Running;
    using Done = pushphase::Done;
    using Error = pushphase::Error;
    using variant::variant;
};
