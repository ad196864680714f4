/*
 * Creates App Store versions through ASCClient, one at a time per app, and keeps each app's
 * running flag, error and waiting request in m_apps. A request enters through start, which either
 * runs create at once or parks it behind the creation under way. After the request, create either
 * logs the new version and pulls everything, or hands over to settleUnanswered, which pulls the
 * one app to learn whether the version exists. Both report the end through finish, which clears
 * the running flag and starts the parked request.
 */
#include "workspace/views/VersionCreation.h"

#include "clients/asc/ASCClient.h"
#include "model/ModelContext.h"
#include "model/records/ActivityEvent.h"
#include "model/records/AppRecord.h"
#include "nav/holders/SyncHolder.h"
#include "platform/http/Cancel.h"
#include "platform/http/SharedNetwork.h"
#include "platform/system/Log.h"
#include "platform/system/QuitWindDown.h"
#include "platform/system/WorkStop.h"
#include "platform/text/Text.h"
#include "sync/ActivityLog.h"
#include "sync/FailureText.h"
#include "sync/pull/SyncService.h"
#include "sync/push/PushReport.h"
#include "workspace/NewVersionRule.h"
#include "workspace/views/FrameText.h"

#include <QPointer>

#include <utility>

namespace {

const QString kVersionCreationComponent = QStringLiteral("VersionCreation");

} // namespace

VersionCreation::VersionCreation(ModelContext& context, SyncHolder& sync, QObject* parent)
    : QObject(parent)
    , m_context(context)
    , m_sync(sync)
{
}

VersionCreation::~VersionCreation() = default;

// Returns true when the request was started or parked, and false when it was refused: no app, a
// deleted one, or a text that canCreate rejects. The true result says nothing about the outcome,
// which arrives later through the signals and error().
bool VersionCreation::start(AppRecord* app, const QString& text, std::shared_ptr<WorkStop> stop)
{
    if (!app || app->isDeleted() || !newversion::canCreate(text))
        return false;
    const QString appId = app->ascId();
    AppState& state = m_apps[appId];
    if (state.running) {
        // Its turn comes when the running one (and its full pull) ends; a later ask replaces an earlier waiting one.
        diag::log(kVersionCreationComponent, QStringLiteral("a new version of app %1 waits for the creation under way").arg(appId));
        // There is one slot per app: with 2.1 running, asking for 2.2 and then 2.3 leaves only 2.3
        // to follow. The text is kept as typed here; finish checks and trims it when its turn
        // comes.
        state.queued = Queued{app, text, std::move(stop)};
        state.error.reset();
        emit changed(appId);
        return true;
    }
    // The returned task is dropped on purpose: a QCoro task starts at once and runs on without its
    // handle, so running is already set when start returns.
    create(app, text::trimSpaces(text), std::move(stop));
    return true;
}

