#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace scanphase {

// `done` of `total` keywords are finished; `current` is the term being scanned, "Resolving app…" while the
// app's track id is looked up, or none just before the first keyword. `waiting`: the run has not started, since
// another scan holds the app (the daily auto-scan, say); no term is current then.
struct Running {
    qint64 done = 0;
    qint64 total = 0;
    std::optional<QString> current;
    bool waiting = false;
    bool operator==(const Running&) const = default;
};
// The run stopped before any keyword was scanned; the text is for the user.
struct Error {
    QString text;
    bool operator==(const Error&) const = default;
};
// `count` keywords were stored; one line per failed keyword, in run order.
struct Done {
    qint64 count = 0;
    QStringList failures;
    bool operator==(const Done&) const = default;
};
// Nothing has run.
struct Idle {
    bool operator==(const Idle&) const = default;
};

} // namespace scanphase

// The state of a keyword scan service's current or last run.
struct KeywordScanPhase : std::variant<scanphase::Running, scanphase::Error, scanphase::Done, scanphase::Idle> {
    using Running = scanphase::Running;
    using Error = scanphase::Error;
    using Done = scanphase::Done;
    using Idle = scanphase::Idle;
    using variant::variant;
};
