/*
 * Finds the record member that holds a listing field's text, for the two localization records. A
 * switch picks a pointer to member and memberOf() applies it to the object, so the const and
 * non-const text() share one table. The result points into the record and is good no longer than
 * the record itself.
 */
#include "clients/asc/ASCResources.h"

namespace {

using Text = std::optional<QString>;

Text ASCAppInfoLocalization::*infoMember(ListingField field)
{
    switch (field) {
    case ListingField::title: return &ASCAppInfoLocalization::name;
    case ListingField::subtitle: return &ASCAppInfoLocalization::subtitle;
    case ListingField::privacyPolicyUrl: return &ASCAppInfoLocalization::privacyPolicyUrl;
    // Fields this resource does not carry end here.
    default: return nullptr;
    }
}

Text ASCAppStoreVersionLocalization::*versionMember(ListingField field)
{
    switch (field) {
    case ListingField::appDescription: return &ASCAppStoreVersionLocalization::description;
    case ListingField::keywords: return &ASCAppStoreVersionLocalization::keywords;
    case ListingField::marketingUrl: return &ASCAppStoreVersionLocalization::marketingUrl;
    case ListingField::promoText: return &ASCAppStoreVersionLocalization::promotionalText;
    case ListingField::supportUrl: return &ASCAppStoreVersionLocalization::supportUrl;
    case ListingField::whatsNew: return &ASCAppStoreVersionLocalization::whatsNew;
    default: return nullptr;
    }
}

// The null test must come first, since applying a null member pointer is undefined. A const
// Resource yields a pointer to const.
template <typename Resource, typename Member> auto* memberOf(Resource& resource, Member member)
{
    return member ? &(resource.*member) : nullptr;
}

} // namespace

Text* ASCAppInfoLocalization::text(ListingField field)
{
    return memberOf(*this, infoMember(field));
}

const Text* ASCAppInfoLocalization::text(ListingField field) const
{
    return memberOf(*this, infoMember(field));
}

Text* ASCAppStoreVersionLocalization::text(ListingField field)
{
    return memberOf(*this, versionMember(field));
}

const Text* ASCAppStoreVersionLocalization::text(ListingField field) const
{
    return memberOf(*this, versionMember(field));
}
