#include "model/records/ListingField.h"

namespace {

constexpr const char* kNames[kListingFieldCount] = {
    "title",        "subtitle",   "keywords",         "appDescription",  "promoText",       "whatsNew",
    "privacyPolicyUrl", "marketingUrl", "supportUrl", "shortDescription", "fullDescription", "videoUrl",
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

QString fieldName(ListingField field)
{
    return QString::fromLatin1(kNames[int(field)]);
}

QString baselineName(ListingField field)
{
    const QString name = fieldName(field);
    return QStringLiteral("baseline") + name.left(1).toUpper() + name.mid(1);
}

} // namespace listingfield
