/*
 * Compares a stored country code with a lower-case one, folding ASCII capitals unit by unit.
 */
#include "keywords/engine/KeywordCountry.h"

namespace keywordcountry {

bool matches(const QString& stored, const QString& country)
{
    if (stored.size() == country.size()) {
        bool same = true;
        qsizetype i = 0;
        for (; i < stored.size(); ++i) {
            const char16_t c = stored.at(i).unicode();
            if (c >= 0x80)
                break;
            const char16_t lower = c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
            same = same && lower == country.at(i).unicode();
        }
        if (i == stored.size())
            return same;
    }
    // Reached when the lengths differ or a non-ASCII unit turns up, since lower-casing such text
    // can change its length.
    return stored.toLower() == country;
}

} // namespace keywordcountry
