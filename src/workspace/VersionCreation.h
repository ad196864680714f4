#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class AppRecord;
class ModelContext;
class SyncService;
class WorkStop;

// New App Store versions, asked for from the workspace frame's create-version sheet, each app's state kept under
// its id: whether a creation of the app runs (its request, then the full pull that brings the new version in)
// and the failure of its last one, which shows only with that app.
//
// A creation asked for while one of the same app runs waits its turn and then runs, so a second "Create"
// during the full pull is answered like the first. A creation whose stop is stopped (its sheet cancelled) ends as a
// quit would end it: one still waiting is dropped, and one whose request is out is awaited and logged, but the full
// pull is left to the user. Each request is recorded on the app before it goes out and settled as a locale's change
// is (sync/PushCheck.h): a creation whose answer never came (the client gave up on it, or whoever stopped it stopped
// waiting) is logged as not confirmed and the app is checked at once; whichever pull of the app settles it, a version
// it did not find is the creation's failure. Until one does, the app's creation is not confirmed, and another is
// refused with that, since it could make a second version. Main thread only; uses no widget.
class VersionCreation : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(VersionCreation)
public:
    // `sync` gives the App Store Connect pull service of the window, or none while it has no credentials.
    using SyncSource = std::function<std::shared_ptr<SyncService>()>;
    VersionCreation(ModelContext& context, SyncSource sync, QObject* parent = nullptr);
    ~VersionCreation() override;

    // Creates the version named by the text (spaces and tabs trimmed), logs it and pulls every app. False when
    // nothing is asked: a blank text or no app.
    bool start(AppRecord* app, const QString& text, std::shared_ptr<WorkStop> stop = nullptr);

    bool isCreating(const AppRecord* app) const;
    std::optional<QString> error(const AppRecord* app) const;
    // What the frame says while the app's last creation is not confirmed (its answer never came, and no pull has
    // settled it yet); none otherwise.
    std::optional<QString> unconfirmed(const AppRecord* app) const;
    // The user has read the app's last failure: it shows no more, until another creation fails.
    void dismissError(const AppRecord* app);
    // The full pull after a creation runs: it pulls every App Store app.
    bool isFullPulling() const { return m_fullPulls > 0; }
    bool isBusy() const;

signals:
    void changed(const QString& appAscId);
    // App Store Connect made the version: the sheet that asked for it may close.
    void created(const QString& appAscId);
    // The full pull after the creation ended: the app's edited version is the new one.
    void pulled(const QString& appAscId);

private:
    struct Queued {
        AppRecord* app = nullptr;
        QString text;
        std::shared_ptr<WorkStop> stop;
    };
    struct AppState {
        bool running = false;
        std::optional<Queued> queued;
        std::optional<QString> error;
    };

    QCoro::Task<> create(AppRecord* app, QString version, std::shared_ptr<WorkStop> stop);
    // The creation's request went out and its answer never came: logs so and checks the app, whose pull settles it.
    QCoro::Task<> settleUnanswered(AppRecord* app, QString version);
    // A pull of the app settled its creation not confirmed, this one's or one cut off by the end of an earlier run.
    void settled(const QString& appAscId, const QString& version, bool made);
    void finish(const QString& appAscId, std::optional<QString> error);
    std::shared_ptr<SyncService> syncService() const;

    ModelContext& m_context;
    SyncSource m_sync;
    QHash<QString, AppState> m_apps;
    int m_fullPulls = 0;
};
