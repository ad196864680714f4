/*
 * Runs keyword scans for an app one request at a time and stores the answers as ranks and metrics.
 * scanAll() and retryFailed() only choose keywords; scan() waits for this service's turn, then for
 * the app's slot, resolves a missing track id, asks the provider keyword by keyword, saves once
 * and publishes the outcome. Each co_await lets other code run, so the service, the app and the
 * keyword are checked again after it where they are still needed. m_running guards the turn, and
 * turnFreed wakes the requests that wait for it.
 */
#include "keywords/engine/KeywordScanService.h"

#include "clients/itunes/KeywordProviderError.h"
#include "clients/itunes/StorefrontCountry.h"
#include "keywords/engine/AppScanSlots.h"
#include "keywords/engine/Publish.h"
#include "model/ModelContext.h"
#include "model/StoreError.h"
#include "model/records/AppRecord.h"
#include "model/records/Keyword.h"
#include "model/records/KeywordMetrics.h"
#include "model/records/KeywordRank.h"
#include "platform/http/Cancel.h"
#include "platform/system/Log.h"
#include "platform/text/Text.h"
#include "sync/FailureText.h"

#include <QPointer>
#include <QScopeGuard>
#include <QSet>

#include <qcoro/qcorosignal.h>

#include <algorithm>
#include <optional>

#include <utility>

namespace {

const QString kScanServiceComponent = QStringLiteral("KeywordScanService");

// The keyword is still there and still the app's: anything else was deleted or moved while we waited.
bool stillScanned(const Keyword* keyword, const AppRecord* app)
{
    return !keyword->isDeleted() && keyword->app() == app;
}

} // namespace

// An empty clock, which is the default argument, is replaced by the current UTC time, so m_now can
// be called without a check.
KeywordScanService::KeywordScanService(std::unique_ptr<keywords::KeywordDataProvider> provider, ModelContext& context,
                                       Clock now, QObject* parent)
    : QObject(parent)
    , m_provider(std::move(provider))
    , m_context(context)
    , m_now(now ? std::move(now) : Clock(&QDateTime::currentDateTimeUtc))
{
}

KeywordScanService::~KeywordScanService() = default;

QCoro::Task<bool> KeywordScanService::scanAll(AppRecord* app)
{
    // A null or deleted app yields an empty list, which scan() ends as `done` with 0 once its turn
    // has come.
    const QList<Keyword*> keywords = app && !app->isDeleted() ? app->keywords() : QList<Keyword*>();
    co_return co_await scan(keywords, app);
}

QCoro::Task<bool> KeywordScanService::retryFailed(AppRecord* app)
{
    if (m_lastFailedIds.isEmpty() || !app || app->isDeleted())
        co_return false;
    // The remembered ids are only compared with the app's present keywords, never followed, since
    // a keyword may have been deleted since the last run. The retry therefore runs in the app's
    // order.
    const QSet<KeywordId> failed(m_lastFailedIds.cbegin(), m_lastFailedIds.cend());
    QList<Keyword*> again;
    for (Keyword* keyword : app->keywords()) {
        if (failed.contains(keyword))
            again.append(keyword);
    }
    if (again.isEmpty())
        co_return false;
    co_return co_await scan(again, app);
}

