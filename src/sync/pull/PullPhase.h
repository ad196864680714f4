#pragma once

#include <QString>

// The steps both pulls publish in their phase. Each service picks the ones it has into its own variant.
namespace pullphase {

struct Idle {
    bool operator==(const Idle&) const = default;
};
// Items finished of the items in the run; `current` names the app being pulled (empty once all are done).
struct Running {
    int done = 0;
    int total = 0;
    QString current;
    bool operator==(const Running&) const = default;
};
struct Done {
    bool operator==(const Done&) const = default;
};
struct Error {
    QString text;
    bool operator==(const Error&) const = default;
};

} // namespace pullphase
