#pragma once

#include "clients/play/PlayClient.h"
#include "sync/AppPhases.h"
#include "sync/pull/PullPhase.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <variant>

class AppRecord;
class ModelContext;
enum class ActivitySeverity;

// Pulls one Google Play app's store listings into its Localization rows, one row per listing language, by the
// rule that keeps unpushed edits (sync/PullMerge.h). Every run that gets past the first check records one
// activity event.
//
// Lives on the main thread; sync() never throws and its outcome is in phaseOf(its app) and the activity log. Google
// Play pulls never interleave, not even between two services on the same model context: a sync asked for
// while another runs waits for it and then runs (sync/RunGate.h); nothing is refused. Nor does a sync run
// while a push of its app does: whichever came second waits. A service owned by a std::shared_ptr keeps
// itself alive until its running tasks end.
class PlaySyncService : public QObject, public std::enable_shared_from_this<PlaySyncService> {
    Q_OBJECT
    Q_DISABLE_COPY(PlaySyncService)
public:
    using Idle = pullphase::Idle;
    // The listings of the app named `current` are being read; always 0 of 1.
    using Running = pullphase::Running;
    using Done = pullphase::Done;
    using Error = pullphase::Error;
    // Idle until the first run; a run ends in Done or Error, or back in Idle when a quit ended it.
    using Phase = std::variant<Idle, Running, Done, Error>;

    PlaySyncService(ModelContext& context, PlayClient client, QObject* parent = nullptr);
    ~PlaySyncService() override;

    // The last run's, whichever app it pulled.
    const Phase& phase() const { return m_phase; }
    // The last run on the app (by its ascId); idle when none.
    Phase phaseOf(const QString& appAscId) const { return m_appPhases.of(appAscId); }
    // Takes the app's failure back to idle (a banner's Dismiss); any other phase is left alone.
    void dismissError(const QString& appAscId);

    // An App Store app, or one without a package name, ends in Error at once with nothing recorded.
    QCoro::Task<> sync(AppRecord* app);
    // The first pull of a package that has no app yet: reads its listings and only then makes its app with `make`
    // (which inserts it), merges the listings into it and adds the pull's activity event. Saves nothing, so that its
    // caller saves the app, its listings and every event at once, and a program that ends before then leaves nothing
    // half added. Null, with nothing made or logged, when a quit or a stop ended the read, or when the read failed:
    // then the package's phase (phaseOf the package name) holds why.
    QCoro::Task<AppRecord*> syncNewApp(QString packageName, std::function<AppRecord*()> make);

signals:
    void phaseChanged();

private:
    void setPhase(Phase phase, const QString& appAscId);
    void record(const QString& appAscId, const QString& summary, const QString& detail, ActivitySeverity severity);

    ModelContext& m_context;
    PlayClient m_client;
    Phase m_phase;
    AppPhases<Phase, Error> m_appPhases;
};
