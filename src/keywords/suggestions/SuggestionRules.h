#pragma once

#include "keywords/engine/KeywordSuggestionBatchService.h"
#include "model/records/KeywordTracking.h"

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

// Tracks each selected term the app does not track in `country` yet (letter case aside) as a bare keyword of
// `country`. Two selected terms that differ only in case are both added. Saves once; a failed save leaves the
// records pending.
tracking::TrackResult addSelectedTerms(ModelContext& context, AppRecord& app, const QString& country,
                                       const QSet<QString>& selected);

// Tracks the accepted candidates by tracking::trackCandidates, each in its own country.
tracking::TrackResult addAcceptedCandidates(ModelContext& context, AppRecord& app,
                                            const QList<AutoAcceptedCandidate>& accepted);

// The seed sheet's rule: true when the app tracks `term` in exactly `country`, letter case aside.
bool isTrackedIn(const AppRecord& app, const QString& term, const QString& country);
// The names a title search returned that can be offered as keywords, in order: those that fit the keyword
// field's budget (100 UTF-16 units). A longer name could never be one of its terms.
QStringList termsOfNames(const QStringList& names);
// `found` without the names tracked in `country`, in order.
QStringList addableSuggestions(const AppRecord& app, const QStringList& found, const QString& country);
// The order in which a bulk add picks terms: by code point after canonical composition, so capitals come first.
QStringList bulkAddOrder(const QSet<QString>& selected);

} // namespace suggestions
