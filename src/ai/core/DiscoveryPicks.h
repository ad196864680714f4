#pragma once

#include "ai/core/AIKeywordDiscoveryService.h"

#include <QList>
#include <QSet>
#include <QString>

class AppRecord;
class ModelContext;

namespace discovery {

// How a scanned term is shown while scanned: whole under 37 characters, else its first 20, "…" and its last 12.
QString truncatedTerm(const QString& term);

struct AddedPicks {
    qsizetype added = 0;
    qsizetype skipped = 0;      // already tracked in the storefront
    QSet<QString> addedTerms;   // as selected
};

// Tracks every selected term that names a candidate and that the app does not track in `country` yet (letter
// case aside): a keyword with the candidate's scores as its first metrics and, when known, its first rank. Saves
// once; a failed save leaves the records pending. Selected terms that name no candidate are ignored.
AddedPicks addSelectedPicks(ModelContext& context, AppRecord& app, const QString& country,
                            const QSet<QString>& selected, const QList<AIDiscoveredCandidate>& candidates);

} // namespace discovery
