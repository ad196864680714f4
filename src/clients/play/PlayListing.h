#pragma once

#include "model/records/ListingField.h"

#include <QHashFunctions>
#include <QString>

// One Google Play store listing: one language of one app. `video` is empty when there is none.
struct PlayListing {
    QString language;  // as Google Play spells it, "en-US"
    QString title;
    QString shortDescription;
    QString fullDescription;
    QString video;

    // The member that carries one of a listing's texts (listingfield::storeFields); null for any other field.
    QString* text(ListingField field);
    const QString* text(ListingField field) const;

    bool operator==(const PlayListing&) const = default;
};

inline size_t qHash(const PlayListing& l, size_t seed = 0)
{
    return qHashMulti(seed, l.language, l.title, l.shortDescription, l.fullDescription, l.video);
}

// An edit of the Android Publisher API: the transaction inside which listings are read and changed.
struct PlayEdit {
    QString id;
    QString expiryTimeSeconds;  // read, not used
};
