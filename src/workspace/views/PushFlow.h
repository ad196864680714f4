#pragma once

#include "sync/push/PushPhase.h"
#include "sync/push/PushPlan.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

class AppRecord;
class ModelContext;
class PushHolder;

// The workspace frame's pushes, one flow for every app the frame shows, each app's outcome kept under its id:
// the push phase the frame shows for an app (a dismissed failure reads as idle), whether a push asked that app
// for a new version, and the short "pushed N locales" notice, which belongs to the app that was pushed and ends
// when the frame shows another one.
//
// A push asked for while the same app is being pushed (by this frame, a card or another window) is not
// dropped: a reviewed push waits for the running one to end and then sends what the review showed, and the app
// reads as being pushed meanwhile. An unreviewed push (a retry) asked for again while one runs does nothing,
// since the running one sends the same locales. Main thread only; uses no widget.
class PushFlow : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(PushFlow)
public:
    PushFlow(ModelContext& context, PushHolder& holder, std::chrono::milliseconds noticeTime,
             QObject* parent = nullptr);
    ~PushFlow() override;

    // The app whose notice the frame shows; another app's success starts no notice here.
    void setApp(AppRecord* app);
    // Starts following the holder's service once it exists.
    void serviceInstalled();

    // Sends the app's unpushed locales, or with a plan exactly what a review showed.
    QCoro::Task<> push(AppRecord* app, std::optional<PushPlan> plan);
    void startPush(AppRecord* app, std::optional<PushPlan> plan);

    // What the frame shows for the app: none without a service; running while a reviewed push waits its turn.
    std::optional<PushPhase> phase(const AppRecord* app) const;
    // The app's last push asked for a new App Store version, and that failure is still shown.
    bool needsNewVersion(const AppRecord* app) const;
    // Stops showing the app's failure until its next push changes the outcome.
    void dismissError(const AppRecord* app);
    // This frame is pushing the app, or a reviewed push of it waits.
    bool isPushing(const AppRecord* app) const;
    bool isBusy() const { return !m_running.isEmpty(); }

    // Locales the shown app's last push sent, while its notice lasts; 0 otherwise.
    int justPushed() const { return m_justPushed; }

signals:
    // The shown phase of `appAscId` changed (a run, a dismissal, a wait).
    void changed(const QString& appAscId);
    void noticeChanged();

private:
    void servicePhaseChanged(const QString& appAscId);
    void clearNotice();

    ModelContext& m_context;
    PushHolder& m_holder;
    AppRecord* m_app = nullptr;
    bool m_following = false;
    // Keyed by the app's ascId: this frame's pushes of the app, running or waiting.
    QHash<QString, int> m_running;
    QHash<QString, qint64> m_waiting;  // reviewed pushes waiting for a running one: their locale counts
    QSet<QString> m_dismissed;
    int m_justPushed = 0;
    QTimer m_notice;
};
