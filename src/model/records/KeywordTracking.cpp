/*
 * Turns scored search results into tracked keywords. Each candidate is checked against the
 * lower-cased terms its country already has, a set built the first time that country comes up; one
 * that passes becomes a keyword with linked metrics and, if it ranked, a scan. One save after the
 * loop covers the whole batch, and the counts feed the message.
 */
#include "model/records/KeywordTracking.h"

#include "model/ModelContext.h"
#include "model/records/AppRecord.h"
#include "model/records/Keyword.h"
#include "model/records/KeywordMetrics.h"
#include "model/records/KeywordRank.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QHash>

namespace tracking {

namespace {

void trackCandidate(ModelContext& context, AppRecord& app, const ScoredCandidate& candidate, const QDateTime& now)
{
    // The context takes over the record and hands back a pointer, which the links to the app, the
    // metrics and the rank then use.
    auto* keyword = context.insert(
        std::make_unique<Keyword>(candidate.term, candidate.country, QStringList(), QString(), false, now));
    keyword->setApp(&app);
    context
        .insert(std::make_unique<KeywordMetrics>(candidate.popularity, candidate.difficulty,
                                                 QStringLiteral("itunes-search-heuristic"), now))
        ->setKeyword(keyword);
    if (candidate.rank)
        context.insert(std::make_unique<KeywordRank>(now, candidate.rank, QStringLiteral("[]")))->setKeyword(keyword);
}

} // namespace

QSet<QString> trackedTermsInCountry(const AppRecord& app, const QString& country)
{
    QSet<QString> tracked;
    for (const Keyword* keyword : app.keywords()) {
        // The country has to match exactly, letter case included, while terms are lower-cased so
        // that callers can look them up the same way.
        if (keyword->country() == country)
            tracked.insert(keyword->term().toLower());
    }
    return tracked;
}

TrackResult trackCandidates(ModelContext& context, AppRecord& app, const QList<ScoredCandidate>& candidates)
{
    QHash<QString, QSet<QString>> trackedByCountry;
    TrackResult result;
    // One time for the whole batch, so all records added by this call carry the same date.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const ScoredCandidate& candidate : candidates) {
        auto tracked = trackedByCountry.find(candidate.country);
        if (tracked == trackedByCountry.end())
            tracked = trackedByCountry.insert(candidate.country, trackedTermsInCountry(app, candidate.country));
        if (tracked->contains(candidate.term.toLower())) {
            ++result.skipped;
            continue;
        }
        trackCandidate(context, app, candidate, now);
        ++result.added;
        result.addedTerms.insert(candidate.term);
    }
    // The returned counts tell what was added in memory, whether or not this save succeeds.
    context.saveLeavingFailure();
    return result;
}

QString addedMessage(const TrackResult& result, const QString& country)
{
    return QCoreApplication::translate("KeywordTracking", "Added %1. %2 already tracked in %3.")
        .arg(result.added)
        .arg(result.skipped)
        .arg(country.toUpper());
}

} // namespace tracking
