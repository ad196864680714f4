#pragma once

#include "model/FieldSet.h"

#include <QList>
#include <QString>

#include <span>

class Localization;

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

// How a text measures against its store budget. Every count is the text's length in UTF-16 code units (the strict
// count, as the stores count); a budget of 0 or less means the field has none, and over the budget means longer
// than it, so a text exactly at the budget passes.
namespace budget {

// The stores' budgets: title and subtitle 30, keywords 100, promotional text 170, description and what's new
// 4000, Google Play's short description 80 and full description 4000; the web addresses have none (0).
qint64 limit(ListingField field);
bool isOver(qint64 count, qint64 limit);
// Those of `fields` whose text in `localization` is longer than its budget, in the order given.
QList<ListingField> fieldsOver(const Localization& localization, const QList<ListingField>& fields);

} // namespace budget