// Runs one creation from request to pull. The caller must have made sure that none is running for
// the app, since nothing here checks it. The strings are taken by value because the coroutine
// outlives the caller's arguments.
QCoro::Task<> VersionCreation::create(AppRecord* app, QString version, std::shared_ptr<WorkStop> stop)
{
    const QString appId = app->ascId();
    const QString platform = app->editablePlatform().value_or(QStringLiteral("IOS"));
    // This reference is used only before the first co_await; later steps look the state up again
    // by id, as m_apps may have changed by then.
    AppState& state = m_apps[appId];
    state.running = true;
    state.error.reset();
    emit changed(appId);
    // The object can be destroyed during any wait below, so self is tested after a co_await before
    // a member is touched again.
    const QPointer<VersionCreation> self(this);
    // The exception is carried out of the handler because C++ allows no co_await inside a catch
    // block, and settling an unanswered request has to wait for a pull.
    std::exception_ptr failure;
    try {
        ASCClient client = ASCClient(http::sharedNetwork()).withStop(stop);
        co_await client.createAppStoreVersion(appId, version, platform);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // Tested before cancellation and plain failure: a request without an answer may still have
    // made the version, so it must not end as merely stopped or failed.
    if (pushreport::answerNeverCame(failure)) {
        co_await settleUnanswered(app, version);
        co_return;
    }
    // Stopped before its request went out (it waited its turn): nothing was asked of App Store Connect.
    if (http::isCancellation(failure)) {
        finish(appId, std::nullopt);
        co_return;
    }
    if (failure) {
        finish(appId, frametext::createVersionFailure(failuretext::of(failure)));
        co_return;
    }
    // Sent before the pull, so listeners learn of the version without waiting for the full sync.
    emit created(appId);
    activitylog::add(m_context, ActivityType::versionCreate, appId, tr("Created version %1 on ASC").arg(version),
                     QString(), ActivitySeverity::info);
    activitylog::save(m_context, kVersionCreationComponent);
    // Stopped while its request was out: the version is made and logged, and the pull is the user's to ask for.
    if (QuitWindDown::isWindingDown(stop)) {
        finish(appId, std::nullopt);
        co_return;
    }
    // The local shared pointer keeps the service alive for the whole wait, even if the holder lets
    // go of it. m_fullPulls counts the full pulls under way, so the decrement has to follow the
    // self test.
    if (const std::shared_ptr<SyncService> sync = m_sync.sharedService()) {
        ++m_fullPulls;
        co_await sync->syncAll();
        if (!self)
            co_return;
        --m_fullPulls;
    }
    emit pulled(appId);
    // Comes after the pull, so the app reads as creating until then and a parked request cannot
    // start in the middle of it.
    finish(appId, std::nullopt);
}

// Finds out by a pull of the app whether an unanswered request made the version. The app's state
// still reads as running throughout, so new requests keep being parked until finish.
QCoro::Task<> VersionCreation::settleUnanswered(AppRecord* app, QString version)
{
    // Copied up front, so finish can be called by id even after the record turns out to be
    // deleted.
    const QString appId = app->ascId();
    const QPointer<VersionCreation> self(this);
    diag::log(kVersionCreationComponent,
              QStringLiteral("the answer to the creation of version %1 of app %2 never came; pulling the app")
                  .arg(version, appId));
    activitylog::add(m_context, ActivityType::versionCreate, appId, tr("Creation of version %1 not confirmed").arg(version),
                     tr("App Store Connect's answer never came, so whether it made the version is not known yet; "
                        "Quorvix pulls the app to find out."),
                     ActivitySeverity::warning);
    activitylog::save(m_context, kVersionCreationComponent);
    // The pull is not the stopped run's: it only reads, and it is what tells. A program that is ending leaves it.
    const std::shared_ptr<SyncService> sync = m_sync.sharedService();
    // Holds the reason why the pull could not tell; still empty after the branches below, it means
    // the pull ended without an error and the app's record can be relied on for the answer.
    std::optional<QString> unreadable;
    if (QuitWindDown::isWindingDown()) {
        unreadable = tr("Quorvix is quitting.");
    } else if (!sync) {
        unreadable = tr("no App Store Connect credentials are stored.");
    } else {
        co_await sync->refreshApp(app);
        if (!self)
            co_return;
        // Read only after the refresh has ended, since the phase then tells how that pull went.
        const SyncService::Phase pulled = sync->phaseOf(appId);
        if (const auto* error = std::get_if<SyncService::Error>(&pulled))
            unreadable = error->text;
    }
    // Checked before the record is read again: the app may have been deleted during the pull, and
    // then there is nothing left to report on.
    if (app->isDeleted()) {
        finish(appId, std::nullopt);
        co_return;
    }
    if (unreadable) {
        finish(appId, frametext::createVersionNotKnown(version, *unreadable));
        co_return;
    }
    // A new version is the one the app edits: the pull has chosen it, when App Store Connect made it.
    const bool made = app->editableVersionString() == version;
    activitylog::add(m_context, ActivityType::versionCreate, appId,
                     made ? tr("App Store Connect had made version %1").arg(version)
                          : tr("App Store Connect had not made version %1").arg(version),
                     made ? tr("Its answer never came; the pull that checked found the version there.")
                          : tr("Its answer never came, and the pull that checked did not find the version."),
                     made ? ActivitySeverity::info : ActivitySeverity::warning);
    activitylog::save(m_context, kVersionCreationComponent);
    if (!made) {
        finish(appId, frametext::createVersionNotMade(version));
        co_return;
    }
    // The pull has already run, so both signals go out together here, whereas create sends them on
    // either side of its pull.
    emit created(appId);
    emit pulled(appId);
    finish(appId, std::nullopt);
}

// Ends the app's creation, with the error to show or none. When a parked request follows, create
// resets that error at once, so the earlier failure is not shown.
void VersionCreation::finish(const QString& appAscId, std::optional<QString> error)
{
    AppState& state = m_apps[appAscId];
    state.running = false;
    state.error = std::move(error);
    // Taken out of the state before create runs; left in place, the same request would start again
    // at the next finish.
    const std::optional<Queued> next = std::exchange(state.queued, std::nullopt);
    // The waiting one starts before anyone hears of the end, so the app never reads as idle in between.
    if (next && next->app && !next->app->isDeleted() && newversion::canCreate(next->text))
        create(next->app, text::trimSpaces(next->text), next->stop);
    else
        emit changed(appAscId);
}

bool VersionCreation::isCreating(const AppRecord* app) const
{
    // value() returns a default state for an unknown app and adds no entry, which a const query
    // could not do anyway.
    return app && m_apps.value(app->ascId()).running;
}

std::optional<QString> VersionCreation::error(const AppRecord* app) const
{
    return app ? m_apps.value(app->ascId()).error : std::nullopt;
}

void VersionCreation::dismissError(const AppRecord* app)
{
    if (!app)
        return;
    // Looked up with find so that dismissing for an app without a state adds none; changed is sent
    // only when there was an error to clear.
    const auto found = m_apps.find(app->ascId());
    if (found == m_apps.end() || !found->error)
        return;
    found->error.reset();
    emit changed(app->ascId());
}

bool VersionCreation::isBusy() const
{
    // States stay in m_apps after their creation ends, so a filled map does not mean busy and the
    // flags have to be read.
    for (const AppState& state : m_apps) {
        if (state.running)
            return true;
    }
    return false;
}
