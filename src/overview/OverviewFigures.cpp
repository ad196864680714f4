/*
 * Works out the overview figures of an app in one step, and the cheap key that tells whether they
 * have to be worked out again. compute() collects the lint, push and locale counts, has
 * RankHistories load the scans, then walks the keywords once for the average rank, the near-top
 * list and the drops, and hands figures and lists to ActionFeed::build(). prepare() runs before
 * that walk, or of() would read the missing histories one keyword at a time. The histories outlive
 * a step when the caller passes its own.
 */
#include "overview/OverviewFigures.h"

#include "editor/LocaleHealth.h"
#include "model/ModelContext.h"
#include "model/Query.h"
#include "model/records/ActivityEvent.h"
#include "model/records/AppRecord.h"
#include "model/records/Keyword.h"
#include "model/records/KeywordRank.h"
#include "model/records/ListingText.h"
#include "model/records/Localization.h"
#include "platform/text/Text.h"
#include "review/ConsistencyLinter.h"
#include "sync/PushCheck.h"
#include "workspace/FrameCounts.h"

#include <QHash>

#include <algorithm>
#include <utility>

namespace {

constexpr qint64 kRankDropWindowSeconds = 14 * 24 * 60 * 60;

// The newest scan, and the oldest and newest of the window, of a history in date order. Of two scans with one
// date the earlier in the keyword's history counts as the newest scan (KeywordRank::newestFirst) and as the
// older end of the window; the later as the newer end.
struct HistoryEnds {
    const RankHistories::Scan* latest = nullptr;
    const RankHistories::Scan* windowOldest = nullptr;
    const RankHistories::Scan* windowNewest = nullptr;
};

// The ends point into `scans`, which has to stay alive and unchanged while they are used. An empty
// history leaves all of them null; one whose scans are all older than the cutoff still sets
// `latest` but no window ends.
HistoryEnds historyEnds(const QList<RankHistories::Scan>& scans, qint64 cutoffMs)
{
    HistoryEnds ends;
    if (scans.isEmpty())
        return ends;
    // Steps back over the scans that share the last date: for times 10, 20, 20 it moves from index
    // 2 to 1, so `latest` is the earlier of the two while windowNewest stays the last.
    qsizetype first = scans.size() - 1;
    while (first > 0 && scans[first - 1].msecs == scans.last().msecs)
        --first;
    ends.latest = &scans[first];
    // The binary search needs the ascending order that read() and prepare() leave. A scan exactly
    // at the cutoff is inside the window.
    const auto inWindow = std::lower_bound(scans.begin(), scans.end(), cutoffMs,
                                           [](const RankHistories::Scan& s, qint64 ms) { return s.msecs < ms; });
    if (inWindow != scans.end()) {
        ends.windowOldest = &*inWindow;
        ends.windowNewest = &scans.last();
    }
    return ends;
}

std::optional<int> dropOf(const HistoryEnds& ends)
{
    // The window ends are set together, so one null check covers both. A single scan in the window
    // is both ends and gives a drop of 0.
    if (!ends.windowOldest || !ends.windowOldest->position || !ends.windowNewest->position)
        return std::nullopt;
    // From position 8 to 19 is a drop of 11 and counts; from 8 to 18 is 10 and does not. A climb
    // is negative and gives none.
    const qint64 drop = *ends.windowNewest->position - *ends.windowOldest->position;  // larger is worse
    if (drop > 10)
        return int(drop);
    return std::nullopt;
}

} // namespace

QList<RankHistories::Scan> RankHistories::read(const Keyword& keyword)
{
    QList<Scan> scans;
    const QList<KeywordRank*> ranks = keyword.ranks();
    scans.reserve(ranks.size());
    for (const KeywordRank* r : ranks)
        scans.append(Scan{r->scannedAt().toMSecsSinceEpoch(), r->position()});
    // Stable, because historyEnds() tells scans of one date apart by their order in the keyword's
    // history.
    std::stable_sort(scans.begin(), scans.end(), [](const Scan& a, const Scan& b) { return a.msecs < b.msecs; });
    return scans;
}

