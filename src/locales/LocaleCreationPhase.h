#pragma once

#include "ai/core/LocalizationResult.h"

#include <QString>

#include <variant>

// The state of a locale-creation service's last or current operation, for either store's drafts. The phase
// carries no position or total: the sheet counts its batch itself and follows the locale being worked on.
namespace localecreation {

// A translation run is under way; `locale` is the code being asked for now (empty when the run has none).
struct Translating {
    QString locale;
    bool operator==(const Translating&) const = default;
};
// Drafts wait for the user's review; `errors` holds, per locale, why its translation or its creation failed. A
// locale in `errors` without a draft is one whose creation went out and whose answer never came: the store may have
// made it, so it is not offered for review; its row waits for a pull to tell (sync/PushCheck.h).
template <typename Draft>
using ReadyForReview = LocalizationResult<Draft>;
// A creation run is under way; `locale` is the code being created now (for Google Play, the first code of the
// one edit that sends them all).
struct Creating {
    QString locale;
    bool operator==(const Creating&) const = default;
};
// A creation run ended without failure; `count` locales were created.
struct Done {
    qint64 count = 0;
    bool operator==(const Done&) const = default;
};
// The operation stopped; `message` is shown unchanged.
struct Error {
    QString message;
    bool operator==(const Error&) const = default;
};
// Nothing has run yet; a service never returns to it.
struct Idle {
    bool operator==(const Idle&) const = default;
};

template <typename Draft>
using Phase = std::variant<Translating, ReadyForReview<Draft>, Creating, Done, Error, Idle>;

} // namespace localecreation
