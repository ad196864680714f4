#pragma once

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

class AppRecord;
class ModelContext;

// How a term some search found and scored becomes a tracked keyword, for every sheet that offers such terms.
// Main thread only.
namespace tracking {

// A found term with the scores its search gave it.
struct ScoredCandidate {
    QString term;
    QString country;        // the storefront it was scored in, where it is tracked
    double popularity = 0;
    double difficulty = 0;
    std::optional<qint64> rank;  // the app's 1-based position among the results
};

struct TrackResult {
    qsizetype added = 0;
    qsizetype skipped = 0;     // already tracked in the country they would be created in
    QSet<QString> addedTerms;  // as given
};

// The lower-cased terms the app tracks in exactly `country`.
QSet<QString> trackedTermsInCountry(const AppRecord& app, const QString& country);

// Tracks each candidate in its own country with its scores as first metrics ("itunes-search-heuristic") and,
// when it ranked, a first scan with no top apps. A candidate counts as tracked when the app tracks its term
// (letter case aside) in the candidate's country, the country the keyword would be created in: testing another
// country would add a second copy of a term tracked there. What a country tracks is read once, before the first add
// there. Saves once; a failed save leaves the records pending.
TrackResult trackCandidates(ModelContext& context, AppRecord& app, const QList<ScoredCandidate>& candidates);

// The line a sheet shows when some picks were skipped: "Added 2. 1 already tracked in US."
QString addedMessage(const TrackResult& result, const QString& country);

} // namespace tracking
