#include "sync/pull/PlaySyncService.h"

#include "model/ModelContext.h"
#include "model/records/ActivityEvent.h"
#include "model/records/AppRecord.h"
#include "platform/http/Cancel.h"
#include "platform/text/Text.h"
#include "sync/ActivityLog.h"
#include "sync/FailureText.h"
#include "sync/PushCheck.h"
#include "sync/RunGate.h"
#include "sync/pull/PullMerge.h"

namespace {

const QString kPlaySyncComponent = QStringLiteral("PlaySyncService");

QString playPullErrorText()
{
    return failuretext::of(std::current_exception(), PlaySyncService::tr("The pull stopped on an unexpected error."));
}

} // namespace

PlaySyncService::PlaySyncService(ModelContext& context, PlayClient client, QObject* parent)
    : QObject(parent)
    , m_context(context)
    , m_client(std::move(client))
{
}

PlaySyncService::~PlaySyncService() = default;

void PlaySyncService::dismissError(const QString& appAscId)
{
    if (m_appPhases.dismissError(appAscId))
        emit phaseChanged();
}

QCoro::Task<> PlaySyncService::sync(AppRecord* app)
{
    // A refused app still shows why; a missing one has nowhere to show it but the last run's phase.
    const QString appId = app ? app->ascId() : QString();
    if (!app || app->isDeleted() || app->storefront() != Storefront::playStore ||
        app->packageName().value_or(QString()).isEmpty()) {
        setPhase(Error{tr("Not a Play app or missing package name.")}, appId);
        co_return;
    }
    // The package that was checked, not the record's field after the wait for the gate.
    const QString packageName = *app->packageName();
    const auto keepAlive = weak_from_this().lock();
    const RunGate::Pass pass = co_await RunGate::pulls(m_context, Storefront::playStore).enter();
    setPhase(Running{0, 1, app->name()}, appId);
    const QString goneText = tr("The app was removed while it was being pulled.");
    std::optional<QString> failure;
    qsizetype count = 0;
    try {
        // Held until the merge: a push of this app waits for it, and it for a push (sync/RunGate.h).
        const RunGate::Pass appPass = co_await RunGate::app(m_context, *app).enter();
        const QDateTime readFrom = QDateTime::currentDateTimeUtc();
        QList<PlayListing> listings;
        if (!app->isDeleted())
            listings = co_await m_client.fetchListings(packageName);
        if (app->isDeleted()) {
            failure = goneText;
        } else {
            count = listings.size();
            pullmerge::mergePlayListings(m_context, *app, listings, QDateTime::currentDateTimeUtc());
            // Every listing Google Play publishes has been read: an edit whose commit went unanswered is settled.
            pushcheck::settle(m_context, *app, readFrom);
            pushcheck::checkLater(app, nullptr, weak_from_this().lock());
            m_context.save();
        }
    } catch (...) {
        // Ended by a quit: nothing was read, nothing failed; the app stays as the last pull left it.
        if (http::isCancellation(std::current_exception())) {
            setPhase(Idle{}, appId);
            co_return;
        }
        failure = playPullErrorText();
    }
    if (failure) {
        setPhase(Error{*failure}, appId);
        record(app->ascId(), tr("Google Play sync failed"), *failure, ActivitySeverity::error);
        co_return;
    }
    setPhase(Done{}, appId);
    record(app->ascId(), tr("Synced %1").arg(text::countedNoun(count, tr("Google Play listing"))), QString(),
           ActivitySeverity::info);
}

QCoro::Task<AppRecord*> PlaySyncService::syncNewApp(QString packageName, std::function<AppRecord*()> make)
{
    const auto keepAlive = weak_from_this().lock();
    const RunGate::Pass pass = co_await RunGate::pulls(m_context, Storefront::playStore).enter();
    // Until it is made, the app is known by the key it will have: its package name.
    setPhase(Running{0, 1, packageName}, packageName);
    QList<PlayListing> listings;
    std::optional<QString> failure;
    try {
        listings = co_await m_client.fetchListings(packageName);
    } catch (...) {
        if (http::isCancellation(std::current_exception())) {
            setPhase(Idle{}, packageName);
            co_return nullptr;
        }
        failure = playPullErrorText();
    }
    if (failure) {
        // Refused or failed: no app is made, and the failure is the package's, for its caller to say.
        setPhase(Error{*failure}, packageName);
        co_return nullptr;
    }
    AppRecord* app = make();
    pullmerge::mergePlayListings(m_context, *app, listings, QDateTime::currentDateTimeUtc());
    activitylog::add(m_context, ActivityType::sync, app->ascId(),
                     tr("Synced %1").arg(text::countedNoun(listings.size(), tr("Google Play listing"))), QString(),
                     ActivitySeverity::info);
    setPhase(Done{}, app->ascId());
    co_return app;
}

void PlaySyncService::setPhase(Phase phase, const QString& appAscId)
{
    // No app has no entry of its own: an empty id would be read as a run over every app.
    const bool appChanged = !appAscId.isEmpty() && m_appPhases.of(appAscId) != phase;
    if (!appAscId.isEmpty())
        m_appPhases.set(appAscId, phase);
    if (phase == m_phase && !appChanged)
        return;
    m_phase = std::move(phase);
    emit phaseChanged();
}

void PlaySyncService::record(const QString& appAscId, const QString& summary, const QString& detail,
                             ActivitySeverity severity)
{
    activitylog::add(m_context, ActivityType::sync, appAscId, summary, detail, severity);
    activitylog::save(m_context, kPlaySyncComponent);
}
