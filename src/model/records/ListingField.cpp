/*
 * Holds the tables that tie each listing text to its stored names, its store names and its length
 * budget. The enum value is the index into the name table and the prepared field sets, while each
 * store table lists pairs for one resource and is handed out as a view. The budget functions
 * combine the limits here with the lengths measured in ListingText, where a blank text counts as
 * zero.
 */
#include "model/records/ListingField.h"

#include "model/records/ListingText.h"
#include "model/records/Localization.h"
#include "platform/text/Text.h"

#include <array>

namespace {

struct Names {
    const char* stored;
    const char* baseline;
    bool isUrl;
};

// Rows follow the enum's order, because lookups index by its value: title is 0 and reads the first
// row. A row in the wrong place would give a field another field's stored name.
constexpr Names kNames[kListingFieldCount] = {
    {"title", "baselineTitle", false},
    {"subtitle", "baselineSubtitle", false},
    {"keywords", "baselineKeywords", false},
    {"appDescription", "baselineAppDescription", false},
    {"promoText", "baselinePromoText", false},
    {"whatsNew", "baselineWhatsNew", false},
    {"privacyPolicyUrl", "baselinePrivacyPolicyUrl", true},
    {"marketingUrl", "baselineMarketingUrl", true},
    {"supportUrl", "baselineSupportUrl", true},
    {"shortDescription", "baselineShortDescription", false},
    {"fullDescription", "baselineFullDescription", false},
    {"videoUrl", "baselineVideoUrl", true},
};

// The title goes by "name" here and by "title" in the Play table, so a store name can't be derived
// from the field's stored name.
constexpr StoreField kAppInfoLocalization[] = {
    {ListingField::title, "name"},
    {ListingField::subtitle, "subtitle"},
    {ListingField::privacyPolicyUrl, "privacyPolicyUrl"},
};
constexpr StoreField kVersionLocalization[] = {
    {ListingField::appDescription, "description"},
    {ListingField::keywords, "keywords"},
    {ListingField::marketingUrl, "marketingUrl"},
    {ListingField::promoText, "promotionalText"},
    {ListingField::supportUrl, "supportUrl"},
    {ListingField::whatsNew, "whatsNew"},
};
constexpr StoreField kPlayListing[] = {
    {ListingField::title, "title"},
    {ListingField::shortDescription, "shortDescription"},
    {ListingField::fullDescription, "fullDescription"},
    {ListingField::videoUrl, "video"},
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
    return kNames[int(field)].stored;
}

const char* storedBaselineName(ListingField field)
{
    return kNames[int(field)].baseline;
}

QString fieldName(ListingField field)
{
    return QString::fromLatin1(storedName(field));
}

QString baselineName(ListingField field)
{
    return QString::fromLatin1(storedBaselineName(field));
}

FieldSet textAndBaseline(ListingField field)
{
    // Built once: listeners ask on every keystroke, and naming fields parses the schema.
    static const std::array<FieldSet, kListingFieldCount> sets = [] {
        std::array<FieldSet, kListingFieldCount> made;
        // The names come from the same table that Localization::visitFields uses, so a change set
        // names the fields just as the record exposes them.
        for (int i = 0; i < kListingFieldCount; ++i)
            made[size_t(i)] = FieldSet::of(RecordType::Localization, {kNames[i].stored, kNames[i].baseline});
        return made;
    }();
    return sets[size_t(field)];
}

bool isUrl(ListingField field)
{
    return kNames[int(field)].isUrl;
}

std::span<const StoreField> storeFields(StoreResource resource)
{
    // The arrays have static lifetime, so the returned view stays valid after the call.
    switch (resource) {
    case StoreResource::ascAppInfoLocalization: return kAppInfoLocalization;
    case StoreResource::ascVersionLocalization: return kVersionLocalization;
    case StoreResource::playListing: return kPlayListing;
    }
    // Reached only with a value outside the enum; the caller then iterates over nothing.
    return {};
}

} // namespace listingfield

namespace budget {

qint64 limit(ListingField field)
{
    switch (field) {
    case ListingField::title:
    case ListingField::subtitle:
        return 30;
    case ListingField::keywords:
        return 100;
    case ListingField::promoText:
        return 170;
    case ListingField::shortDescription:
        return 80;
    case ListingField::appDescription:
    case ListingField::whatsNew:
    case ListingField::fullDescription:
        return 4000;
    case ListingField::privacyPolicyUrl:
    case ListingField::marketingUrl:
    case ListingField::supportUrl:
    case ListingField::videoUrl:
        return 0;
    }
    return 0;
}

bool isOver(qint64 count, qint64 limit)
{
    // With a limit of 30, a count of 30 passes and 31 is over; with limit 0 no count is over,
    // which keeps web addresses out of fieldsOver.
    return limit > 0 && count > limit;
}

QList<ListingField> fieldsOver(const Localization& localization, const QList<ListingField>& fields)
{
    QList<ListingField> over;
    for (const ListingField field : fields) {
        if (isOver(length(field, localization.text(field)), limit(field)))
            over.append(field);
    }
    return over;
}

} // namespace budget
