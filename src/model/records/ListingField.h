#pragma once

#include "model/FieldSet.h"

#include <QList>
#include <QString>

#include <span>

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

// The store resources that carry listing texts: App Store Connect splits a locale between its app info's
// localization and its version's, Google Play keeps it in one listing.
enum class StoreResource { ascAppInfoLocalization, ascVersionLocalization, playListing };

// One listing text as a store names it: the attribute (App Store Connect) or member (Google Play) that
// carries it in the store's JSON.
struct StoreField {
    ListingField field;
    const char* name;
};

namespace listingfield {

QList<ListingField> allCases();
// The stored field's name ("appDescription") and its baseline's ("baselineAppDescription").
QString fieldName(ListingField field);
QString baselineName(ListingField field);
const char* storedName(ListingField field);
const char* storedBaselineName(ListingField field);
// The stored fields of a locale that hold `field`'s text and its baseline, as a change names them.
FieldSet textAndBaseline(ListingField field);
// A web address rather than prose.
bool isUrl(ListingField field);

// The one table of which texts a store resource carries and under which names, in the order the resource's
// requests list them. Request builders, readers, merges and the push all read it; the title is in two
// resources ("name" on App Store Connect, "title" on Google Play).
std::span<const StoreField> storeFields(StoreResource resource);

} // namespace listingfield
