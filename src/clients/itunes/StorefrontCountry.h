#pragma once

#include <QString>

namespace keywords {

// The storefront country (lower case, never empty) whose tracked keywords belong to a listing locale.
// Accepts both stores' codes ("en-US", "zh-Hans", "en_US", "pt-BR"). The second subtag is the
// region unless it is a script; otherwise the language's usual country, else "us". Never fails.
QString countryForLocale(const QString& locale);

} // namespace keywords
