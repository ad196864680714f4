#pragma once

#include "clients/asc/ASCClient.h"
#include "clients/play/PlayClient.h"
#include "model/records/ActivityEvent.h"
#include "model/records/ListingField.h"
#include "sync/AppPhases.h"
#include "sync/push/PushPhase.h"
#include "sync/push/PushPlan.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <array>
#include <memory>

class AppRecord;
class Localization;
class ModelContext;
struct LocaleFailure;

// Sends the user's unpushed listing edits back to the store an app belongs to: App Store Connect locale by
// locale (failures are collected and the run goes on), Google Play as one edit for all changed locales. A run's
// successes are one push event of the activity log, written in the same save as the baselines of the first
// write the store confirmed of each locale, and each confirmed write's baselines are saved as it lands, so a
// run killed midway still names every locale the store took and sends none of its confirmed texts again. The
// outcome is the final `phase`, and each app's in `phaseOf`; every run also writes push events to the activity log.
//
// - Main thread only. Calls return at once and run on: keep the returned task or drop it. When the service is
//   owned by a std::shared_ptr, a run keeps it alive until it ends; otherwise its owner must.
// - A locale's baselines become the texts that were actually sent (for Google Play, what Google Play echoed),
//   never the texts the record holds when the answer comes back: whatever is typed or filled in while a
//   request is under way stays unpushed, and a Google Play echo replaces only texts still equal to what was
//   sent.
// - One push per app at a time, across every push service in the program: a push of an app that is already
//   being pushed is refused. It returns at once, sends nothing, and leaves this service's phase as it is.
// - A push and a pull of the same app never run at once (sync/RunGate.h): a push asked for while the app is
//   being pulled waits for the pull to end before it looks at what changed, and a pull waits for a push.
// - A record deleted while a request is under way is left alone; its locale counts neither as pushed nor as
//   failed.
// - Each change is saved as under way on its locales (Localization::pushSentAt, sync/PushCheck.h) before its request
//   goes out, and cleared in the save of its answer; a store that cannot be written to sends nothing. A change whose
//   request went out but whose answer never came (it timed out, its connection dropped, a quit stopped waiting) may
//   have been taken by the store: its locales are marked as waiting for a check (Localization::unconfirmedPushAt)
//   with their texts and baselines as they were, the phase and a warning event say so, and nothing of the run counts
//   them as pushed or failed. One that certainly never left (refused before sending) is unpushed as before. A locale that waits is never
//   sent again before a pull has settled it: a whole-app push passes it over, and a push asked for it by name (one
//   locale, or a reviewed plan) is refused with a message that says why. So is a locale whose removal App Store
//   Connect took in part (Localization::partlyRemovedAt), which no push sends at all: it would make again the half
//   the person removed.
// Tells when a push of an app starts or ends, by any push service, by the app's ascId: a control that offers to push
// the app follows it, since a push asked for meanwhile would be refused or wait. Main thread only.
class PushRuns : public QObject {
    Q_OBJECT
public:
    static PushRuns& shared();

signals:
    void changed(const QString& appAscId);

private:
    PushRuns() = default;
};

class PushService : public QObject, public std::enable_shared_from_this<PushService> {
    Q_OBJECT
    Q_DISABLE_COPY(PushService)
public:
    PushService(ModelContext& context, ASCClient client, PlayClient playClient, QObject* parent = nullptr);
    ~PushService() override;

    // The last run's, whichever app it pushed.
    const PushPhase& phase() const { return m_phase; }
    // The last run on the app (by its ascId); idle when none.
    PushPhase phaseOf(const QString& appAscId) const { return m_appPhases.of(appAscId); }
    // Whether any push service is pushing the app now (PushRuns says when that changes).
    static bool isPushing(const AppRecord* app);

    // Pushes every locale of the app that differs from its baselines.
    QCoro::Task<> push(AppRecord* app);
    // Pushes what a review showed and nothing else: each planned locale's reviewed texts, as they were shown.
    // Texts the plan leaves out keep their baselines, so they stay unpushed; a deleted locale is passed over.
    QCoro::Task<> push(AppRecord* app, PushPlan plan);
    // Pushes one locale if it has changes. A locale without an app takes the App Store Connect road and fails
    // there with a message that says so.
    QCoro::Task<> pushLocale(Localization* localization);

signals:
    // Emitted for every new value; `appAscId` names the app of the run (empty for a locale without one).
    void phaseChanged();
    void appPhaseChanged(const QString& appAscId);

private:
    using Texts = std::array<QString, kListingFieldCount>;

    // A locale a run may send, with the texts a review showed for it; null `reviewed` when it was not
    // reviewed. The reviewed texts belong to the plan, which outlives the run.
    struct Target {
        Localization* localization = nullptr;
        const PushPlan::Texts* reviewed = nullptr;
    };

    // Holds the app's push slot, keeps the targets that have something to send (a reviewed text, or else a
    // change) and sends them down the app's road; no app takes the App Store Connect road, which fails each
    // locale for it.
    // `named`: the targets were asked for by name (one locale, a review) rather than as "what the app has".
    QCoro::Task<> run(AppRecord* app, QList<Target> targets, bool named);
    QCoro::Task<> pushASC(QString appAscId, QList<Target> dirty);
    // The run's one event of locales pushed to App Store Connect, made at the first confirmed write and named
    // anew at each locale's first.
    struct PushedEvent {
        ActivityEvent* event = nullptr;
        QStringList locales;
    };
    QCoro::Task<bool> pushASCLocale(Localization* localization, const PushPlan::Texts* reviewed,
                                    PushedEvent& pushed);
    void notePushed(PushedEvent& pushed, const AppRecord& app, const QString& locale);
    QCoro::Task<> pushPlay(AppRecord* app, QList<Target> dirty);
    // `landed` names the locales of which App Store Connect confirmed a half: a failure of one of them is a push
    // taken in part.
    void recordASCFailures(const AppRecord& app, const QList<LocaleFailure>& failures, const QStringList& unconfirmed,
                           const QStringList& landed);
    void markUnconfirmed(Localization* localization);
    void recordEvent(const AppRecord& app, const QString& summary, const QString& detail, ActivitySeverity severity,
                     ActivityKind kind = ActivityKind::none);
    void setPhase(const QString& appAscId, PushPhase phase);

    ModelContext& m_context;
    ASCClient m_client;
    PlayClient m_playClient;
    PushPhase m_phase;
    AppPhases<PushPhase, PushPhase::Error> m_appPhases;
};