QCoro::Task<bool> KeywordScanService::scan(QList<Keyword*> keywords, AppRecord* app, http::Cancel cancel)
{
    // Null when no shared_ptr owns the service; the QPointer then reveals whether it was destroyed
    // during a wait. The order of these locals matters: they are destroyed in reverse, so the slot
    // is released first, then the turn, and the service is let go last.
    const auto keepAlive = weak_from_this().lock();
    const QPointer<KeywordScanService> self(this);
    // Requests queue in the order they were made: whoever resumes first after a run ends takes the turn, the
    // others wait for the end of that one.
    while (m_running) {
        co_await qCoro(this, &KeywordScanService::turnFreed);
        if (!self)
            co_return false;
    }
    // Nothing is awaited between the test of m_running and this line, so two resumed requests
    // cannot both take the turn on the one thread.
    m_running = true;
    const auto turn = qScopeGuard([this, self] {
        if (!self)
            return;
        m_running = false;
        // Queued, so waiting requests resume from the event loop and not in the middle of this
        // run's clean-up.
        QMetaObject::invokeMethod(this, &KeywordScanService::turnFreed, Qt::QueuedConnection);
    });

    const qint64 total = keywords.size();
    std::optional<AppScanSlots::Slot> slot;
    for (bool announced = false;;) {
        // Tested on every round, because the app can be deleted while this run waits for its slot.
        if (keywords.isEmpty() || !app || app->isDeleted()) {
            setPhase(KeywordScanPhase::Done{});
            co_return true;
        }
        slot.emplace(app);
        if (!slot->refused())
            break;
        slot.reset();
        // The run may be woken and refused several times; the log line and the waiting phase are
        // given only the first time.
        if (!announced) {
            diag::log(kScanServiceComponent, QStringLiteral("a scan of app %1 waits for another scan of it").arg(app->ascId()));
            setPhase(KeywordScanPhase::Running{0, total, std::nullopt, true});
            announced = true;
        }
        co_await qCoro(&AppScanSlots::instance(), &AppScanSlots::released);
        if (!self)
            co_return false;
    }

    std::optional<qint64> trackId = app->itunesTrackId();
    // The id is set on the app after a successful look-up, so later runs skip this step. Each
    // early end in here leaves lastFailedIds as the previous run set it.
    if (!trackId) {
        setPhase(KeywordScanPhase::Running{0, total, tr("Resolving app\u2026")});
        const QString bundleId = app->bundleId();
        // One look-up, in the first keyword's country, whatever countries the others have; a keyword whose country
        // names no storefront cannot be searched, so it does not choose the look-up's either.
        const auto first = std::find_if(keywords.cbegin(), keywords.cend(), [app](const Keyword* k) {
            return stillScanned(k, app) && !keywords::storefrontCode(k->country()).isEmpty();
        });
        // With no searchable keyword the first one's country is used; the list cannot be empty
        // here, as that case ended the run above.
        const QString country = (first != keywords.cend() ? *first : keywords.front())->country();
        std::optional<keywords::AppLookupResult> found;
        try {
            found = co_await m_provider->lookupApp(bundleId, country, cancel);
        } catch (const keywords::KeywordProviderError& e) {
            setPhase(KeywordScanPhase::Error{tr("Lookup failed: %1").arg(e.description())});
            co_return true;
        } catch (const http::Cancelled&) {
            setPhase(KeywordScanPhase::Done{});
            co_return true;
        }
        // The look-up was a wait, so the app is checked before its track id is written.
        if (app->isDeleted()) {
            setPhase(KeywordScanPhase::Done{});
            co_return true;
        }
        if (!found) {
            setPhase(KeywordScanPhase::Error{
                tr("Could not find this app on iTunes (%1 in %2).").arg(bundleId, country)});
            co_return true;
        }
        trackId = found->trackId;
        app->setItunesTrackId(trackId);
    }

    setPhase(KeywordScanPhase::Running{0, total, std::nullopt});
    qint64 stored = 0;
    QStringList failures;
    QList<KeywordId> failed;
    bool cancelled = false;
    for (qsizetype i = 0; i < keywords.size() && !cancelled; ++i) {
        if (app->isDeleted())
            break;  // its keywords went with it
        if (cancel && cancel->isCancelled()) {
            cancelled = true;
            break;
        }
        Keyword* keyword = keywords[i];
        if (!stillScanned(keyword, app))
            continue;
        // Copied before the request, because the keyword may be gone when the answer arrives and
        // the failure line still needs both texts.
        const QString term = keyword->term();
        const QString country = keyword->country();
        // The index serves as the number finished: with 3 keywords the last one shows 2 of 3.
        // Skipped keywords count as finished too.
        setPhase(KeywordScanPhase::Running{i, total, term});
        QString reason;
        try {
            const keywords::KeywordScanResult result = co_await m_provider->scan(term, country, *trackId, cancel);
            // Cancelled once the answer was in: whoever cancelled has no use for it either.
            if (cancel && cancel->isCancelled()) {
                cancelled = true;
                // Goes back to the loop condition, which ends the loop because `cancelled` is set.
                // Only failures get past the try block.
                continue;
            }
            if (stillScanned(keyword, app)) {
                recordResult(keyword, result);
                ++stored;
            }
            continue;
        } catch (const http::Cancelled&) {
            cancelled = true;
            continue;
        } catch (const keywords::KeywordProviderError& e) {
            reason = e.description();
        } catch (...) {
            reason = failuretext::of(std::current_exception(), tr("The search failed."));
        }
        // A failure of a keyword deleted or moved meanwhile is dropped, so it is neither reported
        // nor offered for a retry.
        if (stillScanned(keyword, app)) {
            failures.append(tr("'%1' (%2): %3").arg(term, text::quotedCharacters(country), reason));
            failed.append(keyword);
        }
    }

    try {
        // A run cancelled before storing a result skips the save. One that ran through saves even
        // if every keyword failed, which also covers a track id just resolved.
        if (stored > 0 || !cancelled)
            m_context.save();
    } catch (const StoreError& e) {
        // The results stay in the context and go with the next save that succeeds.
        diag::log(kScanServiceComponent, QStringLiteral("saving the scan results failed: %1").arg(e.description()));
    }
    // Published before the phase, so whoever reacts to `done` already finds this run's failures.
    setLastFailedIds(std::move(failed));
    setPhase(KeywordScanPhase::Done{stored, failures});
    co_return true;
}

// Adds a new rank for each scan but keeps one metrics record per keyword, created on first need
// and then overwritten. The context takes ownership of inserted records; the pointers used here do
// not own them.
void KeywordScanService::recordResult(Keyword* keyword, const keywords::KeywordScanResult& result)
{
    const QDateTime now = m_now();
    auto* rank = m_context.insert(
        std::make_unique<KeywordRank>(now, result.rank, TopAppSnapshot::encodeList(result.topApps)));
    rank->setKeyword(keyword);
    // A search without results says nothing about the estimates; the metrics stay as they were.
    if (!result.popularity && !result.difficulty)
        return;
    KeywordMetrics* metrics = keyword->metrics();
    if (!metrics) {
        metrics = m_context.insert(std::make_unique<KeywordMetrics>(std::nullopt, std::nullopt, result.source, now));
        metrics->setKeyword(keyword);
    }
    // New and existing metrics are filled by the same lines. If only one estimate came, the other
    // is overwritten as well, so the pair comes from a single scan.
    metrics->setPopularity(result.popularity);
    metrics->setDifficulty(result.difficulty);
    metrics->setSource(result.source);
    metrics->setUpdatedAt(now);
}

void KeywordScanService::setPhase(KeywordScanPhase phase)
{
    publish(this, m_phase, std::move(phase), &KeywordScanService::phaseChanged);
}

void KeywordScanService::setLastFailedIds(QList<KeywordId> ids)
{
    publish(this, m_lastFailedIds, std::move(ids), &KeywordScanService::lastFailedIdsChanged);
}
