/*
 * Turns constant tables of store locales into lists of entries and packs, and derives from them
 * what an app can still add. Each table is converted to Qt strings once, on first request, and
 * then shared by reference for the rest of the run. For an app, the catalogue of its store is
 * filtered by the locale codes it already holds, and any entry list, filtered or whole, can then
 * be split into region sections. Table order matters throughout: filtering and grouping both
 * preserve it, so the order of rows here is the order callers receive.
 */
#include "keywords/engine/LocaleCatalog.h"

#include "model/records/AppRecord.h"
#include "model/records/Localization.h"

#include <QSet>
#include <QtGlobal>

#include <algorithm>

namespace localecatalog {

namespace {

// Region headings, marked for translation where a sheet shows them; the data keeps the English text, which
// is also what sections are keyed by.
constexpr const char* kEnglish = QT_TRANSLATE_NOOP("LocaleCatalog", "English");
constexpr const char* kWestern = QT_TRANSLATE_NOOP("LocaleCatalog", "Western European");
constexpr const char* kNorthernEastern = QT_TRANSLATE_NOOP("LocaleCatalog", "Northern / Eastern European");
constexpr const char* kMiddleEastAfrica = QT_TRANSLATE_NOOP("LocaleCatalog", "Middle East / Africa");
constexpr const char* kSouthSoutheastAsia = QT_TRANSLATE_NOOP("LocaleCatalog", "South / Southeast Asia");
constexpr const char* kEastAsian = QT_TRANSLATE_NOOP("LocaleCatalog", "East Asian");
// Used by Google Play rows only (Kazakh and Kyrgyz), so grouping the App Store catalogue gives six
// sections and the Google Play one seven.
constexpr const char* kCentralAsia = QT_TRANSLATE_NOOP("LocaleCatalog", "Central Asia");

// Plain pointers to literals let the tables be constexpr; entriesOf makes the QString form. The
// tables fill these members by position, and all four have the same type, so two swapped columns
// would still compile.
struct Row {
    const char* code;
    const char* englishName;
    const char* nativeName;
    // One of the heading constants above. Sections are matched by this text, so a row with a
    // differently spelled heading would open a section of its own.
    const char* group;
};

// Every locale App Store Connect accepts for a listing, as it spells them.
constexpr Row kAppStore[] = {
    {"en-US", "English (U.S.)", "English (U.S.)", kEnglish},
    {"en-GB", "English (U.K.)", "English (U.K.)", kEnglish},
    {"en-AU", "English (Australia)", "English (Australia)", kEnglish},
    {"en-CA", "English (Canada)", "English (Canada)", kEnglish},
    {"fr-FR", "French", "Français", kWestern},
    {"fr-CA", "French (Canada)", "Français (Canada)", kWestern},
    {"de-DE", "German", "Deutsch", kWestern},
    {"es-ES", "Spanish (Spain)", "Español (España)", kWestern},
    {"es-MX", "Spanish (Mexico)", "Español (México)", kWestern},
    {"it", "Italian", "Italiano", kWestern},
    {"pt-PT", "Portuguese (Portugal)", "Português (Portugal)", kWestern},
    {"pt-BR", "Portuguese (Brazil)", "Português (Brasil)", kWestern},
    {"nl-NL", "Dutch", "Nederlands", kWestern},
    {"ca", "Catalan", "Català", kWestern},
    {"da", "Danish", "Dansk", kNorthernEastern},
    {"fi", "Finnish", "Suomi", kNorthernEastern},
    {"no", "Norwegian", "Norsk", kNorthernEastern},
    {"sv", "Swedish", "Svenska", kNorthernEastern},
    {"cs", "Czech", "Čeština", kNorthernEastern},
    {"hr", "Croatian", "Hrvatski", kNorthernEastern},
    {"hu", "Hungarian", "Magyar", kNorthernEastern},
    {"pl", "Polish", "Polski", kNorthernEastern},
    {"ro", "Romanian", "Română", kNorthernEastern},
    {"ru", "Russian", "Русский", kNorthernEastern},
    {"sk", "Slovak", "Slovenčina", kNorthernEastern},
    {"uk", "Ukrainian", "Українська", kNorthernEastern},
    {"el", "Greek", "Ελληνικά", kNorthernEastern},
    {"ar-SA", "Arabic", "العربية", kMiddleEastAfrica},
    {"he", "Hebrew", "עברית", kMiddleEastAfrica},
    {"tr", "Turkish", "Türkçe", kMiddleEastAfrica},
    {"hi", "Hindi", "हिन्दी", kSouthSoutheastAsia},
    {"id", "Indonesian", "Bahasa Indonesia", kSouthSoutheastAsia},
    {"ms", "Malay", "Bahasa Melayu", kSouthSoutheastAsia},
    {"th", "Thai", "ไทย", kSouthSoutheastAsia},
    {"vi", "Vietnamese", "Tiếng Việt", kSouthSoutheastAsia},
    {"ja", "Japanese", "日本語", kEastAsian},
    {"ko", "Korean", "한국어", kEastAsian},
    {"zh-Hans", "Chinese (Simplified)", "简体中文", kEastAsian},
    {"zh-Hant", "Chinese (Traditional)", "繁體中文", kEastAsian},
};

// Every locale Google Play accepts for a store listing, as it spells them.
constexpr Row kGooglePlay[] = {
    {"en-US", "English (United States)", "English (U.S.)", kEnglish},
    {"en-GB", "English (United Kingdom)", "English (U.K.)", kEnglish},
    {"en-AU", "English (Australia)", "English (Australia)", kEnglish},
    {"en-CA", "English (Canada)", "English (Canada)", kEnglish},
    {"en-IN", "English (India)", "English (India)", kEnglish},
    {"en-SG", "English (Singapore)", "English (Singapore)", kEnglish},
    {"en-ZA", "English (South Africa)", "English (South Africa)", kEnglish},
    {"fr-FR", "French (France)", "Français", kWestern},
    {"fr-CA", "French (Canada)", "Français (Canada)", kWestern},
    {"de-DE", "German", "Deutsch", kWestern},
    {"es-ES", "Spanish (Spain)", "Español (España)", kWestern},
    {"es-419", "Spanish (Latin America)", "Español (Latinoamérica)", kWestern},
    {"es-US", "Spanish (United States)", "Español (EE. UU.)", kWestern},
    {"it-IT", "Italian", "Italiano", kWestern},
    {"pt-PT", "Portuguese (Portugal)", "Português (Portugal)", kWestern},
    {"pt-BR", "Portuguese (Brazil)", "Português (Brasil)", kWestern},
    {"nl-NL", "Dutch", "Nederlands", kWestern},
    {"ca", "Catalan", "Català", kWestern},
    {"gl-ES", "Galician", "Galego", kWestern},
    {"eu-ES", "Basque", "Euskara", kWestern},
    {"da-DK", "Danish", "Dansk", kNorthernEastern},
    {"fi-FI", "Finnish", "Suomi", kNorthernEastern},
    {"no-NO", "Norwegian", "Norsk", kNorthernEastern},
    {"sv-SE", "Swedish", "Svenska", kNorthernEastern},
    {"is-IS", "Icelandic", "Íslenska", kNorthernEastern},
    {"cs-CZ", "Czech", "Čeština", kNorthernEastern},
    {"hr", "Croatian", "Hrvatski", kNorthernEastern},
    {"hu-HU", "Hungarian", "Magyar", kNorthernEastern},
    {"pl-PL", "Polish", "Polski", kNorthernEastern},
    {"ro", "Romanian", "Română", kNorthernEastern},
    {"ru-RU", "Russian", "Русский", kNorthernEastern},
    {"sk", "Slovak", "Slovenčina", kNorthernEastern},
    {"sl", "Slovenian", "Slovenščina", kNorthernEastern},
    {"uk", "Ukrainian", "Українська", kNorthernEastern},
    {"el-GR", "Greek", "Ελληνικά", kNorthernEastern},
    {"bg", "Bulgarian", "Български", kNorthernEastern},
    {"sr", "Serbian", "Српски", kNorthernEastern},
    {"lt", "Lithuanian", "Lietuvių", kNorthernEastern},
    {"lv", "Latvian", "Latviešu", kNorthernEastern},
    {"et", "Estonian", "Eesti", kNorthernEastern},
    {"be", "Belarusian", "Беларуская", kNorthernEastern},
    {"mk-MK", "Macedonian", "Македонски", kNorthernEastern},
    {"sq", "Albanian", "Shqip", kNorthernEastern},
    {"ar", "Arabic", "العربية", kMiddleEastAfrica},
    {"he-IL", "Hebrew", "עברית", kMiddleEastAfrica},
    {"fa", "Persian", "فارسی", kMiddleEastAfrica},
    {"tr-TR", "Turkish", "Türkçe", kMiddleEastAfrica},
    {"af", "Afrikaans", "Afrikaans", kMiddleEastAfrica},
    {"am", "Amharic", "አማርኛ", kMiddleEastAfrica},
    {"sw", "Swahili", "Kiswahili", kMiddleEastAfrica},
    {"zu", "Zulu", "isiZulu", kMiddleEastAfrica},
    {"hy-AM", "Armenian", "Հայերեն", kMiddleEastAfrica},
    {"az-AZ", "Azerbaijani", "Azərbaycan", kMiddleEastAfrica},
    {"ka-GE", "Georgian", "ქართული", kMiddleEastAfrica},
    {"hi-IN", "Hindi", "हिन्दी", kSouthSoutheastAsia},
    {"bn-BD", "Bengali", "বাংলা", kSouthSoutheastAsia},
    {"gu", "Gujarati", "ગુજરાતી", kSouthSoutheastAsia},
    {"kn-IN", "Kannada", "ಕನ್ನಡ", kSouthSoutheastAsia},
    {"ml-IN", "Malayalam", "മലയാളം", kSouthSoutheastAsia},
    {"mr", "Marathi", "मराठी", kSouthSoutheastAsia},
    {"pa", "Punjabi", "ਪੰਜਾਬੀ", kSouthSoutheastAsia},
    {"ta-IN", "Tamil", "தமிழ்", kSouthSoutheastAsia},
    {"te-IN", "Telugu", "తెలుగు", kSouthSoutheastAsia},
    {"ur", "Urdu", "اردو", kSouthSoutheastAsia},
    {"ne-NP", "Nepali", "नेपाली", kSouthSoutheastAsia},
    {"si-LK", "Sinhala", "සිංහල", kSouthSoutheastAsia},
    {"id", "Indonesian", "Bahasa Indonesia", kSouthSoutheastAsia},
    {"ms", "Malay", "Bahasa Melayu", kSouthSoutheastAsia},
    {"fil", "Filipino", "Filipino", kSouthSoutheastAsia},
    {"th", "Thai", "ไทย", kSouthSoutheastAsia},
    {"vi", "Vietnamese", "Tiếng Việt", kSouthSoutheastAsia},
    {"km-KH", "Khmer", "ខ្មែរ", kSouthSoutheastAsia},
    {"lo-LA", "Lao", "ລາວ", kSouthSoutheastAsia},
    {"my-MM", "Burmese", "မြန်မာ", kSouthSoutheastAsia},
    {"mn-MN", "Mongolian", "Монгол", kSouthSoutheastAsia},
    {"ja-JP", "Japanese", "日本語", kEastAsian},
    {"ko-KR", "Korean", "한국어", kEastAsian},
    {"zh-CN", "Chinese (Simplified)", "简体中文", kEastAsian},
    {"zh-TW", "Chinese (Traditional, Taiwan)", "繁體中文 (台灣)", kEastAsian},
    {"zh-HK", "Chinese (Traditional, Hong Kong)", "繁體中文 (香港)", kEastAsian},
    {"kk", "Kazakh", "Қазақ", kCentralAsia},
    {"ky-KG", "Kyrgyz", "Кыргызча", kCentralAsia},
};

struct PackRow {
    const char* name;
    const char* systemImage;
    // Exactly one space between codes: the split keeps empty parts, so a doubled or trailing space
    // would add an empty code to the pack.
    const char* codes;  // space-separated, in order
};

// Codes here must match the App Store table letter for letter, as in "it" and "sv", where Google
// Play has "it-IT" and "sv-SE". Nothing checks this when compiling, so a code changed in that
// table has to be changed here too.
constexpr PackRow kPacks[] = {
    {QT_TRANSLATE_NOOP("LocaleCatalog", "EU Major"), "building.columns", "de-DE fr-FR es-ES it nl-NL"},
    {QT_TRANSLATE_NOOP("LocaleCatalog", "Nordics"), "snowflake", "sv da no fi"},
    {QT_TRANSLATE_NOOP("LocaleCatalog", "Eastern Europe"), "globe.europe.africa", "pl cs hu ro uk ru"},
    {QT_TRANSLATE_NOOP("LocaleCatalog", "LatAm"), "sun.max", "es-MX pt-BR"},
    {QT_TRANSLATE_NOOP("LocaleCatalog", "APAC"), "globe.asia.australia", "ja ko zh-Hans zh-Hant"},
    {QT_TRANSLATE_NOOP("LocaleCatalog", "Southeast Asia"), "sunrise", "id ms th vi hi"},
    {QT_TRANSLATE_NOOP("LocaleCatalog", "Middle East"), "moon.stars", "ar-SA he tr"},
};

// Taking the array by reference lets the compiler deduce N, so a row added to a table is picked up
// without a count to maintain.
template <std::size_t N>
QList<Entry> entriesOf(const Row (&rows)[N])
{
    QList<Entry> entries;
    entries.reserve(qsizetype(N));
    for (const Row& row : rows) {
        // The values follow the member order of Entry. The native names are outside Latin-1 in
        // many rows, hence the UTF-8 conversion; the heading is stored as its English source text,
        // untranslated.
        entries.append({QString::fromUtf8(row.code), QString::fromUtf8(row.englishName),
                        QString::fromUtf8(row.nativeName), QString::fromUtf8(row.group)});
    }
    return entries;
}

} // namespace

// The list is built by the first call, and C++ guarantees that this happens once even if threads
// race for it. The reference stays valid until static objects are destroyed at exit.
const QList<Entry>& appStoreEntries()
{
    static const QList<Entry> entries = entriesOf(kAppStore);
    return entries;
}

// Built apart from the App Store list, so a program that only ever asks for one store never
// converts the other's table.
const QList<Entry>& googlePlayEntries()
{
    static const QList<Entry> entries = entriesOf(kGooglePlay);
    return entries;
}

const QList<Pack>& packs()
{
    // The lambda runs once, as the initializer of the static, so the finished list can be const
    // and later calls only return it.
    static const QList<Pack> all = [] {
        QList<Pack> made;
        for (const PackRow& row : kPacks) {
            // The codes are plain ASCII, so Latin-1 is enough. "sv da no fi" becomes four codes,
            // and joining them gives the subtitle "sv · da · no · fi".
            const QStringList codes = QString::fromLatin1(row.codes).split(u' ');
            // The subtitle is the codes themselves, so the two can never disagree.
            made.append({QString::fromUtf8(row.name), codes.join(QStringLiteral(" \u00B7 ")),
                         QString::fromLatin1(row.systemImage), codes});
        }
        return made;
    }();
    return all;
}

// Collects the held codes in a set first, so each catalogue entry costs one lookup however many
// localizations there are. An App Store app holding "en-US" and "it" gets 37 of the 39 entries;
// one with no localizations gets the full catalogue, and one holding every code gets an empty
// list.
QList<Entry> availableEntries(const AppRecord& app)
{
    const QList<Entry>& catalogue =
        app.storefront() == Storefront::playStore ? googlePlayEntries() : appStoreEntries();
    // Exact codes: "it-IT" does not stand for "it", and "en_US" is not "en-US".
    QSet<QString> held;
    // Repeated locales collapse in the set, and a locale the catalogue does not list has no effect
    // on the result.
    for (const Localization* localization : app.localizations())
        held.insert(localization->locale());
    QList<Entry> available;
    for (const Entry& entry : catalogue) {
        if (!held.contains(entry.code))
            available.append(entry);
    }
    return available;
}

// Works in one pass, looking up the section for each entry among those already opened. The entries
// of a region need not be adjacent: a later one still joins its earlier section. No section is
// ever empty, so if an app already holds all four English locales of the App Store, its first
// section is Western European; empty input gives no sections.
QList<Section> grouped(const QList<Entry>& entries)
{
    QList<Section> sections;
    for (const Entry& entry : entries) {
        // A linear search is enough, since there are at most seven headings in the catalogues.
        auto section = std::find_if(sections.begin(), sections.end(),
                                    [&entry](const Section& s) { return s.group == entry.group; });
        if (section == sections.end()) {
            sections.append({entry.group, {}});
            // Appending may move the list's storage and invalidate iterators, so the position is
            // taken again from the new end before it is used below.
            section = sections.end() - 1;
        }
        section->entries.append(entry);
    }
    return sections;
}

// Covers the same four members as the defaulted equality, so equal entries hash alike, as QSet and
// QHash require. It sits in the namespace of Entry so that Qt's containers find it by
// argument-dependent lookup. A member hashed here but ignored by the equality would break lookups.
size_t qHash(const Entry& entry, size_t seed)
{
    return qHashMulti(seed, entry.code, entry.englishName, entry.nativeName, entry.group);
}

// Follows the same rule for packs. The code list is hashed element by element in order, which
// agrees with the equality: two packs with the same codes in a different order are different
// packs.
size_t qHash(const Pack& pack, size_t seed)
{
    return qHashMulti(seed, pack.name, pack.subtitle, pack.systemImage, pack.codes);
}

} // namespace localecatalog
