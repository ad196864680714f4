/*
 * Finds where an app's tracked keywords already occur in the listing texts of one localization.
 * One step picks the localization, the primary locale's coming first; another picks the keywords
 * whose country is the locale's storefront, favourites first. buildDensityRows() takes both
 * results and gives its rows in the order of the keywords it receives, so any sorting has to
 * happen before it. Nothing is kept between calls.
 */
#include "keywords/tools/KeywordDensity.h"

#include "clients/itunes/StorefrontCountry.h"
#include "model/records/AppRecord.h"
#include "model/records/Keyword.h"
#include "model/records/Localization.h"
#include "platform/text/Text.h"

#include <QSet>

#include <algorithm>

namespace keywordtools {

namespace {

// Lower-cased and composed, so a precomposed and a decomposed accent are one character.
QString searchable(const QString& text)
{
    return text.toLower().normalized(QString::NormalizationForm_C);
}

} // namespace

QList<Localization*> densityLocalizations(const AppRecord& app)
{
    QList<Localization*> localizations = app.localizations();
    const QString primary = app.primaryLocale();
    // Localizations with the same code compare as equivalent, so the stable sort leaves them in
    // the app's order. With the primary "fr", the codes "de", "fr", "en" come out as "fr", "de",
    // "en".
    std::stable_sort(localizations.begin(), localizations.end(), [&primary](const Localization* a, const Localization* b) {
        const bool aPrimary = a->locale() == primary;
        const bool bPrimary = b->locale() == primary;
        if (aPrimary != bPrimary)
            return aPrimary;
        return text::codePointLess(a->locale(), b->locale());
    });
    return localizations;
}

Localization* densityLocalization(const AppRecord& app, const QString& localeFilter)
{
    const QList<Localization*> ordered = densityLocalizations(app);
    if (localeFilter.isEmpty())
        return ordered.isEmpty() ? nullptr : ordered.first();
    const auto found = std::find_if(ordered.cbegin(), ordered.cend(),
                                    [&localeFilter](const Localization* l) { return l->locale() == localeFilter; });
    return found == ordered.cend() ? nullptr : *found;
}

QList<Keyword*> keywordsForLocale(const AppRecord& app, const QString& localeFilter)
{
    const QString country = keywords::countryForLocale(localeFilter);
    QList<Keyword*> kept;
    for (Keyword* keyword : app.keywords()) {
        if (keyword->country().toLower() == country)
            kept.append(keyword);
    }
    std::stable_sort(kept.begin(), kept.end(), [](const Keyword* a, const Keyword* b) {
        if (a->isFavorite() != b->isFavorite())
            return a->isFavorite();
        // Composing both sides makes two encodings of one accented term equal here, which leaves
        // their order to the stable sort.
        return text::codePointLess(a->term().normalized(QString::NormalizationForm_C),
                                   b->term().normalized(QString::NormalizationForm_C));
    });
    return kept;
}

QList<DensityRow> buildDensityRows(const Localization& localization, const QList<Keyword*>& keywords)
{
    const QString title = searchable(localization.title());
    const QString subtitle = searchable(localization.subtitle());
    const QString description = searchable(localization.appDescription());
    const QString promo = searchable(localization.promoText());
    const QString whatsNew = searchable(localization.whatsNew());
    // A set of whole entries, not a substring search: the term "photo" is found in the title
    // "Photography", but the field "photo editor,camera" does not count, as neither entry equals
    // it.
    QSet<QString> entries;
    for (const QString& piece : localization.keywords().split(u',', Qt::SkipEmptyParts))
        entries.insert(searchable(text::trimSpaces(piece)));

    QList<DensityRow> rows;
    rows.reserve(keywords.size());
    for (const Keyword* keyword : keywords) {
        const QString term = searchable(keyword->term());
        // Filled by position: the six booleans must follow the order in which DensityRow declares
        // them, as a swapped pair would still compile.
        rows.append({keyword->term(), keyword->isFavorite(), keyword->target(), title.contains(term),
                     subtitle.contains(term), entries.contains(term), description.contains(term), promo.contains(term),
                     whatsNew.contains(term)});
    }
    return rows;
}

} // namespace keywordtools
