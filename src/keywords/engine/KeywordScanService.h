#pragma once

#include "clients/itunes/KeywordDataProvider.h"
#include "keywords/engine/KeywordScanPhase.h"
#include "platform/http/Cancel.h"

#include <QDateTime>
#include <QList>
#include <QObject>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class AppRecord;
class Keyword;
class ModelContext;

// A keyword as every view and service names it: the record's identity, never dereferenced by a holder that
// has waited without checking first that the keyword still exists.
using KeywordId = const Keyword*;

// Turns tracked keywords into stored measurements: for each keyword of one app, where the app ranks for the
// term in the keyword's country, stored as a new KeywordRank (the history) and as the keyword's one
// KeywordMetrics (the latest estimates). Resolves and stores the app's iTunes track id first when the app
// has none. Progress is the published `phase`; the keywords that failed in the last run are `lastFailedIds`.
//
// - Main thread only. Calls return at once and run on; keep the task or drop it. When the service is owned
//   by a std::shared_ptr a run keeps it alive to its end, so a run goes on when the screen that started it
//   goes away; otherwise its owner must keep it.
// - One run at a time, and one scan of an app in the whole program (AppScanSlots): a scan asked for while
//   this service runs waits its turn and runs after the runs asked for before it; one asked for while another
//   service scans the same app waits for that scan to end, its phase saying so meanwhile.
// - Keywords are scanned one at a time, each in its own country; a failure is recorded (its line ends with
//   the error's own description, "HTTP 403", "Network: …") and the run goes on. One save per run.
// - The app and its keywords are held only by identity across every wait and checked again afterwards: a
//   keyword deleted (or moved to another app) while its request is out is skipped and nothing is written
//   for it; an app deleted mid-run ends the run.
class KeywordScanService : public QObject, public std::enable_shared_from_this<KeywordScanService> {
    Q_OBJECT
    Q_DISABLE_COPY(KeywordScanService)
public:
    using Clock = std::function<QDateTime()>;

    // `now` stamps ranks and metrics; the current time when not given.
    KeywordScanService(std::unique_ptr<keywords::KeywordDataProvider> provider, ModelContext& context,
                       Clock now = {}, QObject* parent = nullptr);
    ~KeywordScanService() override;

    const KeywordScanPhase& phase() const { return m_phase; }
    // The keywords whose scan failed in the last run that reached its keywords, in run order.
    const QList<KeywordId>& lastFailedIds() const { return m_lastFailedIds; }
    bool isRunning() const { return m_running; }
    const keywords::KeywordDataProvider& provider() const { return *m_provider; }

    // Scans the given keywords of `app`, in order, once its turn has come (see above). An empty list ends
    // `done` (0) on its turn, with no request and no save. Returns true once the run has ended; false only when
    // the service was destroyed while the request waited. A cancelled `cancel` ends the run where it stands: the
    // keyword under way is abandoned and nothing is recorded for it, nor for those after it; the run ends `done`
    // with what it stored before.
    QCoro::Task<bool> scan(QList<Keyword*> keywords, AppRecord* app, http::Cancel cancel = {});
    // scan() of the app's keywords in the app's order.
    QCoro::Task<bool> scanAll(AppRecord* app);
    // scan() of the app's keywords that failed last time; nothing at all (phase kept) when none of them is
    // left. Returns false when there was nothing to retry.
    QCoro::Task<bool> retryFailed(AppRecord* app);

signals:
    void phaseChanged();
    void lastFailedIdsChanged();
    // A run ended and the next request waiting for this service may start (emitted on a later turn).
    void turnFreed();

private:
    void recordResult(Keyword* keyword, const keywords::KeywordScanResult& result);
    void setPhase(KeywordScanPhase phase);
    void setLastFailedIds(QList<KeywordId> ids);

    std::unique_ptr<keywords::KeywordDataProvider> m_provider;
    ModelContext& m_context;
    Clock m_now;
    KeywordScanPhase m_phase = KeywordScanPhase::Idle{};
    QList<KeywordId> m_lastFailedIds;
    bool m_running = false;
};
