#include "model/records/ListingField.h"

namespace {

constexpr const char* kNames[kListingFieldCount] = {
    "title",            "subtitle",     "keywords",   "appDescription",   "promoText",       "whatsNew",
    "privacyPolicyUrl", "marketingUrl", "supportUrl", "shortDescription", "fullDescription", "videoUrl",
};
constexpr const char* kBaselineNames[kListingFieldCount] = {
    "baselineTitle",      "baselineSubtitle",         "baselineKeywords",         "baselineAppDescription",
    "baselinePromoText",  "baselineWhatsNew",         "baselinePrivacyPolicyUrl", "baselineMarketingUrl",
    "baselineSupportUrl", "baselineShortDescription", "baselineFullDescription",  "baselineVideoUrl",
};

} // namespace

namespace listingfield {

QList<ListingField> allCases()
{
    QList<ListingField> all;
    for (int i = 0; i < kListingFieldCount; ++i)
        all.append(static_cast<ListingField>(i));
    return all;
}

const char* storedName(ListingField field)
{
    return kNames[int(field)];
}

const char* storedBaselineName(ListingField field)
{
    return kBaselineNames[int(field)];
}

QString fieldName(ListingField field)
{
    return QString::fromLatin1(storedName(field));
}

QString baselineName(ListingField field)
{
    return QString::fromLatin1(storedBaselineName(field));
}

} // namespace listingfield
