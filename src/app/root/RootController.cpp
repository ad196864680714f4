/*
 * Ties one window's navigation, app list, pull services and credential flags together and reports
 * changes as signals. The constructor only reads state and connects; startUp then builds the
 * services, restores view and selection, and starts pulls. The pulls are coroutines that can
 * outlast the controller, so they hold shared copies of the services and check a guarded pointer
 * after each wait before touching a member. The detail column's state is not stored but computed
 * from the current members whenever asked.
 */
#include "app/root/RootController.h"

#include "app/sidebar/AppListQuery.h"
#include "clients/secrets/KeychainStore.h"
#include "keywords/engine/AutoScanScheduler.h"
#include "model/ModelContext.h"
#include "model/RecordWatch.h"
#include "model/records/ActivityEvent.h"
#include "model/records/AppRecord.h"
#include "nav/AppNavigationModel.h"
#include "nav/Notifications.h"
#include "nav/holders/PlaySyncHolder.h"
#include "nav/holders/SyncHolder.h"
#include "platform/prefs/PrefKeys.h"
#include "sync/PushCheck.h"
#include "sync/pull/PlaySyncService.h"
#include "sync/pull/SyncService.h"

#include <QPointer>
#include <QScopeGuard>
#include <QTimer>

namespace {

// Asks the store at each call. m_ascCreds and m_playCreds hold only the answer from the last
// announcement, so the pulls ask here instead.
bool stored(KeychainStore::Key key)
{
    return KeychainStore::shared().contains(key);
}

} // namespace

RootController::RootController(ModelContext& context, QObject* parent)
    : QObject(parent)
    , m_context(context)
    , m_nav(new AppNavigationModel(this))
    , m_apps(new AppListQuery(context, this))
    , m_sync(new SyncHolder(this))
    , m_playSync(new PlaySyncHolder(this))
    , m_ascCreds(stored(KeychainStore::Key::ascPrivateKey))
    , m_playCreds(stored(KeychainStore::Key::playServiceAccountJSON))
{
    // Nothing in this class sets this back to false, so removing the keys later does not bring the
    // onboarding back.
    m_hasCredentials = m_ascCreds || m_playCreds;
    // The pull service starts without a pull of its own at every launch, and the workspaces pull with services
    // of their own: the log holds them all.
    m_loggedLastSync = SyncService::lastLoggedPull(context);
    auto* events = new RecordWatch(context, ActivityEvent::kType, FieldSet(), this);
    connect(events, &RecordWatch::changed, this, &RootController::handleEventsChanged);
    connect(m_apps, &AppListQuery::appsChanged, this, &RootController::handleAppsChanged);
    connect(m_apps, &AppListQuery::namesChanged, this, &RootController::stateChanged);
    connect(m_nav, &AppNavigationModel::selectedAppIdChanged, this, &RootController::handleSelectionChanged);
    connect(m_nav, &AppNavigationModel::activeViewChanged, this, &RootController::handleActiveViewChanged);
    connect(m_sync, &SyncHolder::changed, this, &RootController::stateChanged);
    Notifications::center().observe(notify::credentialsDidUpdate, this,
                                    [this](const QVariant&) { handleCredentialsDidUpdate(); });
}

RootController::~RootController() = default;

const QList<AppRecord*>& RootController::apps() const
{
    return m_apps->apps();
}

// Reads as idle without a service; detailState therefore checks for the service itself, to tell
// "no service" from "idle".
SyncStatus RootController::syncStatus() const
{
    return m_sync->hasService() ? syncstatus::of(m_sync->service()->phase()) : SyncStatus::idle();
}

// The later of two times: with this window's pull at 10:00 and a logged one at 10:05 it gives
// 10:05. Without a pull of its own it gives the logged time, which may be none.
std::optional<QDateTime> RootController::lastSyncedAt() const
{
    const std::optional<QDateTime> own = m_sync->hasService() ? m_sync->service()->lastSyncedAt() : std::nullopt;
    if (!own || (m_loggedLastSync && *m_loggedLastSync > *own))
        return m_loggedLastSync;
    return own;
}

// Keeps the newest timestamp among the inserted pull events, so the order within a batch does not
// matter, and signals at most once per batch. The cast holds because the watch was made for
// ActivityEvent only.
void RootController::handleEventsChanged(const QList<RecordChange>& changes)
{
    bool moved = false;
    for (const RecordChange& change : changes) {
        const auto* event = static_cast<const ActivityEvent*>(change.record);
        // The insertion test comes first, so the records of other changes are not read.
        if (!change.isInserted() || !SyncService::isLoggedPull(*event))
            continue;
        if (!m_loggedLastSync || event->timestamp() > *m_loggedLastSync) {
            m_loggedLastSync = event->timestamp();
            moved = true;
        }
    }
    if (moved)
        emit lastSyncedAtChanged();
}

