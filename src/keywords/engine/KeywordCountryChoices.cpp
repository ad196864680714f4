/*
 * Builds the entries of the country pickers from a fixed table of storefront codes and English
 * names. The table holds untranslated literals; keywordCountryChoices() adds flags and translated
 * names on its first call and keeps that list for later ones. pickerItems() starts from the shared
 * list and puts an unlisted current value in front, leaving the shared list unchanged.
 */
#include "keywords/engine/KeywordCountryChoices.h"

#include "clients/itunes/StorefrontCountry.h"
#include "platform/text/LocaleFlag.h"

#include <QCoreApplication>

#include <algorithm>

namespace countrychoices {

namespace {

struct Storefront {
    const char* code;
    const char* name;
};

// The order here is the order in the picker. QT_TRANSLATE_NOOP only marks a name for extraction;
// its context must equal the one given to translate() below, or the lookup finds no translation.
constexpr Storefront kStorefronts[] = {
    {"us", QT_TRANSLATE_NOOP("KeywordCountryChoices", "United States")},
    {"gb", QT_TRANSLATE_NOOP("KeywordCountryChoices", "United Kingdom")},
    {"ca", QT_TRANSLATE_NOOP("KeywordCountryChoices", "Canada")},
    {"au", QT_TRANSLATE_NOOP("KeywordCountryChoices", "Australia")},
    {"de", QT_TRANSLATE_NOOP("KeywordCountryChoices", "Germany")},
    {"fr", QT_TRANSLATE_NOOP("KeywordCountryChoices", "France")},
    {"es", QT_TRANSLATE_NOOP("KeywordCountryChoices", "Spain")},
    {"it", QT_TRANSLATE_NOOP("KeywordCountryChoices", "Italy")},
    {"nl", QT_TRANSLATE_NOOP("KeywordCountryChoices", "Netherlands")},
    {"se", QT_TRANSLATE_NOOP("KeywordCountryChoices", "Sweden")},
    {"no", QT_TRANSLATE_NOOP("KeywordCountryChoices", "Norway")},
    {"dk", QT_TRANSLATE_NOOP("KeywordCountryChoices", "Denmark")},
    {"fi", QT_TRANSLATE_NOOP("KeywordCountryChoices", "Finland")},
    {"pl", QT_TRANSLATE_NOOP("KeywordCountryChoices", "Poland")},
    {"pt", QT_TRANSLATE_NOOP("KeywordCountryChoices", "Portugal")},
    {"br", QT_TRANSLATE_NOOP("KeywordCountryChoices", "Brazil")},
    {"mx", QT_TRANSLATE_NOOP("KeywordCountryChoices", "Mexico")},
    {"ar", QT_TRANSLATE_NOOP("KeywordCountryChoices", "Argentina")},
    {"jp", QT_TRANSLATE_NOOP("KeywordCountryChoices", "Japan")},
    {"kr", QT_TRANSLATE_NOOP("KeywordCountryChoices", "South Korea")},
    {"cn", QT_TRANSLATE_NOOP("KeywordCountryChoices", "China")},
    {"hk", QT_TRANSLATE_NOOP("KeywordCountryChoices", "Hong Kong")},
    {"tw", QT_TRANSLATE_NOOP("KeywordCountryChoices", "Taiwan")},
    {"sg", QT_TRANSLATE_NOOP("KeywordCountryChoices", "Singapore")},
    {"in", QT_TRANSLATE_NOOP("KeywordCountryChoices", "India")},
    {"id", QT_TRANSLATE_NOOP("KeywordCountryChoices", "Indonesia")},
    {"th", QT_TRANSLATE_NOOP("KeywordCountryChoices", "Thailand")},
    {"vn", QT_TRANSLATE_NOOP("KeywordCountryChoices", "Vietnam")},
    {"ph", QT_TRANSLATE_NOOP("KeywordCountryChoices", "Philippines")},
    {"my", QT_TRANSLATE_NOOP("KeywordCountryChoices", "Malaysia")},
    {"ae", QT_TRANSLATE_NOOP("KeywordCountryChoices", "UAE")},
    {"sa", QT_TRANSLATE_NOOP("KeywordCountryChoices", "Saudi Arabia")},
    {"tr", QT_TRANSLATE_NOOP("KeywordCountryChoices", "Turkey")},
    {"za", QT_TRANSLATE_NOOP("KeywordCountryChoices", "South Africa")},
    {"ru", QT_TRANSLATE_NOOP("KeywordCountryChoices", "Russia")},
    {"ua", QT_TRANSLATE_NOOP("KeywordCountryChoices", "Ukraine")},
};

} // namespace

const QList<Choice>& keywordCountryChoices()
{
    // Initialised once, on the first call, so the labels keep the language installed at that
    // moment: translators have to be in place before then. The returned reference stays valid
    // because the list is static.
    static const QList<Choice> choices = [] {
        QList<Choice> made;
        for (const Storefront& storefront : kStorefronts) {
            made.append({QString::fromLatin1(storefront.code),
                         localeflag::regionFlag(QString::fromLatin1(storefront.code)) + u' '
                             + QCoreApplication::translate("KeywordCountryChoices", storefront.name)});
        }
        return made;
    }();
    return choices;
}

QList<Choice> pickerItems(const QString& current)
{
    const QList<Choice>& choices = keywordCountryChoices();
    // The comparison is exact, so a code in capitals counts as unlisted and gets its own item,
    // which lets the picker select the stored spelling.
    const bool listed = std::any_of(choices.cbegin(), choices.cend(),
                                    [&current](const Choice& choice) { return choice.code == current; });
    QList<Choice> items;
    // A value in which nothing reads names no storefront: it shows as no value, never as an invisible item.
    if (!keywords::storefrontCode(current).isEmpty() && !listed)
        items.append({current, QCoreApplication::translate("KeywordCountryChoices", "%1 — current").arg(current)});
    // Appended after the optional current item, so an unlisted value takes index 0 and moves each
    // storefront down by one.
    items.append(choices);
    return items;
}

} // namespace countrychoices
