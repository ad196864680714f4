#pragma once

#include <QList>
#include <QString>

// The twelve listing texts of a locale, in the order the dirty test walks them: nine App Store texts, then the
// three Google Play ones (the title serves both stores). Each has a baseline: the text as last pulled or pushed.
enum class ListingField {
    title,
    subtitle,
    keywords,
    appDescription,
    promoText,
    whatsNew,
    privacyPolicyUrl,
    marketingUrl,
    supportUrl,
    shortDescription,
    fullDescription,
    videoUrl,
};

inline constexpr int kListingFieldCount = 12;

namespace listingfield {

QList<ListingField> allCases();
// The stored field's name ("appDescription") and its baseline's ("baselineAppDescription").
QString fieldName(ListingField field);
QString baselineName(ListingField field);
const char* storedName(ListingField field);
const char* storedBaselineName(ListingField field);

} // namespace listingfield