detail::State RootController::detailState() const
{
    detail::Inputs inputs;
    inputs.hasCredentials = m_hasCredentials;
    inputs.apps = apps();
    inputs.selectedAppId = m_nav->selectedAppId();
    if (m_sync->hasService())
        inputs.sync = syncStatus();
    // Covers the stretch in which a refresh was asked for but the service is still idle; an error
    // the service reports still wins over it.
    inputs.pullRequested = m_refreshing;
    return detail::state(inputs);
}

AppRecord* RootController::selectedApp() const
{
    return detail::selectedApp(apps(), m_nav->selectedAppId());
}

// The services come first because a refresh takes them from the holders and skips a store whose
// service is null. The selection is restored only if there is none, so a repeated call keeps the
// user's choice.
void RootController::startUp()
{
    m_sync->ensureService(m_context);
    m_playSync->ensureService(m_context);
    if (const std::optional<AppView> view = appview::fromRaw(prefs().get(pref::ActiveView)))
        m_nav->setActiveView(*view);
    if (!m_nav->selectedAppId())
        restoreSelection(apps());
    if (m_hasCredentials && apps().isEmpty())
        startRefresh();
    if (!m_checkedPushes) {
        // Set before the check starts, so this controller runs it once however often the window
        // appears.
        m_checkedPushes = true;
        checkUnconfirmedPushes();
    }
    // Written even if no selection signal fired, or the value from an earlier run could remain.
    writeHasActiveApp();

    // Each window keeps a scheduler; the scheduler itself lets only one auto-scan run in the whole program.
    if (!m_scheduler) {
        m_scheduler = new AutoScanScheduler(m_context, this);
        m_scheduler->start();
    }
}

void RootController::startRefresh()
{
    // The task runs on by itself; the services report its outcome in their phases.
    refreshAll();
}

// A QCoro task runs at once up to its first wait, so the flag is up before startRefresh returns
// and a second request is turned away. The App Store Connect pull ends before the Google Play apps
// are taken one at a time.
QCoro::Task<> RootController::refreshAll()
{
    if (m_refreshing)
        co_return;
    setRefreshing(true);
    // Turns null when the controller is destroyed. After each co_await it must be checked before
    // any member is used, m_context included.
    const QPointer<RootController> self(this);
    // However the refresh ends, thrown out of a service included, the next one must not be refused.
    const auto done = qScopeGuard([self] {
        if (self)
            self->setRefreshing(false);
    });
    // Copies keep the services alive even if the window closes during a wait.
    const std::shared_ptr<SyncService> sync = m_sync->sharedService();
    const std::shared_ptr<PlaySyncService> play = m_playSync->sharedService();

    if (sync && stored(KeychainStore::Key::ascPrivateKey))
        co_await sync->syncAll();
    if (!self)
        co_return;

    if (play && stored(KeychainStore::Key::playServiceAccountJSON)) {
        // Read afresh: the list the store query shows catches up with the pull only on a later turn.
        QList<AppRecord*> listed = m_context.fetch<AppRecord>();
        AppListQuery::sortByName(listed);
        for (AppRecord* app : std::as_const(listed)) {
            // Tested just before each app's pull, since an app can be deleted while an earlier one
            // is waited for.
            if (app->isDeleted() || app->storefrontRaw() != storefront::rawValue(Storefront::playStore))
                continue;
            co_await play->sync(app);
            if (!self)
                co_return;
        }
    }
}

// A store without stored credentials is passed on as a null service.
QCoro::Task<> RootController::checkUnconfirmedPushes()
{
    const QPointer<RootController> self(this);
    // Copies keep the services alive even if the window closes during a wait.
    const std::shared_ptr<SyncService> sync
        = stored(KeychainStore::Key::ascPrivateKey) ? m_sync->sharedService() : nullptr;
    const std::shared_ptr<PlaySyncService> play
        = stored(KeychainStore::Key::playServiceAccountJSON) ? m_playSync->sharedService() : nullptr;
    // Must come before the list is asked for, so that pushes cut off in the last run are counted
    // among those awaiting a check.
    pushcheck::recoverCutOff(m_context);
    for (AppRecord* app : pushcheck::appsAwaitingCheck(m_context)) {
        // An app deleted while an earlier one was pulled is passed over there.
        co_await pushcheck::check(app, sync, play);
        if (!self)
            co_return;
    }
}

