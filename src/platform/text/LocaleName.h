#pragma once

#include <QString>

namespace text {

// The English name of a locale code as ICU words it ("German (Germany)" for "de-DE", "Chinese (Simplified)" for
// "zh-Hans"); "_" reads as "-". The code itself, unchanged, when ICU knows no name for its language.
QString englishLocaleName(const QString& code);

} // namespace text
