#pragma once

#include "ai/core/AIKeywordDiscoveryService.h"
#include "model/records/KeywordTracking.h"

#include <QList>
#include <QSet>
#include <QString>

class AppRecord;
class ModelContext;

namespace discovery {

// How a scanned term is shown while scanned: whole under 37 characters, else its first 20, "…" and its last 12.
QString truncatedTerm(const QString& term);

// Tracks, by tracking::trackCandidates, every candidate whose term is selected, in the candidate's own
// storefront. Selected terms that name no candidate are ignored.
tracking::TrackResult addSelectedPicks(ModelContext& context, AppRecord& app, const QSet<QString>& selected,
                                       const QList<AIDiscoveredCandidate>& candidates);

} // namespace discovery