// An empty remembered id is skipped, so it cannot match an app whose own id is empty. An empty
// list clears the selection.
void RootController::restoreSelection(const QList<AppRecord*>& apps)
{
    const QString remembered = prefs().get(pref::LastAppAscId);
    if (!remembered.isEmpty()) {
        for (AppRecord* app : apps) {
            if (app->ascId() == remembered) {
                m_nav->setSelectedAppId(app);
                return;
            }
        }
    }
    m_nav->setSelectedAppId(apps.isEmpty() ? std::nullopt : std::optional<AppId>(apps.first()));
}

void RootController::openApp(AppRecord* app)
{
    m_nav->setSelectedAppId(app);
    m_nav->setActiveView(AppView::overview);
}

// Credentials replaced while both flags stay the same give no signal and no new pull from here.
void RootController::handleCredentialsDidUpdate()
{
    const bool asc = stored(KeychainStore::Key::ascPrivateKey);
    const bool play = stored(KeychainStore::Key::playServiceAccountJSON);
    // Worked out before the flags below are overwritten and connectFirstStore raises
    // m_hasCredentials; afterwards there would be no difference left to see.
    const bool changed = asc != m_ascCreds || play != m_playCreds || ((asc || play) && !m_hasCredentials);
    m_ascCreds = asc;
    m_playCreds = play;
    if (asc || play)
        connectFirstStore();
    if (changed)
        emit stateChanged();
}

// Refreshes both flags first, so the announcement that follows compares equal. The onboarding is
// left on the caller's word, even if neither key is found.
void RootController::finishOnboarding()
{
    m_ascCreds = stored(KeychainStore::Key::ascPrivateKey);
    m_playCreds = stored(KeychainStore::Key::playServiceAccountJSON);
    if (m_hasCredentials)
        return;
    connectFirstStore();
    emit stateChanged();
}

void RootController::connectFirstStore()
{
    if (m_hasCredentials)
        return;
    // Raised before the refresh, which emits stateChanged at once; a listener would otherwise
    // still read the onboarding state.
    m_hasCredentials = true;
    startRefresh();
    // The tour comes up by itself once in the program's life, whichever window saw the first credentials.
    if (prefs().get(pref::GettingStartedAutoShown))
        return;
    // Recorded when the tour is scheduled, not when it shows, so a second window getting
    // credentials within the 350 ms does not schedule another.
    prefs().set(pref::GettingStartedAutoShown, true);
    m_gettingStartedPending = true;
    // With the controller as context the timer's callback is dropped if the window goes first.
    QTimer::singleShot(kGettingStartedDelayMs, this, [this] {
        m_gettingStartedPending = false;
        emit gettingStartedRequested();
    });
}

void RootController::openCredentialsSettings()
{
    // Stored before the signal, so the tab is already chosen when a listener opens the settings.
    prefs().set(pref::SettingsSelectedTab, QStringLiteral("credentials"));
    emit settingsRequested();
}

// Selects again when nothing is selected or the selected app has left the list, as after a
// deletion or a first pull; a selection still listed is kept.
void RootController::handleAppsChanged()
{
    const std::optional<AppId> selected = m_nav->selectedAppId();
    if (!selected || !detail::selectedApp(apps(), selected))
        restoreSelection(apps());
    writeHasActiveApp();
    emit stateChanged();
}

void RootController::handleSelectionChanged()
{
    writeHasActiveApp();
    // The remembered id is not erased when the selection is empty or unlisted, so the app can be
    // found again once the list holds it.
    if (const AppRecord* app = selectedApp())
        prefs().set(pref::LastAppAscId, app->ascId());
    emit stateChanged();
}

// Also runs when startUp restores a different view, and then writes the same value back.
void RootController::handleActiveViewChanged()
{
    prefs().set(pref::ActiveView, appview::rawValue(m_nav->activeView()));
    emit stateChanged();
}

// Records whether an id is selected, not whether that app is still listed.
void RootController::writeHasActiveApp()
{
    prefs().set(pref::HasActiveApp, m_nav->selectedAppId().has_value());
}

// An unchanged value sends nothing. A changed one sends both signals, since detailState reads this
// flag too.
void RootController::setRefreshing(bool refreshing)
{
    if (m_refreshing == refreshing)
        return;
    m_refreshing = refreshing;
    emit refreshingChanged();
    emit stateChanged();
}
