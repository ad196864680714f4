#pragma once

#include <QString>

// English display names of locale codes ("German (Germany)" for "de-DE"), as every screen that orders,
// searches or labels locales shows them. Kept with the text rules rather than in one feature because the
// editor, the markets rail, the palette and the review tools must all read the same name for a code.
namespace localenames {

// The name ICU's locale data gives the code in English; the code itself when ICU has no name for its language
// (it would only echo the code back: "xx (YY)"), when the code is not a well-formed tag, or when it names no
// language at all (the empty code). "_" is read as "-", so "en_US" and "en-US" are one locale. Names are
// cached for the life of the process; safe to call from any thread.
QString englishName(const QString& code);

} // namespace localenames
