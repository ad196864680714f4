#include "model/records/AIField.h"

namespace {

constexpr const char* kRaw[] = {"title", "subtitle", "keywords", "description", "promoText", "whatsNew"};
constexpr ListingField kListing[] = {ListingField::title,          ListingField::subtitle,  ListingField::keywords,
                                     ListingField::appDescription, ListingField::promoText, ListingField::whatsNew};

} // namespace

namespace aifield {

QList<AIField> allCases()
{
    return {AIField::title, AIField::subtitle, AIField::keywords, AIField::description, AIField::promoText,
            AIField::whatsNew};
}

QString rawValue(AIField field)
{
    return QString::fromLatin1(kRaw[int(field)]);
}

std::optional<AIField> fromRaw(const QString& raw)
{
    for (AIField f : allCases()) {
        if (rawValue(f) == raw)
            return f;
    }
    return std::nullopt;
}

ListingField listingField(AIField field)
{
    return kListing[int(field)];
}

} // namespace aifield
