#pragma once

#include <QString>

// Developer diagnostics: single lines led by a component tag, such as
// "[Store] moved unreadable store aside". They name things, never their contents (no keys, tokens or bodies).
// Each line break in the component or the message is written as a space, so a call writes exactly one line.
// The user-facing log is the activity log, not this.
namespace diag {

void log(const QString& component, const QString& message);

} // namespace diag
