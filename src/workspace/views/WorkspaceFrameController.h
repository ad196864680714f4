#pragma once

#include "nav/AppIntent.h"
#include "nav/AppView.h"
#include "nav/FrameSheet.h"
#include "model/records/Storefront.h"
#include "nav/WorkspaceFrame.h"
#include "sync/pull/SyncService.h"
#include "sync/push/PushPhase.h"
#include "sync/push/PushPlan.h"
#include "workspace/PushBar.h"
#include "workspace/RefreshControl.h"
#include "workspace/views/FrameText.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <memory>
#include <optional>

class AppNavigationModel;
class AppRecord;
class ModelContext;
class PlaySyncHolder;
class PushFlow;
class PushHolder;
class RecordWatch;
class SyncHolder;
class VersionCreation;
class VersionPicker;
class WorkStop;

// The logic of the workspace frame of one window, below its widgets: the app it shows, its own pull, Google Play
// pull and push services (in holders it keeps for its whole life and uses for every app it shows), the sheets it
// has asked for, the counts its header shows, and what it does for intents and refreshes. Pushes go through its
// PushFlow and new App Store versions through its VersionCreation. It drives the window's navigation model and
// holders, so it sits above them beside the frame's widgets, but uses no widget: tests drive it without a display.
//
// Every outcome (a pull's, a push's, a creation's, a lock, a notice) is kept per app and shown only with its own
// app. A refresh or an unreviewed push asked for while the same one runs for the app does nothing; a reviewed
// push and a creation wait their turn. Every task may be started and dropped; its outcome reaches the screen
// through the services' phases and the signals below. Main thread only.
class WorkspaceFrameController : public WorkspaceFrame {
    Q_OBJECT
    Q_DISABLE_COPY(WorkspaceFrameController)
public:
    struct Timings {
        std::chrono::milliseconds pushNotice{3500};      // how long "Pushed N locales" stays
        std::chrono::milliseconds bundleIdCopied{1600};  // how long the copy button says "Copied"
    };

    WorkspaceFrameController(ModelContext& context, AppNavigationModel& nav, QObject* parent = nullptr);
    WorkspaceFrameController(ModelContext& context, AppNavigationModel& nav, Timings timings, QObject* parent = nullptr);
    ~WorkspaceFrameController() override;

    ModelContext& context() const { return m_context; }
    AppNavigationModel& nav() const { return m_nav; }
    AppRecord* app() const { return m_app; }
    // Shows another app in the same frame: its counts, versions and outcomes are its own, the push notice ends;
    // the sheets and the services stay the frame's.
    void setApp(AppRecord* app);

    PushHolder& pushHolder() const { return *m_pushHolder; }
    SyncHolder& syncHolder() const { return *m_syncHolder; }
    PlaySyncHolder& playSyncHolder() const { return *m_playSyncHolder; }
    VersionPicker& versions() const { return *m_versions; }
    PushFlow& pushFlow() const { return *m_pushFlow; }
    VersionCreation& versionCreation() const { return *m_creation; }

    // Each time the frame comes on screen: builds the services it lacks, pulls an app that has never been
    // pulled, and takes an intent left for this app. Off screen, intents wait for it.
    void appeared();
    void disappeared();

    void handleIntent(const std::optional<AppIntent>& intent);
    // The review-and-push step: while a push of the app runs, a banner that says so until it has ended; nothing
    // without unpushed changes (counted now), and when the only changes are in a push not confirmed, a banner that
    // says so; a Google Play app is pushed at once; a locked App Store version asks for a new one; otherwise the
    // pre-push review opens.
    void startPushFlow();
    // The one place the pre-push review is opened from; its confirmation calls confirmPrePushReview with the
    // texts it showed, and the push sends those and nothing else, after any push of the app under way.
    void openPrePushReview() override;
    void confirmPrePushReview(const PushPlan& plan) override;
    // Without a plan, every unpushed locale of the app goes.
    QCoro::Task<> pushApp(std::optional<PushPlan> plan);
    // Pushes every unpushed locale of the app, without review.
    void startRetryPush();
    // Pulls the app from its store.
    QCoro::Task<> refresh();
    // Pulls the app when one of its locales waits for a check of a push whose answer never came (sync/PushCheck.h),
    // unless a pull of it runs already; the frame starts it by itself when such a push ends.
    QCoro::Task<> checkUnconfirmedPush();
    void startRefresh() override;
    bool isPulling() const;
    // Creates the App Store version named by the text (spaces and tabs trimmed), logs it and pulls every app;
    // after the app's creation under way, if one runs. False when nothing is asked: a blank text, or no app. A
    // stopped `stop` ends it as a quit would (VersionCreation).
    bool startCreateVersion(const QString& text, std::shared_ptr<WorkStop> stop = nullptr);
    bool isCreatingVersion() const;
    std::optional<QString> createVersionError() const;
    // What the frame says while the app's last creation is not confirmed (VersionCreation::unconfirmed).
    std::optional<QString> createVersionUnconfirmed() const;
    void dismissCreateVersionError();

