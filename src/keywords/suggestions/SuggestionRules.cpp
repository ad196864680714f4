/*
 * Picks the keywords and terms that seed a suggestion batch, filters what a search found, and
 * writes the chosen terms as keyword records. The filters only read the app's keywords;
 * addSelectedTerms() inserts and saves records itself, while addAcceptedCandidates() hands its
 * list to the tracking code.
 */
#include "keywords/suggestions/SuggestionRules.h"

#include "model/ModelContext.h"
#include "model/records/AppRecord.h"
#include "model/records/Keyword.h"
#include "model/records/ListingField.h"
#include "platform/text/Text.h"

#include <QDateTime>

#include <algorithm>

namespace suggestions {

QList<Keyword*> seedKeywords(const AppRecord& app, bool favoritesOnly)
{
    QList<Keyword*> seeds;
    for (Keyword* keyword : app.keywords()) {
        if (!favoritesOnly || keyword->isFavorite())
            seeds.append(keyword);
    }
    return seeds;
}

QStringList seedTerms(const QList<Keyword*>& seeds)
{
    // The set only answers whether a term was met before; the list carries the result. Terms that
    // differ in letter case count as different here.
    QStringList terms;
    QSet<QString> seen;
    for (const Keyword* keyword : seeds) {
        if (!seen.contains(keyword->term())) {
            seen.insert(keyword->term());
            terms.append(keyword->term());
        }
    }
    text::sortByCodePoint(terms);
    return terms;
}

tracking::TrackResult addSelectedTerms(ModelContext& context, AppRecord& app, const QString& country,
                                       const QSet<QString>& selected)
{
    // Built once: two picks that differ only in letter case are both new.
    const QSet<QString> tracked = tracking::trackedTermsInCountry(app, country);
    tracking::TrackResult result;
    // One time for the whole batch, so keywords added together carry the same date.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const QString& term : selected) {
        if (tracked.contains(term.toLower())) {
            ++result.skipped;
            continue;
        }
        // The context takes ownership of the new record, and setApp() then ties it to the app. A
        // skipped term never reaches addedTerms, so a caller can tell which picks remain.
        context.insert(std::make_unique<Keyword>(term, country, QStringList(), QString(), false, now))->setApp(&app);
        ++result.added;
        result.addedTerms.insert(term);
    }
    context.saveLeavingFailure();
    return result;
}

tracking::TrackResult addAcceptedCandidates(ModelContext& context, AppRecord& app,
                                            const QList<AutoAcceptedCandidate>& accepted)
{
    QList<tracking::ScoredCandidate> candidates;
    candidates.reserve(accepted.size());
    for (const AutoAcceptedCandidate& candidate : accepted)
        candidates.append({candidate.term, candidate.country, candidate.popularity, candidate.difficulty, candidate.rank});
    return tracking::trackCandidates(context, app, candidates);
}

bool isTrackedIn(const AppRecord& app, const QString& term, const QString& country)
{
    const QList<Keyword*>& keywords = app.keywords();
    return std::any_of(keywords.cbegin(), keywords.cend(), [&](const Keyword* keyword) {
        return keyword->country() == country && keyword->term().compare(term, Qt::CaseInsensitive) == 0;
    });
}

QStringList termsOfNames(const QStringList& names)
{
    QStringList terms;
    for (const QString& name : names) {
        // Measured in UTF-16 units, as the budget is: with a limit of 100, a name of 100 units
        // stays and one of 101 is dropped.
        if (name.size() <= budget::limit(ListingField::keywords))
            terms.append(name);
    }
    return terms;
}

QStringList addableSuggestions(const AppRecord& app, const QStringList& found, const QString& country)
{
    // Each name is checked against all the app's keywords. A name that occurs twice in the input
    // stays twice.
    QStringList addable;
    for (const QString& name : found) {
        if (!isTrackedIn(app, name, country))
            addable.append(name);
    }
    return addable;
}

QStringList bulkAddOrder(const QSet<QString>& selected)
{
    // The composed form is made once per term and kept beside the original, which is what gets
    // returned. An "e" followed by U+0301 has the same key as U+00E9; the second comparison then
    // puts the decomposed spelling first, since U+0065 is below U+00E9. Without it their order
    // would hang on the set's iteration order.
    QList<std::pair<QString, QString>> keyed;
    keyed.reserve(selected.size());
    for (const QString& term : selected)
        keyed.append({term.normalized(QString::NormalizationForm_C), term});
    std::sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        const int order = text::compareCodePoints(a.first, b.first);
        // Canonically equal picks still get one fixed order.
        return order != 0 ? order < 0 : text::compareCodePoints(a.second, b.second) < 0;
    });
    QStringList ordered;
    for (const auto& [key, term] : keyed)
        ordered.append(term);
    return ordered;
}

} // namespace suggestions
