/*
 * Counts how often other apps turn up in the newest scans of an app's keywords, then narrows and
 * summarises that tally for display. The tally walks the keywords once, folding the top apps of
 * each newest scan into one entry per track id, and is sorted only after the last scan is folded
 * in. Filtering keeps the order it is given, so a filtered list needs no second sort.
 */
#include "research/Competitors.h"

#include "keywords/engine/KeywordRow.h"
#include "model/records/AppRecord.h"
#include "model/records/Keyword.h"
#include "model/records/KeywordRank.h"
#include "model/records/TopAppSnapshot.h"
#include "platform/text/Text.h"

#include <QCoreApplication>
#include <QHash>

#include <algorithm>

namespace competitors {

QList<CompetitorEntry> aggregateCompetitors(const AppRecord& app)
{
    const std::optional<qint64> own = app.itunesTrackId();
    const QList<Keyword*> keywords = app.keywords();
    // One indexed read of every keyword's newest scan, not the whole histories.
    const QHash<const Keyword*, QList<KeywordRank*>> newest = keywords::recentScans(keywords, 1);
    // Maps a track id to its position in entries. A position stays right when an append moves the
    // list's storage, where a pointer or reference would not; it holds only until the sort below.
    QHash<qint64, qsizetype> slotOf;
    QList<CompetitorEntry> entries;
    for (const Keyword* keyword : keywords) {
        const QList<KeywordRank*> scans = newest.value(keyword);
        if (scans.isEmpty())
            continue;
        for (const TopAppSnapshot& snapshot : TopAppSnapshot::decodeList(scans.first()->topAppsJSON())) {
            if (own && snapshot.trackId == *own)
                continue;
            const auto found = slotOf.constFind(snapshot.trackId);
            if (found != slotOf.cend()) {
                CompetitorEntry& entry = entries[*found];
                // An app listed by three keywords' scans ends at 3. Each slot counts, while the
                // set keeps a repeated term once.
                ++entry.appearances;
                entry.keywordTerms.insert(keyword->term());
                continue;
            }
            // The size before the append is the index the new entry gets, so this line must come
            // first.
            slotOf.insert(snapshot.trackId, entries.size());
            entries.append({snapshot.trackId, snapshot.name, snapshot.artistName, snapshot.iconURL, 1, {keyword->term()}});
        }
    }
    QCollator collator = text::readingCollator();
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // Stable, so entries equal in both count and name stay in the order they were first met.
    std::stable_sort(entries.begin(), entries.end(), [&collator](const CompetitorEntry& a, const CompetitorEntry& b) {
        if (a.appearances != b.appearances)
            return a.appearances > b.appearances;
        return collator.compare(a.name, b.name) < 0;
    });
    return entries;
}

QList<CompetitorEntry> filteredCompetitors(const QString& query, const QList<CompetitorEntry>& list)
{
    const QString needle = text::searchNeedle(query);
    if (needle.isEmpty())
        return list;
    QList<CompetitorEntry> kept;
    for (const CompetitorEntry& entry : list) {
        bool match = entry.name.toLower().contains(needle)
                     || (entry.artistName && entry.artistName->toLower().contains(needle));
        for (auto term = entry.keywordTerms.cbegin(); !match && term != entry.keywordTerms.cend(); ++term)
            match = term->toLower().contains(needle);
        if (match)
            kept.append(entry);
    }
    return kept;
}

QString competitorTermsSummary(const QSet<QString>& terms)
{
    // A QSet has no dependable order; sorting gives the same set the same text each time.
    QStringList sorted(terms.cbegin(), terms.cend());
    std::sort(sorted.begin(), sorted.end());
    if (sorted.size() <= 4)
        return sorted.join(QStringLiteral(", "));
    // Six terms a to f give "a, b, c, d +2 more".
    return sorted.mid(0, 4).join(QStringLiteral(", "))
           + QCoreApplication::translate("Competitors", " +%1 more").arg(sorted.size() - 4);
}

} // namespace competitors
