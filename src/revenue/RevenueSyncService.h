#pragma once

#include "model/records/RevenueSource.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <QTimeZone>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <variant>

class AppRecord;
class ModelContext;
class QNetworkAccessManager;
class WorkStop;

namespace revenue {
class AppleSalesReportProvider;
class GooglePlayEarningsProvider;
struct RevenuePullResult;

// Stores a pull's rows for one app and store: every day the result names (among its revenue or its subscription
// rows) loses all its stored rows of both kinds and gets the result's, without the old rows being read; the
// days it does not name keep theirs. Saved in one transaction with every pending change of the context (the
// cursor's advance). Throws StoreError, leaving the store and the pending changes as they were.
void storePull(ModelContext& context, const RevenuePullResult& result, const QString& appKey, RevenueSource source);

} // namespace revenue

// Brings one app's revenue up to date from its store: works out the missing days from the app's cursor, asks
// the store's provider for them (vendor number or bucket copied from the settings record at the start of each
// pull), replaces the stored rows of every day the provider returned, advances the cursor and saves, all in one
// transaction. The only writer of RevenueDay, SubscriptionEventDay and RevenueSyncCursor records; it writes no
// activity entry. A first pull asks from 30 days back. An App Store pull fails, naming the cause, when the system
// has no data for the reports' time zone.
//
// One pull per app and store in the whole program (RevenuePulls): a second request while one runs does
// nothing. A pull that has started runs to its end whoever stops looking: the task keeps the service alive
// (hold it in a std::shared_ptr), and nothing a view does ends it, so leaving the workspace never records a
// failure. Only its stop ends it early (platform/system/WorkStop.h), as every store run ends: nothing more is sent,
// the wait before a resend and a download under way are abandoned, nothing of it is stored, and it ends Stopped,
// not failed, its cursor as it was. The outcome is the app's cursor (lastSyncAttemptAt, lastError,
// lastSyncedThrough) and its phase. Main thread only.
class RevenueSyncService : public QObject, public std::enable_shared_from_this<RevenueSyncService> {
    Q_OBJECT
    Q_DISABLE_COPY(RevenueSyncService)
public:
    struct Syncing {
        RevenueSource source = RevenueSource::appStore;
        QString app;  // the app's name
        bool operator==(const Syncing&) const = default;
    };
    struct Error {
        QString text;
        bool operator==(const Error&) const = default;
    };
    struct Idle {
        bool operator==(const Idle&) const = default;
    };
    struct Done {
        qint64 passedOver = 0;  // rows beyond what a report may say, left out
        QString notice;         // the provider's word on a pull that did not fail
        bool operator==(const Done&) const = default;
    };
    // Its stop ended the pull: nothing was stored and nothing failed.
    struct Stopped {
        bool operator==(const Stopped&) const = default;
    };
    // Idle until the app's first pull by this service; a pull ends in Done, Error or Stopped.
    using Phase = std::variant<Syncing, Error, Idle, Done, Stopped>;

    // Where "now", the user's calendar and the calendar of Apple's reports (US Pacific time) come from; tests hand
    // in their own.
    struct Clock {
        std::function<QDateTime()> now;
        std::function<QTimeZone()> zone;
        std::function<QTimeZone()> reportZone;
    };

    // `network` must outlive the service. The providers read the secret store at every request.
    RevenueSyncService(ModelContext& context, QNetworkAccessManager* network, Clock clock = {},
                       QObject* parent = nullptr);
    ~RevenueSyncService() override;

    // The phase of one app (by RevenueSyncCursor::compositeKeyFor) in this service.
    Phase phaseOf(const QString& compositeKey) const;
    // When this service's last successful pull ended; kept in memory only.
    const std::optional<QDateTime>& lastSyncedAt() const { return m_lastSyncedAt; }

    // Pulls the app's store, its requests under `stop` when given. Never throws. Does nothing for an app without a
    // revenue key, or while the app's pull runs (here or in another window).
    QCoro::Task<> sync(AppRecord* app, std::shared_ptr<WorkStop> stop = nullptr);

    revenue::AppleSalesReportProvider& appleProvider() { return *m_apple; }

    revenue::GooglePlayEarningsProvider& googleProvider() { return *m_google; }

signals:
    void phaseChanged();

private:
    void setPhase(const QString& key, Phase phase);
    // The SKU App Store Connect gives the app; throws the client's error, or RevenueProviderError when it has none.
    QCoro::Task<QString> fetchSku(QString ascId, std::shared_ptr<WorkStop> stop);
    // Stores the result and the cursor's advance in one transaction; throws StoreError.
    void store(revenue::RevenuePullResult result, const QString& appKey, RevenueSource source, const QDateTime& now);

    ModelContext& m_context;
    QNetworkAccessManager* m_network;
    Clock m_clock;
    std::unique_ptr<revenue::AppleSalesReportProvider> m_apple;
    std::unique_ptr<revenue::GooglePlayEarningsProvider> m_google;
    QHash<QString, Phase> m_phases;
    std::optional<QDateTime> m_lastSyncedAt;
};
