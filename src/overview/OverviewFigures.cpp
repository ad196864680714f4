#include "overview/OverviewFigures.h"

#include "editor/LocaleHealth.h"
#include "model/ModelContext.h"
#include "model/Query.h"
#include "model/records/ActivityEvent.h"
#include "model/records/AppRecord.h"
#include "model/records/Keyword.h"
#include "model/records/KeywordRank.h"
#include "model/records/Localization.h"
#include "platform/text/Text.h"
#include "review/ConsistencyLinter.h"
#include "workspace/FrameCounts.h"

#include <QHash>

#include <algorithm>
#include <utility>

namespace {

constexpr qint64 kRankDropWindowSeconds = 14 * 24 * 60 * 60;

// What one walk over a keyword's history finds: the newest scan, and the oldest and newest of the window.
struct HistoryEnds {
    const KeywordRank* latest = nullptr;
    const KeywordRank* windowOldest = nullptr;
    const KeywordRank* windowNewest = nullptr;
};

// Equal dates keep the history's order: of two scans with one date the earlier counts as the newest scan
// (KeywordRank::newestFirst), as the older end of the window, and as the newer end only when it is the last.
// Dates are compared as numbers, as a history of hundreds of scans is walked on every recompute.
HistoryEnds historyEnds(const Keyword& keyword, qint64 cutoffMs)
{
    HistoryEnds ends;
    qint64 latestMs = 0;
    qint64 oldestMs = 0;
    qint64 newestMs = 0;
    for (const KeywordRank* r : keyword.ranks()) {
        const qint64 ms = r->scannedAt().toMSecsSinceEpoch();
        if (!ends.latest || ms > latestMs) {
            ends.latest = r;
            latestMs = ms;
        }
        if (ms < cutoffMs)
            continue;
        if (!ends.windowOldest || ms < oldestMs) {
            ends.windowOldest = r;
            oldestMs = ms;
        }
        if (!ends.windowNewest || ms >= newestMs) {
            ends.windowNewest = r;
            newestMs = ms;
        }
    }
    return ends;
}

std::optional<int> dropOf(const HistoryEnds& ends)
{
    if (!ends.windowOldest || !ends.windowOldest->position() || !ends.windowNewest->position())
        return std::nullopt;
    const qint64 drop = *ends.windowNewest->position() - *ends.windowOldest->position();  // larger is worse
    if (drop > 10)
        return int(drop);
    return std::nullopt;
}

} // namespace

FeedFigures DerivedHome::feedFigures() const
{
    return FeedFigures{localesCount, keywordsCount, scannedKeywordsCount, dirtyCount, staleCount, lintErrors,
                       lintWarnings};
}

QString OverviewKey::text() const
{
    return QStringLiteral("%1-%2-%3-%4-%5-%6-%7")
        .arg(QString::number(appIdentity), QString::number(localesCount), QString::number(keywordsCount),
             QString::number(dirtyCount), QString::number(staleCount), QString::number(eventCount),
             QString::number(hasBrief ? 1 : 0));
}

namespace overviewfigures {

qsizetype eventCount(ModelContext& context, const QString& appAscId)
{
    return context.count(ActivityEvent::kType, field("appAscId") == appAscId);
}

int dirtyCount(const AppRecord& app)
{
    return framecounts::dirtyLocales(app);
}

int staleCount(const AppRecord& app)
{
    return int(Localization::outOfSyncWithPrimaryCount(app));
}

OverviewKey changeKey(const AppRecord& app, qsizetype events)
{
    return OverviewKey{std::hash<const void*>{}(&app),
                       int(app.localizations().size()),
                       int(app.keywords().size()),
                       dirtyCount(app),
                       staleCount(app),
                       events,
                       !text::trimWhitespace(app.appBrief()).isEmpty()};
}

std::optional<int> rankDrop(const Keyword& keyword, const QDateTime& cutoff)
{
    return dropOf(historyEnds(keyword, cutoff.toMSecsSinceEpoch()));
}

DerivedHome compute(ModelContext& context, const AppRecord& app, const QDateTime& now)
{
    FeedInputs inputs;
    return compute(context, app, now, inputs);
}

DerivedHome compute(ModelContext& context, const AppRecord& app, const QDateTime& now, FeedInputs& inputs)
{
    DerivedHome home;
    inputs = FeedInputs{};

    for (const ConsistencyLinter::Finding& finding : ConsistencyLinter::run(app)) {
        if (finding.severity == ConsistencyLinter::Severity::error)
            ++home.lintErrors;
        else if (finding.severity == ConsistencyLinter::Severity::warning)
            ++home.lintWarnings;
    }
    home.dirtyCount = dirtyCount(app);
    home.staleCount = staleCount(app);
    home.localesCount = int(app.localizations().size());
    home.keywordsCount = int(app.keywords().size());

    // One pass over the histories serves the average, the near-top list and the drops.
    const qint64 cutoffMs = now.addSecs(-kRankDropWindowSeconds).toMSecsSinceEpoch();
    double positionSum = 0;
    int ranked = 0;
    QList<std::pair<Keyword*, qint64>> nearTop;
    QList<std::pair<Keyword*, int>> drops;
    for (Keyword* keyword : app.keywords()) {
        if (keyword->metrics())
            ++home.scannedKeywordsCount;
        const HistoryEnds ends = historyEnds(*keyword, cutoffMs);
        const KeywordRank* latest = ends.latest;
        if (latest && latest->position()) {
            const qint64 position = *latest->position();
            positionSum += double(position);
            ++ranked;
            if (position >= 11 && position <= 50)
                nearTop.append({keyword, position});
        }
        if (const std::optional<int> drop = dropOf(ends))
            drops.append({keyword, *drop});
    }
    if (ranked > 0)
        home.avgRank = positionSum / ranked;
    std::stable_sort(nearTop.begin(), nearTop.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    std::stable_sort(drops.begin(), drops.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    for (const auto& [keyword, position] : nearTop)
        inputs.nearTopKeywords.append(keyword);
    for (const auto& [keyword, drop] : drops)
        inputs.rankDropKeywords.append(keyword);

    const Storefront store = app.storefront();
    const bool wantsReleaseNotes = store == Storefront::appStore && home.dirtyCount >= 1;
    for (Localization* loc : app.localizations()) {
        if (wantsReleaseNotes && text::trimWhitespace(loc->whatsNew()).isEmpty())
            inputs.localesMissingReleaseNotes.append(loc);
        // Untrimmed lengths: a field of spaces is not empty here.
        const QList<LocaleHealth::FieldSnapshot> fields = LocaleHealth(store, *loc).fields();
        if (std::any_of(fields.begin(), fields.end(),
                        [](const LocaleHealth::FieldSnapshot& s) { return s.isRequired && s.count == 0; }))
            inputs.localesMissingRequired.append(loc);
    }

    // The index on (appAscId, timestamp) gives the three newest without reading the rest of the log.
    home.recentEvents =
        context.fetch<ActivityEvent>(field("appAscId") == app.ascId(), {descending("timestamp")}, 3);

    home.feedItems = ActionFeed::build(app, home.feedFigures(), inputs);
    return home;
}

} // namespace overviewfigures
