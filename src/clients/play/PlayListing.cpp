/*
 * Finds the text of a listing that belongs to a given store field. One table of member pointers
 * serves both the const and the mutable lookup, and a field outside it gives null.
 */
#include "clients/play/PlayListing.h"

namespace {

QString PlayListing::*member(ListingField field)
{
    switch (field) {
    case ListingField::title: return &PlayListing::title;
    case ListingField::shortDescription: return &PlayListing::shortDescription;
    case ListingField::fullDescription: return &PlayListing::fullDescription;
    case ListingField::videoUrl: return &PlayListing::video;
    default: return nullptr;
    }
}

} // namespace

QString* PlayListing::text(ListingField field)
{
    const auto m = member(field);
    return m ? &(this->*m) : nullptr;
}

const QString* PlayListing::text(ListingField field) const
{
    const auto m = member(field);
    return m ? &(this->*m) : nullptr;
}
