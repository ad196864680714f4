/*
 * Shortens scanned terms for display and hands the picked candidates to tracking; the two
 * functions share nothing.
 */
#include "ai/core/DiscoveryPicks.h"

#include "platform/text/Text.h"

namespace discovery {

QString truncatedTerm(const QString& term)
{
    // Lengths here count user-perceived characters, while mid() needs an offset in UTF-16 units,
    // so the tail's start is measured as the size of a prefix.
    const qsizetype length = text::graphemeCount(term);
    // A shortened term has 20 + 1 + 12 = 33 characters, so a term of 37 loses 5.
    if (length < 37)
        return term;
    const QString head = text::graphemePrefix(term, 20);
    // The last 12 characters: what is left after the first (length − 12).
    const QString tail = term.mid(text::graphemePrefix(term, length - 12).size());
    return head + QStringLiteral("…") + tail;
}

tracking::TrackResult addSelectedPicks(ModelContext& context, AppRecord& app, const QSet<QString>& selected,
                                       const QList<AIDiscoveredCandidate>& candidates)
{
    QList<tracking::ScoredCandidate> picked;
    QSet<QString> taken;  // a term the lists hold twice is tracked once
    for (const AIDiscoveredCandidate& candidate : candidates) {
        if (!selected.contains(candidate.term) || taken.contains(candidate.term))
            continue;
        // The first candidate in list order wins, with its country and scores.
        taken.insert(candidate.term);
        picked.append({candidate.term, candidate.country, candidate.popularity, candidate.difficulty, candidate.rank});
    }
    return tracking::trackCandidates(context, app, picked);
}

} // namespace discovery
