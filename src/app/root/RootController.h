#pragma once

#include "app/root/DetailRule.h"
#include "nav/SyncStatus.h"

#include <QDateTime>
#include <QList>
#include <QObject>

#include <qcoro/qcorotask.h>

#include <optional>

class AppListQuery;
class AppNavigationModel;
class AutoScanScheduler;
class AppRecord;
class ModelContext;
class PlaySyncHolder;
struct RecordChange;
class SyncHolder;

// The state and the start-up work of one main window, below its widgets: the window's navigation model, its
// two pull services, the apps of the store, which credentials exist, and the choice of what the detail column
// shows. Keeps the selection and the open workspace in the preferences and restores them.
//
// One pull of both stores runs at a time per window: asking while one runs does nothing. Main thread only.
class RootController : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(RootController)
public:
    // How long after the first store credentials the tour comes up by itself.
    static constexpr int kGettingStartedDelayMs = 350;

    explicit RootController(ModelContext& context, QObject* parent = nullptr);
    ~RootController() override;

    ModelContext& context() const { return m_context; }
    AppNavigationModel& nav() const { return *m_nav; }
    const QList<AppRecord*>& apps() const;
    AppListQuery& appList() const { return *m_apps; }
    SyncHolder& sync() const { return *m_sync; }
    PlaySyncHolder& playSync() const { return *m_playSync; }

    bool hasCredentials() const { return m_hasCredentials; }
    bool ascCredsCached() const { return m_ascCreds; }
    bool playCredsCached() const { return m_playCreds; }
    // The App Store Connect pull as the sidebar shows it; idle while there is no service.
    SyncStatus syncStatus() const;
    // The end of the newest successful pull of App Store Connect: this window's own, or the newest the activity
    // log holds, from an earlier run or from any other service of this one (a workspace's one-app refresh).
    std::optional<QDateTime> lastSyncedAt() const;
    detail::State detailState() const;
    AppRecord* selectedApp() const;
    bool isRefreshing() const { return m_refreshing; }
    // The window's daily keyword auto-scan, made and started by the first startUp; null before it.
    AutoScanScheduler* autoScanScheduler() const { return m_scheduler; }

    // Builds the pull services, restores the workspace and the selection, pulls when credentials exist but
    // the store holds no app, pulls each app with a push whose answer never came (checkUnconfirmedPushes), and
    // starts the auto-scan scheduler. Safe to run on every appearance: nothing is built or started twice.
    void startUp();
    // Starts refreshAll and returns at once.
    void startRefresh();
    // The App Store Connect pull (with its credentials), then each Google Play app in list order (with a
    // service account). Outcomes are in the services' phases; nothing is thrown.
    QCoro::Task<> refreshAll();
    // Pulls, one after the other, every app of the store that has a locale whose last push went unanswered (an
    // earlier run ended or timed out before the store's answer came), from each store whose credentials are stored,
    // so that what the store made of it is known (sync/PushCheck.h); a change the last run had under way when it was
    // killed counts as unanswered. A pull that fails reports as any pull does, and leaves the app waiting for the
    // next, its failure told wherever the locales say they are not confirmed.
    QCoro::Task<> checkUnconfirmedPushes();

    // The remembered app ("nav.lastAppAscId") when listed, else the first app, else none.
    void restoreSelection(const QList<AppRecord*>& apps);
    // Selects the app and opens its overview.
    void openApp(AppRecord* app);
    // Re-reads which credentials are stored; the first credentials of either store leave the no-credentials
    // state and start a pull.
    void handleCredentialsDidUpdate();
    // The onboarding's completion: a store was connected. Leaves the onboarding and starts the first pull; the
    // credentials announcement that follows finds nothing more to do, so the pull starts once.
    void finishOnboarding();
    // The tour was scheduled to come up by itself and has not yet.
    bool isGettingStartedPending() const { return m_gettingStartedPending; }
    // Opens the settings window on its Credentials tab.
    void openCredentialsSettings();

signals:
    // Something the detail column or the sidebar reads has changed.
    void stateChanged();
    void refreshingChanged();
    // lastSyncedAt() moved on by a pull another service logged.
    void lastSyncedAtChanged();
    void settingsRequested();
    // The tour should come up, by itself once after the first store credentials.
    void gettingStartedRequested();

private:
    void handleAppsChanged();
    void handleEventsChanged(const QList<RecordChange>& changes);
    void handleSelectionChanged();
    void handleActiveViewChanged();
    void writeHasActiveApp();
    void setRefreshing(bool refreshing);
    // Leaves the no-credentials state (once) and pulls what the stored credentials reach.
    void connectFirstStore();

    ModelContext& m_context;
    AppNavigationModel* m_nav;
    AppListQuery* m_apps;
    SyncHolder* m_sync;
    PlaySyncHolder* m_playSync;
    bool m_hasCredentials = false;
    bool m_ascCreds = false;
    bool m_playCreds = false;
    bool m_refreshing = false;
    bool m_gettingStartedPending = false;
    bool m_checkedPushes = false;
    AutoScanScheduler* m_scheduler = nullptr;
    // Read from the activity log when the window is made, then moved on by each pull logged after.
    std::optional<QDateTime> m_loggedLastSync;
};
