/*
 * Maps an AIField to its raw text, listing field, size class, length limit and the user's prompt.
 * The first two come from arrays indexed by the enum's value, the others from a choice by case.
 * allCases() drives both fromRaw() and emptyIn(), so a case left out of it would be neither parsed
 * nor reported as empty.
 */
#include "model/records/AIField.h"

#include "model/records/AppSettings.h"
#include "model/records/ListingText.h"
#include "model/records/Localization.h"

namespace {

// Both arrays follow AIField's declaration order; a case inserted in the enum alone would pair
// fields with the wrong entries or read past the end.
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
    // Searches through rawValue(), so both directions share one table and cannot drift apart.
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

AIFieldSize sizeClass(AIField field)
{
    return field == AIField::description || field == AIField::whatsNew ? AIFieldSize::longText : AIFieldSize::shortText;
}

std::optional<int> fitLimit(AIField field)
{
    switch (field) {
    case AIField::title: return 30;
    case AIField::subtitle: return 30;
    case AIField::keywords: return 100;
    case AIField::promoText: return 170;
    case AIField::description:
    case AIField::whatsNew: return std::nullopt;
    }
    // Reached only by a value outside the enum. The switch has no default, which lets a compiler
    // warn about an unhandled case.
    return std::nullopt;
}

std::optional<QString> promptOverride(const AppSettings& settings, AIField field)
{
    switch (field) {
    case AIField::title: return settings.titlePromptOverride();
    case AIField::subtitle: return settings.subtitlePromptOverride();
    case AIField::keywords: return settings.keywordsPromptOverride();
    case AIField::description: return settings.descriptionPromptOverride();
    case AIField::promoText:
    case AIField::whatsNew: return std::nullopt;
    }
    return std::nullopt;
}

QSet<AIField> emptyIn(const Localization& localization)
{
    // A QSet has no defined order; a caller that needs field order must walk allCases() and test
    // membership.
    QSet<AIField> empty;
    for (AIField field : allCases()) {
        if (listingfield::isBlank(listingField(field), localization.text(listingField(field))))
            empty.insert(field);
    }
    return empty;
}

} // namespace aifield
