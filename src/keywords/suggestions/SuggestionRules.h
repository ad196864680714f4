#pragma once

#include "keywords/engine/KeywordSuggestionBatchService.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

class AppRecord;
class Keyword;
class ModelContext;

// What the suggestion sheets decide: which keywords seed a batch, which terms are tracked already and what an
// add writes. Main thread only; nothing here shows anything.
namespace suggestions {

// Every keyword of the app (of every country) in its list order, or only its favourites.
QList<Keyword*> seedKeywords(const AppRecord& app, bool favoritesOnly);
// Their terms once each (exact equality), by code point.
QStringList seedTerms(const QList<Keyword*>& seeds);
// The lower-cased terms the app tracks in exactly `country`.
QSet<QString> trackedTermsInCountry(const AppRecord& app, const QString& country);

struct AddResult {
    qsizetype added = 0;
    qsizetype skipped = 0;     // already tracked in the country they would be created in
    QSet<QString> addedTerms;  // as given
};

// Tracks each selected term the app does not track in `country` yet (letter case aside) as a bare keyword of
// `country`. Two selected terms that differ only in case are both added. Saves once; a failed save leaves the
// records pending.
AddResult addSelectedTerms(ModelContext& context, AppRecord& app, const QString& country,
                           const QSet<QString>& selected);

// Tracks each accepted candidate in its own country with its scores as first metrics ("itunes-search-heuristic")
// and, when it ranked, a first scan with no top apps. A candidate counts as tracked when the app tracks its term
// (letter case aside) in the candidate's country, the country the keyword would be created in: testing another
// country would add a second copy of a term tracked there. Saves once.
AddResult addAcceptedCandidates(ModelContext& context, AppRecord& app, const QList<AutoAcceptedCandidate>& accepted);

// The seed sheet's rule: true when the app tracks `term` in exactly `country`, letter case aside.
bool isTrackedIn(const AppRecord& app, const QString& term, const QString& country);
// `found` without the names tracked in `country`, in order.
QStringList addableSuggestions(const AppRecord& app, const QStringList& found, const QString& country);
// The order in which a bulk add picks terms: by code point after canonical composition, so capitals come first.
QStringList bulkAddOrder(const QSet<QString>& selected);

} // namespace suggestions
