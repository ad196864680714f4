#pragma once

#include "overview/ActionFeed.h"
#include "sync/PushCheckWords.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

class ActivityEvent;
class AppRecord;
class Keyword;
class ModelContext;

// The figures of an app's overview, worked out in one step and kept whole until the next step replaces them:
// the view and its tiles draw from this value only, never from the store.
struct DerivedHome {
    QList<FeedItem> feedItems;
    int lintErrors = 0;
    int lintWarnings = 0;
    std::optional<double> avgRank;  // mean latest position of the keywords whose latest scan ranked
    int dirtyCount = 0;             // locales with unpushed edits
    // Locales whose last push the store never answered, until a pull settles them. Not part of the key: the push that
    // marks them and the pull that settles them each log an event of the app.
    int checkingCount = 0;
    pushcheck::Awaited checkingKinds = pushcheck::Awaited::push;  // what their changes are, told together
    QString checkNextStep;          // with such locales: what is done to settle them (pushcheck::nextStep)
    QString versionUnconfirmed;     // what tells of a new version not confirmed (pushcheck::versionAwaiting); none: empty
    // Locales App Store Connect removed only part of, which no push sends. Not part of the key either: the removal
    // and the pull that find it half done each log an event of the app.
    int partlyRemovedCount = 0;
    int staleCount = 0;             // locales left behind by edits of the primary locale
    int keywordsCount = 0;
    int scannedKeywordsCount = 0;   // keywords with metrics
    int localesCount = 0;
    QList<ActivityEvent*> recentEvents;  // at most three of this app's, newest first

    FeedFigures feedFigures() const;
};

// What the figures depend on, cheap enough to work out on every change of the records it reads: when none of
// its parts moved, the figures stay as they were. Only its changes matter.
struct OverviewKey {
    size_t appIdentity = 0;
    int localesCount = 0;
    int keywordsCount = 0;
    int dirtyCount = 0;
    int staleCount = 0;
    qsizetype eventCount = 0;  // every event of the app
    bool hasBrief = false;

    bool operator==(const OverviewKey&) const = default;
    QString text() const;  // "123-4-2-1-0-17-1"
};

// Each keyword's scans as (time, position) in date order, kept between recomputes so that a history of
// hundreds of scans is not read again while nothing in it changed. Whoever keeps one forgets the keyword of a
// scan that changed (AppHomeController watches the scans); a history whose length changed is read again anyway.
class RankHistories {
public:
    struct Scan {
        qint64 msecs = 0;
        std::optional<qint64> position;
    };
    // Makes every history of `keywords` ready for of(): those not kept, and those whose count of scans is no
    // longer the kept one, are read in one statement of the store's columns, without making a record of a
    // scan (a first overview of 500 keywords × 200 scans would otherwise make 100,000). Throws StoreError.
    void prepare(ModelContext& context, const QList<Keyword*>& keywords);
    // Ascending by date; scans of one date keep the order of the keyword's history. The kept history as
    // prepare() left it; read from the keyword's scans when none is kept.
    const QList<Scan>& of(const Keyword& keyword);
    void forget(const Keyword* keyword) { m_histories.remove(keyword); }
    void clear() { m_histories.clear(); }

    static QList<Scan> read(const Keyword& keyword);

private:
    QHash<const Keyword*, QList<Scan>> m_histories;
};

// The figures, the change key and the rank rules of the overview. Pure reads of the store on the main thread;
// nothing here writes or saves.
namespace overviewfigures {

// How many events name the app, counted through the store's (appAscId, timestamp) index.
qsizetype eventCount(ModelContext& context, const QString& appAscId);
// The key, with the app's event count as the caller last counted it.
OverviewKey changeKey(const AppRecord& app, qsizetype eventCount);

int dirtyCount(const AppRecord& app);
int staleCount(const AppRecord& app);

// The fall of a keyword over the window that starts at `cutoff` (inclusive): the newest ranked scan's
// position less the oldest's, when it is more than 10 places; none when either end has no position.
std::optional<int> rankDrop(const Keyword& keyword, const QDateTime& cutoff);

// Everything at once; `now` is the clock the 14-day window of rank drops counts back from.
DerivedHome compute(ModelContext& context, const AppRecord& app, const QDateTime& now);
// The same step, handing back the lists the feed was built from, with the histories of earlier steps.
DerivedHome compute(ModelContext& context, const AppRecord& app, const QDateTime& now, FeedInputs& inputs,
                    RankHistories& histories);

} // namespace overviewfigures
