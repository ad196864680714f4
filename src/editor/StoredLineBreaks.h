#pragma once

#include <QString>

// A multi-line editor shows every line break of a stored text as one "\n" (a store may send "\r\n", a lone "\r"
// or U+2029), while the stored text must stay byte for byte what the store gave except where the user typed.
// These rules carry an edit made to the shown text back into the stored one.
namespace storedlinebreaks {

// The text as a plain-text editor shows it: "\r\n", "\r", "\n", U+2029 and the two frame marks each one "\n".
QString shown(const QString& stored);

// The stored text after the user changed the shown text from `before` (shown(stored)) to `after`: the span
// that changed is replaced, and everything around it, line breaks included, is kept as stored. When `before`
// is not what `stored` shows, `after` is the answer.
QString applyEdit(const QString& stored, const QString& before, const QString& after);

} // namespace storedlinebreaks
