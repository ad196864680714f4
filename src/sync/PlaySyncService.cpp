/*
 * Pulls one Play app's listings, merges them into the app's record and saves, then reports the
 * outcome both as a phase and as an activity event. sync() is a coroutine that waits twice, for
 * the store's pull gate and for the fetch, and the app may be deleted during either wait, so it
 * looks again after each. A failed fetch, merge or save ends as an Error phase, which callers read
 * instead of catching.
 */
#include "sync/PlaySyncService.h"

#include "clients/play/PlayAPIError.h"
#include "clients/play/PlayJWTError.h"
#include "clients/play/PlayServiceAccountError.h"
#include "model/ModelContext.h"
#include "model/StoreError.h"
#include "model/records/ActivityEvent.h"
#include "model/records/AppRecord.h"
#include "platform/Log.h"
#include "platform/text/Text.h"
#include "sync/PullGate.h"
#include "sync/PullMerge.h"

namespace {

const QString kComponent = QStringLiteral("PlaySyncService");

// The text of the exception being handled: the error's own description, never a raw exception.
QString currentErrorText()
{
    // A bare throw needs an exception in flight, so this may be called only from a catch block;
    // anywhere else it would terminate the program.
    try {
        throw;
    } catch (const PlayAPIError& e) {
        return e.description();
    } catch (const PlayServiceAccountError& e) {
        return e.description();
    } catch (const PlayJWTError& e) {
        return e.description();
    } catch (const StoreError& e) {
        return e.description();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

} // namespace

PlaySyncService::PlaySyncService(ModelContext& context, PlayClient client, QObject* parent)
    : QObject(parent)
    , m_context(context)
    , m_client(std::move(client))
{
}

PlaySyncService::~PlaySyncService() = default;

void PlaySyncService::dismissError()
{
    if (std::holds_alternative<Error>(m_phase))
        setPhase(Idle{});
}

QCoro::Task<> PlaySyncService::sync(AppRecord* app)
{
    if (!app || app->isDeleted() || app->storefront() != Storefront::playStore ||
        app->packageName().value_or(QString()).isEmpty()) {
        // Refused before queueing at the gate, and without an activity event: `app` may be null,
        // which leaves no id to record one under.
        setPhase(Error{tr("Not a Play app or missing package name.")});
        co_return;
    }
    // Shares ownership of the service until the coroutine ends, so it survives its last outside
    // owner letting go during a wait. If no shared_ptr manages the service this is null and
    // protects nothing.
    const auto keepAlive = weak_from_this().lock();
    // Held until the coroutine ends, so the merge, its save and the activity event are all written
    // before the next pull gets its turn.
    const PullGate::Pass pass = co_await PullGate::of(m_context, Storefront::playStore).enter();
    setPhase(Running{0, 1, app->name()});
    const QString goneText = tr("The app was removed while it was being pulled.");
    std::optional<QString> failure;
    qsizetype count = 0;
    try {
        QList<PlayListing> listings;
        // The app may have been deleted while this run queued; then nothing is fetched and the
        // check below reports it.
        if (!app->isDeleted())
            listings = co_await m_client.fetchListings(*app->packageName());
        if (app->isDeleted()) {
            failure = goneText;
        } else {
            count = listings.size();
            pullmerge::mergePlayListings(m_context, *app, listings, QDateTime::currentDateTimeUtc());
            m_context.save();
        }
    } catch (...) {
        // The text has to be taken here, while the exception is still the current one.
        failure = currentErrorText();
    }
    if (failure) {
        setPhase(Error{*failure});
        record(app->ascId(), tr("Google Play sync failed"), *failure, ActivitySeverity::error);
        co_return;
    }
    setPhase(Done{});
    record(app->ascId(), tr("Synced %1").arg(text::countedNoun(count, tr("Google Play listing"))), QString(),
           ActivitySeverity::info);
}

void PlaySyncService::setPhase(Phase phase)
{
    // Listeners hear only of real changes: two refusals in a row with the same text emit
    // phaseChanged() once.
    if (phase == m_phase)
        return;
    m_phase = std::move(phase);
    emit phaseChanged();
}

void PlaySyncService::record(const QString& appAscId, const QString& summary, const QString& detail,
                             ActivitySeverity severity)
{
    m_context.insert(std::make_unique<ActivityEvent>(ActivityType::sync, appAscId, summary, detail, severity,
                                                     QDateTime::currentDateTimeUtc()));
    // Saved apart from the listings, so a store error here is only logged and the phase already
    // set still stands.
    try {
        m_context.save();
    } catch (const StoreError& e) {
        // The event stays pending and goes out with the next save that succeeds.
        diag::log(kComponent, QStringLiteral("saving the activity event failed: ") + e.description());
    }
}
