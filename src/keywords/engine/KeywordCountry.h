#pragma once

#include <QString>

namespace keywordcountry {

// Whether a keyword's stored country code, lower-cased, is `country` (a lower-case storefront code, as
// countryForLocale gives it). Codes of ASCII characters compare without making a lower-cased copy, since
// planning and coverage ask this of every tracked keyword.
bool matches(const QString& stored, const QString& country);

} // namespace keywordcountry
