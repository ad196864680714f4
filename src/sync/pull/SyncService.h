#pragma once

#include "clients/asc/ASCResources.h"
#include "sync/AppPhases.h"
#include "sync/pull/PullPhase.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <variant>

class ASCClient;
class ActivityEvent;
class AppRecord;
class ModelContext;
class QNetworkAccessManager;
enum class ActivityKind;
enum class ActivitySeverity;

namespace keywords {
class ITunesSearchProvider;
}

// Pulls the user's App Store Connect apps into the store: the app list, and for each App Store app the app info
// and version being edited with the texts of every locale (unpushed edits survive; see sync/PullMerge.h).
// Google Play apps are never touched here.
//
// Lives on the main thread. Operations are tasks that never throw (except fetchVersions): their outcome is in
// phase(), each app's in phaseOf(), lastSyncedAt() and the activity log, and a caller may start one and drop the
// task. Records are written only after each answer, and an app deleted while a request is in flight is left
// alone.
//
// Pulls of App Store Connect never interleave, not even between two services on the same model context (each
// view builds its own): syncAll, refreshApp and pinVersion wait for a running pull to end and then run in the
// order they were asked for (sync/RunGate.h). Nothing is refused; the phase changes when the run starts. An
// app's texts are never read and merged while a push of that app runs: whichever came second waits.
//
// A service owned by a std::shared_ptr (as holders own it) keeps itself alive until its running tasks end.
class SyncService : public QObject, public std::enable_shared_from_this<SyncService> {
    Q_OBJECT
    Q_DISABLE_COPY(SyncService)
public:
    using Idle = pullphase::Idle;
    // A full pull is listing the apps.
    struct ListingApps {
        bool operator==(const ListingApps&) const = default;
    };
    // Apps of the run; a one-app refresh and a version pin run as 0 of 1.
    using Running = pullphase::Running;
    using Done = pullphase::Done;
    using Error = pullphase::Error;
    // Idle only until the first run; a run ends in Done or Error.
    using Phase = std::variant<Idle, ListingApps, Running, Done, Error>;

    // The listed apps a full pull upserts in one turn of the event loop, saving each slice: the window builds and
    // paints the rows of one slice before the next comes (two hundred new apps at once held it still for tens of
    // milliseconds). An app the user deletes meanwhile stays deleted.
    static constexpr int kAppsPerTurn = 10;

    // `network` must outlive the service; it carries the iTunes look-ups of app icons.
    SyncService(ModelContext& context, std::unique_ptr<ASCClient> client, QNetworkAccessManager* network,
                QObject* parent = nullptr);
    ~SyncService() override;

    // The last run's, whichever app it pulled.
    const Phase& phase() const { return m_phase; }
    // What the app (by its ascId) shows: the last refresh or pin of that app, or a newer full pull.
    Phase phaseOf(const QString& appAscId) const { return m_appPhases.of(appAscId); }
    // The end of the last successful full pull or one-app refresh of this service; kept in memory only.
    const std::optional<QDateTime>& lastSyncedAt() const { return m_lastSyncedAt; }
    // The time of the newest successful pull of App Store Connect (a full pull or a one-app refresh) the
    // activity log holds, whichever service or run made it; none when it holds none or cannot be read (a log line
    // says why). Finds the events by the kind of run that wrote them, never by their wording, and reads those
    // events alone, not the log.
    static std::optional<QDateTime> lastLoggedPull(ModelContext& context);
    // The event is one that lastLoggedPull looks for.
    static bool isLoggedPull(const ActivityEvent& event);
    // Takes the failure the app shows back to idle (a banner's Dismiss), the full pull's included (it is every
    // app's); any other phase is left alone.
    void dismissError(const QString& appAscId);

    // Every App Store app: upserts the list (deleting App Store apps no longer listed, with what they own),
    // then each app's details in turn, stopping at the first failure; fills missing icons and track ids.
    QCoro::Task<> syncAll();
    // One App Store app's details; does nothing at all for a Google Play app.
    QCoro::Task<> refreshApp(AppRecord* app);
    // The app's versions in App Store Connect's order, for a version picker. Throws ASCError; no phase change.
    QCoro::Task<QList<ASCAppStoreVersion>> fetchVersions(AppRecord* app);
    // Makes the version the app's edited one and pulls its texts. Writes no activity event.
    QCoro::Task<> pinVersion(QString versionId, AppRecord* app);

signals:
    void phaseChanged();
    void lastSyncedAtChanged();

private:
    enum class Detail { pulled, appGone };

    QCoro::Task<QList<AppRecord*>> upsertApps(QList<ASCApp> listed);
    QCoro::Task<Detail> pullDetails(AppRecord* app);
    QCoro::Task<> refreshIconIfNeeded(AppRecord* app);
    // `appAscId` is the app of a one-app run; empty for a full pull.
    void setPhase(Phase phase, const QString& appAscId);
    void markSynced(const QString& appAscId);
    void record(ActivityKind kind, const QString& appAscId, const QString& summary, const QString& detail,
                ActivitySeverity severity);

    ModelContext& m_context;
    std::unique_ptr<ASCClient> m_client;
    std::unique_ptr<keywords::ITunesSearchProvider> m_icons;
    Phase m_phase;
    AppPhases<Phase, Error> m_appPhases;
    std::optional<QDateTime> m_lastSyncedAt;
};