void RankHistories::prepare(ModelContext& context, const QList<Keyword*>& keywords)
{
    QList<const Record*> kept;
    QList<const Record*> unread;
    for (const Keyword* keyword : keywords) {
        if (keyword->context() != &context) {
            // A keyword of no context (or another) has only the scans it holds in memory.
            const auto found = m_histories.constFind(keyword);
            if (found == m_histories.cend() || found->size() != keyword->ranks().size())
                m_histories.insert(keyword, read(*keyword));
            continue;
        }
        (m_histories.contains(keyword) ? kept : unread).append(keyword);
    }
    if (!kept.isEmpty()) {
        // A kept history costs only a count here. It is read again when the number of scans
        // differs; a scan edited in place leaves the number alone, so that case depends on
        // forget().
        const QHash<const Record*, qsizetype> counts = context.countPerOwner(KeywordRank::kType, kept);
        for (const Record* keyword : std::as_const(kept)) {
            if (counts.value(keyword) != m_histories.value(static_cast<const Keyword*>(keyword)).size())
                unread.append(keyword);
        }
    }
    if (unread.isEmpty())
        return;
    const QHash<const Record*, QList<FieldValue>> values =
        context.fieldsPerOwner(KeywordRank::kType, unread, {QStringLiteral("scannedAt"), QStringLiteral("position")});
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const QList<FieldValue>& row = it.value();
        QList<Scan> scans;
        scans.reserve(row.size() / 2);
        // A row is flat, time and position of one scan after the other, hence the step of two. A
        // scan without a position is kept as unranked rather than skipped, so the length still
        // matches the count compared above.
        for (qsizetype i = 0; i + 1 < row.size(); i += 2) {
            const auto* position = std::get_if<qint64>(&row[i + 1]);
            // Brought from microseconds to milliseconds, the unit read() uses, so that both ways
            // of loading compare with the same cutoff.
            scans.append(Scan{fromMicroseconds(std::get<qint64>(row[i])).toMSecsSinceEpoch(),
                              position ? std::optional<qint64>(*position) : std::nullopt});
        }
        std::stable_sort(scans.begin(), scans.end(), [](const Scan& a, const Scan& b) { return a.msecs < b.msecs; });
        m_histories.insert(static_cast<const Keyword*>(it.key()), std::move(scans));
    }
}

// The reference leads into the hash, so use it before the next insert, forget() or clear().
// compute() is done with one keyword's ends before it asks for the next keyword.
const QList<RankHistories::Scan>& RankHistories::of(const Keyword& keyword)
{
    auto found = m_histories.find(&keyword);
    if (found == m_histories.end())
        found = m_histories.insert(&keyword, read(keyword));
    return *found;
}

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

// The record's address stands for the app, so a key means something only while that record lives.
// The brief counts as present or blank: rewording it does not move the key.
OverviewKey changeKey(const AppRecord& app, qsizetype events)
{
    return OverviewKey{std::hash<const void*>{}(&app),
                       int(app.localizations().size()),
                       int(app.keywords().size()),
                       dirtyCount(app),
                       staleCount(app),
                       events,
                       !text::isBlank(app.appBrief())};
}

std::optional<int> rankDrop(const Keyword& keyword, const QDateTime& cutoff)
{
    const QList<RankHistories::Scan> scans = RankHistories::read(keyword);
    return dropOf(historyEnds(scans, cutoff.toMSecsSinceEpoch()));
}

// The histories last for this call only, so each call reads the scans of the app's keywords anew.
DerivedHome compute(ModelContext& context, const AppRecord& app, const QDateTime& now)
{
    FeedInputs inputs;
    RankHistories histories;
    return compute(context, app, now, inputs, histories);
}

