#pragma once

#include <QString>

namespace keywords {

// The storefront country (lower case, never empty) whose tracked keywords belong to a listing locale.
// Accepts both stores' codes ("en-US", "zh-Hans", "en_US", "pt-BR"). The second subtag is the
// region unless it is a script or nothing in it reads; otherwise the language's usual country, else "us". Never
// fails.
QString countryForLocale(const QString& locale);

// A storefront country code as a keyword keeps it and a search sends it: trimmed of spaces and tabs and
// lower-cased, and the empty text when nothing in it reads (text::isBlank), which names no storefront. Every way a
// country enters (typed, picked, taken from a locale or a setting) asks this, and no search is sent without one.
QString storefrontCode(const QString& code);

} // namespace keywords