    bool isSheetShown(FrameSheet sheet) const { return m_shownSheets.contains(sheet); }
    // Asks for the sheet unless it is shown already.
    void presentSheet(FrameSheet sheet) override;
    // The view reports every sheet that has closed (or could not be opened).
    void sheetClosed(FrameSheet sheet);
    // Which sheets the window can open; controls that lead to another one are disabled. The create-version and
    // capabilities sheets are always among them.
    bool isSheetAvailable(FrameSheet sheet) const override { return m_availableSheets.contains(sheet); }
    void setAvailableSheets(const QSet<FrameSheet>& sheets);

    // The app's last push as the frame shows it (a dismissed failure reads as idle); none without a service.
    std::optional<PushPhase> pushPhase() const;
    // The app's last pull from its own store (Google Play or App Store Connect), or a newer full pull of App
    // Store Connect; none without a service.
    std::optional<SyncService::Phase> pullPhase() const;
    std::optional<SyncService::Phase> pullPhaseOf(const QString& appAscId, Storefront store) const;
    void dismissPullError();
    void dismissPushError();
    // A push asked for a new version, or the edited App Store version no longer takes metadata edits.
    bool isVersionLocked() const;

    int cachedDirtyCount() const { return m_dirtyCount; }
    // The app's locales whose last push went unanswered and that no pull has settled yet.
    int cachedCheckingCount() const { return m_checkingCount; }
    // The app's locales App Store Connect removed only part of, which no push sends.
    int cachedPartlyRemovedCount() const { return m_partlyRemovedCount; }
    int cachedOverviewActionable() const { return m_overviewActionable; }
    int pushJustSucceededCount() const;
    bool hasLocalizations() const;
    // Counts the app's unpushed locales now and keeps the count.
    int recountDirtyLocales();

    // The copy button's confirmation: on now, off a moment after the last copy.
    void noteBundleIdCopied();
    bool isBundleIdCopied() const { return m_bundleIdCopied; }

    // What the header's controls show now.
    pushbar::State pushBar() const;
    refreshcontrol::State refreshControl(bool compact) const;
    std::optional<frametext::Banner> pullBanner() const;
    std::optional<frametext::Banner> pushBanner() const;

    void selectWorkspace(AppView view);
    // A pull, push, version creation, versions load or pin of this frame is still running.
    bool isBusy() const;

signals:
    void appChanged();
    // A field the header shows (name, bundle id, store, edited version) changed, or the app was deleted.
    void appFieldsChanged();
    // The app's locales changed in a text, a baseline, or by joining or leaving it.
    void listingChanged();
    void countsChanged();
    void pullChanged();
    void pushChanged();
    void createVersionChanged();
    void bundleIdCopiedChanged();
    void sheetRequested(FrameSheet sheet);
    // A sheet should close (the version it asked for exists).
    void sheetDismissRequested(FrameSheet sheet);

private:
    void ensureServices();
    void watchApp();
    void followPulls();
    // Whether the count changed (and countsChanged was emitted).
    bool recountOverview();
    bool isShown(const QString& appAscId) const;
    bool isPushRunning(const AppRecord* app) const;
    void forgetEndedPush(const QString& appAscId);

    ModelContext& m_context;
    AppNavigationModel& m_nav;
    PushHolder* m_pushHolder;
    SyncHolder* m_syncHolder;
    PlaySyncHolder* m_playSyncHolder;
    VersionPicker* m_versions;
    PushFlow* m_pushFlow;
    VersionCreation* m_creation;
    AppRecord* m_app = nullptr;
    RecordWatch* m_appWatch = nullptr;
    RecordWatch* m_listingWatch = nullptr;
    bool m_onScreen = false;
    bool m_servicesConnected = false;

    QSet<FrameSheet> m_shownSheets;
    QSet<FrameSheet> m_availableSheets;
    QSet<const AppRecord*> m_pulls;
    // Apps (by ascId) whose pull the person asked for in this frame, until it ends well or its failure is dismissed.
    QHash<QString, Storefront> m_askedPulls;
    // Apps (by ascId) for which a push was asked while every change was in a push not confirmed or in a locale half
    // removed.
    QSet<QString> m_nothingToPush;
    // Apps (by ascId) for which a push was asked while one of theirs ran.
    QSet<QString> m_pushUnderWay;

    int m_dirtyCount = 0;
    int m_checkingCount = 0;
    int m_partlyRemovedCount = 0;
    int m_overviewActionable = 0;
    bool m_bundleIdCopied = false;
    QTimer m_bundleIdCopiedTimer;
};