DerivedHome compute(ModelContext& context, const AppRecord& app, const QDateTime& now, FeedInputs& inputs,
                    RankHistories& histories)
{
    DerivedHome home;
    // The lists below are only appended to, so what an earlier step left in the caller's inputs
    // has to go first.
    inputs = FeedInputs{};

    for (const ConsistencyLinter::Finding& finding : ConsistencyLinter::run(app)) {
        if (finding.severity == ConsistencyLinter::Severity::error)
            ++home.lintErrors;
        else if (finding.severity == ConsistencyLinter::Severity::warning)
            ++home.lintWarnings;
    }
    home.dirtyCount = dirtyCount(app);
    home.checkingCount = framecounts::awaitingCheck(app);
    if (home.checkingCount > 0) {
        home.checkingKinds = pushcheck::awaited(app);
        home.checkNextStep = pushcheck::nextStep(app);
    }
    home.versionUnconfirmed = pushcheck::versionAwaiting(app).value_or(QString());
    home.partlyRemovedCount = int(framecounts::partlyRemoved(app).size());
    home.staleCount = staleCount(app);
    home.localesCount = int(app.localizations().size());
    home.keywordsCount = int(app.keywords().size());

    // One pass over the histories serves the average, the near-top list and the drops.
    const qint64 cutoffMs = now.addSecs(-kRankDropWindowSeconds).toMSecsSinceEpoch();
    double positionSum = 0;
    int ranked = 0;
    QList<std::pair<Keyword*, qint64>> nearTop;
    QList<std::pair<Keyword*, int>> drops;
    histories.prepare(context, app.keywords());
    for (Keyword* keyword : app.keywords()) {
        if (keyword->metrics())
            ++home.scannedKeywordsCount;
        const HistoryEnds ends = historyEnds(histories.of(*keyword), cutoffMs);
        // A latest scan without a position leaves the keyword out of the average; no older ranked
        // scan takes its place. Latest positions 4, none and 9 average to 6.5 over two keywords.
        if (ends.latest && ends.latest->position) {
            const qint64 position = *ends.latest->position;
            positionSum += double(position);
            ++ranked;
            // Both bounds are included: 11 and 50 are near the top, 10 and 51 are not.
            if (position >= 11 && position <= 50)
                nearTop.append({keyword, position});
        }
        if (const std::optional<int> drop = dropOf(ends))
            drops.append({keyword, *drop});
    }
    // With nothing ranked the average stays unset, which the rank tile shows as a dash.
    if (ranked > 0)
        home.avgRank = positionSum / ranked;
    // Best position first here and largest drop first below; stable, so equal ones keep the app's
    // keyword order.
    std::stable_sort(nearTop.begin(), nearTop.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
    std::stable_sort(drops.begin(), drops.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    for (const auto& [keyword, position] : nearTop)
        inputs.nearTopKeywords.append(keyword);
    for (const auto& [keyword, drop] : drops)
        inputs.rankDropKeywords.append(keyword);

    const Storefront store = app.storefront();
    // Release notes are asked for only while an App Store app has unpushed edits; with none, blank
    // notes are not reported.
    const bool wantsReleaseNotes = store == Storefront::appStore && home.dirtyCount >= 1;
    for (Localization* loc : app.localizations()) {
        if (wantsReleaseNotes && listingfield::isBlank(ListingField::whatsNew, loc->whatsNew()))
            inputs.localesMissingReleaseNotes.append(loc);
        // Counted as sent: a field in which nothing reads is missing.
        const QList<LocaleHealth::FieldSnapshot> fields = LocaleHealth(store, *loc).fields();
        if (std::any_of(fields.begin(), fields.end(),
                        [](const LocaleHealth::FieldSnapshot& s) { return s.isRequired && s.count == 0; }))
            inputs.localesMissingRequired.append(loc);
    }

    // The index on (appAscId, timestamp) gives the three newest without reading the rest of the log.
    home.recentEvents =
        context.fetch<ActivityEvent>(field("appAscId") == app.ascId(), {descending("timestamp")}, 3);

    // Comes last because feedFigures() copies the counts as they are now and the feed takes the
    // finished lists.
    home.feedItems = ActionFeed::build(app, home.feedFigures(), inputs);
    return home;
}

} // namespace overviewfigures
