/*
 * Orders an app's localizations, settles which two codes are compared, and holds the table of
 * compared texts with the rule for calling two of them equal. A Pair carries codes, not pointers:
 * seeded fills its empty sides from the sorted list, and localizationOf turns a code back into a
 * row, or null when the app has none. Each entry of rows() names the field that budgetOf and
 * matches work from. Nothing here changes the app.
 */
#include "locales/LocaleComparison.h"

#include "model/records/AppRecord.h"
#include "model/records/ListingField.h"
#include "model/records/ListingText.h"
#include "model/records/Localization.h"
#include "platform/text/LocaleFlag.h"
#include "platform/text/LocaleNames.h"
#include "platform/text/Text.h"

#include <QCoreApplication>

#include <algorithm>

namespace localecomparison {

QList<Localization*> sortedLocalizations(const AppRecord& app)
{
    QList<Localization*> sorted = app.localizations();
    const QString& primary = app.primaryLocale();
    // Stable, so two rows with one code keep the order the app holds them in.
    std::stable_sort(sorted.begin(), sorted.end(), [&primary](const Localization* a, const Localization* b) {
        const bool aFirst = a->locale() == primary;
        const bool bFirst = b->locale() == primary;
        // When both rows or neither have the primary code, the codes decide; two equal codes then
        // compare as not less either way, which the sort needs for a valid order.
        if (aFirst != bFirst)
            return aFirst;
        return text::codePointLess(a->locale(), b->locale());
    });
    return sorted;
}

Localization* localizationOf(const AppRecord& app, const QString& code)
{
    if (code.isEmpty())
        return nullptr;
    // Searches in the app's own order, not the sorted one; of two rows with the same code the
    // first wins.
    for (Localization* loc : app.localizations())
        if (loc->locale() == code)
            return loc;
    return nullptr;
}

Pair seeded(const AppRecord& app, Pair chosen)
{
    const QList<Localization*> sorted = sortedLocalizations(app);
    if (sorted.isEmpty())
        return chosen;
    // The left side is settled first because the search for the right one skips it. With primary
    // en-US and rows de-DE, en-US and fr-FR, an empty pair becomes en-US and de-DE; with fr-FR
    // already chosen on the left, the right becomes en-US.
    if (chosen.left.isEmpty())
        chosen.left = app.primaryLocale();
    if (!chosen.right.isEmpty())
        return chosen;
    const auto other = std::find_if(sorted.cbegin(), sorted.cend(),
                                    [&chosen](const Localization* loc) { return loc->locale() != chosen.left; });
    chosen.right = other != sorted.cend() ? (*other)->locale() : chosen.left;
    return chosen;
}

Pair swapped(const Pair& pair)
{
    return {pair.right, pair.left};
}

bool canSwap(const Pair& pair)
{
    return !pair.left.isEmpty() && !pair.right.isEmpty();
}

QString pickerLabel(const QString& code)
{
    return localeflag::flagEmoji(code) + QStringLiteral("  ") + localenames::englishName(code);
}

const QList<Row>& rows()
{
    using K = Row::Kind;
    // The macro only marks a label for extraction and leaves the plain literal, so this table,
    // built once, does not fix the language of the first call.
    static const QList<Row> table{
        {QT_TRANSLATE_NOOP("LocaleComparisonSheet", "Title"), "title", ListingField::title, K::shortText},
        {QT_TRANSLATE_NOOP("LocaleComparisonSheet", "Subtitle"), "subtitle", ListingField::subtitle, K::shortText},
        {QT_TRANSLATE_NOOP("LocaleComparisonSheet", "Keywords"), "keywords", ListingField::keywords, K::shortText},
        {QT_TRANSLATE_NOOP("LocaleComparisonSheet", "Promo"), "promo", ListingField::promoText, K::longText},
        {QT_TRANSLATE_NOOP("LocaleComparisonSheet", "Description"), "description",
         ListingField::appDescription, K::longText},
        {QT_TRANSLATE_NOOP("LocaleComparisonSheet", "What's new"), "whatsNew", ListingField::whatsNew, K::longText},
        {QT_TRANSLATE_NOOP("LocaleComparisonSheet", "Privacy URL"), "privacyUrl",
         ListingField::privacyPolicyUrl, K::url},
        {QT_TRANSLATE_NOOP("LocaleComparisonSheet", "Marketing URL"), "marketingUrl",
         ListingField::marketingUrl, K::url},
        {QT_TRANSLATE_NOOP("LocaleComparisonSheet", "Support URL"), "supportUrl",
         ListingField::supportUrl, K::url},
    };
    return table;
}

qint64 budgetOf(const Row& row)
{
    // URL rows are answered before budget::limit is asked, so 0 here means no budget to show, not
    // a budget of nothing.
    return row.kind == Row::Kind::url ? 0 : budget::limit(row.field);
}

bool matches(ListingField field, const QString& left, const QString& right)
{
    // Both sides pass through sentText first, so a difference that sending removes does not count.
    // An accented letter stored as one code point equals the same letter followed by a combining
    // accent.
    return text::canonicallyEqual(listingfield::sentText(field, left), listingfield::sentText(field, right));
}

} // namespace localecomparison
