/*
 * Runs a revenue pull from start to finish and writes its rows and cursor through one model
 * context. `sync` claims the app, derives the range of days from the cursor and the clock, and
 * awaits the store's provider; the outcome is a result, a failure text or a stop. A result goes
 * through `store`, which changes the cursor in memory, and `storePull`, whose save takes rows and
 * cursor to disk together. A failure is noted on the cursor, and a stop leaves it untouched. Each
 * outcome ends in `setPhase`, which is what listeners see.
 */
#include "revenue/RevenueSyncService.h"

#include "clients/asc/ASCClient.h"
#include "model/ModelContext.h"
#include "model/StoreError.h"
#include "model/records/AppRecord.h"
#include "model/records/AppSettings.h"
#include "model/records/RevenueDay.h"
#include "model/records/RevenueSyncCursor.h"
#include "model/records/SubscriptionEventDay.h"
#include "platform/http/Cancel.h"
#include "platform/system/Log.h"
#include "platform/system/WorkStop.h"
#include "revenue/RevenueApp.h"
#include "revenue/RevenuePulls.h"
#include "revenue/RevenueSettings.h"
#include "revenue/providers/AppleSalesReportProvider.h"
#include "revenue/providers/GooglePlayEarningsProvider.h"
#include "revenue/providers/RevenueProviderError.h"
#include "revenue/providers/RevenueDays.h"
#include "sync/FailureText.h"

#include <QSet>

namespace {

const QString kRevenueSyncComponent = QStringLiteral("RevenueSync");

// Fills in the functions the caller left empty, so that `sync` can call all three without
// checking: calling an empty `std::function` throws.
RevenueSyncService::Clock completed(RevenueSyncService::Clock clock)
{
    if (!clock.now)
        clock.now = &QDateTime::currentDateTimeUtc;
    if (!clock.zone)
        clock.zone = &QTimeZone::systemTimeZone;
    if (!clock.reportZone)
        clock.reportZone = &revenue::AppleSalesReportProvider::reportZone;
    return clock;
}

// The app's cursor in its store, made when there is none (it is saved with the rest of the pull).
RevenueSyncCursor* cursorFor(ModelContext& context, const QString& appKey, RevenueSource source)
{
    const QString key = RevenueSyncCursor::compositeKeyFor(source, appKey);
    try {
        if (RevenueSyncCursor* found = context.fetchFirst<RevenueSyncCursor>(field("compositeKey") == key))
            return found;
    } catch (const StoreError&) {
    }
    // The context takes over ownership; the caller works with a plain pointer to the record.
    return context.insert(std::make_unique<RevenueSyncCursor>(appKey, source));
}

} // namespace

RevenueSyncService::RevenueSyncService(ModelContext& context, QNetworkAccessManager* network, Clock clock,
                                       QObject* parent)
    : QObject(parent)
    , m_context(context)
    , m_network(network)
    , m_clock(completed(std::move(clock)))
    , m_apple(std::make_unique<revenue::AppleSalesReportProvider>(network, ASCClient::defaultCredentialsProvider()))
    , m_google(std::make_unique<revenue::GooglePlayEarningsProvider>(network))
{
}

// Defined here because the header only forward-declares the providers, and destroying their
// `unique_ptr`s needs the complete types.
RevenueSyncService::~RevenueSyncService() = default;

RevenueSyncService::Phase RevenueSyncService::phaseOf(const QString& compositeKey) const
{
    // An app this service has not pulled yet has no entry and reads as `Idle`.
    return m_phases.value(compositeKey, Idle{});
}

void RevenueSyncService::setPhase(const QString& key, Phase phase)
{
    // Inserted before the signal, so a listener that calls `phaseOf` gets the new phase. The
    // signal names no app; listeners look up the key they care about.
    m_phases.insert(key, std::move(phase));
    emit phaseChanged();
}

QCoro::Task<> RevenueSyncService::sync(AppRecord* app, std::shared_ptr<WorkStop> stop)
{
    if (!app || app->isDeleted())
        co_return;
    const RevenueSource source = revenueapp::source(*app);
    const QString appKey = revenueapp::appKey(*app);
    if (appKey.isEmpty())
        co_return;
    const QString key = RevenueSyncCursor::compositeKeyFor(source, appKey);
    // Claimed before the phase is touched, so a refused request can't disturb the phase of the
    // pull that is running. As a local of the coroutine, the claim lasts across every `co_await`
    // until the pull ends.
    const RevenuePulls::Claim claim(key, {source, app->name()});
    if (claim.refused())
        co_return;
    // Keeps the service alive while the coroutine is suspended. `lock` gives null instead of
    // throwing when no `shared_ptr` owns the service, and then nothing extends its life.
    const auto keepAlive = weak_from_this().lock();
    QString appSku = app->sku().value_or(QString());
    setPhase(key, Syncing{source, app->name()});

    // Google Play days are the user's calendar days; Apple's are US Pacific days, and the newest that can have a
    // report is yesterday there. A first pull starts 30 days before today.
    const QDateTime started = m_clock.now();
    const bool apple = source == RevenueSource::appStore;
    const QTimeZone reportZone = apple ? m_clock.reportZone() : QTimeZone();
    const QDate today = started.toTimeZone(apple ? reportZone : m_clock.zone()).date();
    const QDate until = apple ? revenue::AppleSalesReportProvider::lastReportDay(started, reportZone) : today;
    QDate since = today.addDays(-31);
    // A cursor that has only recorded failed attempts has no `lastSyncedThrough`, so the app still
    // gets the range of a first pull.
    if (const RevenueSyncCursor* known = revenueapp::cursor(m_context, *app); known && known->lastSyncedThrough())
        since = revenue::dayOf(*known->lastSyncedThrough());
    AppSettings* settings = nullptr;
    // An unreadable settings record doesn't end the pull here: the provider is then given no
    // bucket or vendor number. The pointer is used only before the first `co_await`; what the pull
    // needs is copied out of it.
    try {
        settings = m_context.fetchFirst<AppSettings>();
    } catch (const StoreError&) {
    }

    // Exactly one of three things holds after the try block: `result` is set, `stopped` is true,
    // or `failure` has the text to show.
    std::optional<revenue::RevenuePullResult> result;
    QString failure;
    bool stopped = false;
    try {
        http::throwIfCancelled(stop ? stop->token() : nullptr);
        // Without the zone every day of the walk is invalid, and a walk of no days would read as up to date.
        if (apple && !reportZone.isValid())
            throw revenue::RevenueProviderError::unsupported(
                tr("The system has no time zone data for US Pacific time (America/Los_Angeles), the time zone of "
                   "Apple's sales reports. Install the tzdata package, then sync again."));
        if (source == RevenueSource::playStore) {
            // The provider object is kept between pulls, so bucket and stop are set each time,
            // also when there is none; otherwise those of an earlier pull would remain.
            m_google->setBucket(settings ? settings->playEarningsBucket() : std::nullopt);
            m_google->setStop(stop);
            result = co_await m_google->pull(appKey, QString(), since, until);
        } else {
            // A number stored with blanks around it (as earlier versions kept it) is asked for without them.
            std::optional<QString> vendor = settings ? settings->appleVendorNumber() : std::nullopt;
            if (vendor)
                vendor = RevenueSettings::normalizeVendorNumber(*vendor);
            m_apple->setVendorNumber(vendor);
            m_apple->setStop(stop);
            // In-app rows name the app by its SKU: without it they would be dropped while the cursor moves on.
            const bool configured = vendor && !vendor->isEmpty();
            // Only asked for when a vendor number is set; without one, no request for the list of
            // apps is made.
            if (appSku.isEmpty() && configured) {
                appSku = co_await fetchSku(appKey, stop);
                // The app may have been deleted while the request ran. The pull goes on with the
                // local copy either way; the value set on the record spares later pulls the
                // lookup.
                if (!app->isDeleted())
                    app->setSku(appSku);
            }
            result = co_await m_apple->pull(appKey, appSku, since, until);
        }
    } catch (...) {
        // Everything thrown above ends here, which keeps `sync` from throwing. A cancellation is
        // told apart first, so that a stop is never recorded as an error.
        stopped = http::isCancellation(std::current_exception());
        if (!stopped)
            failure = failuretext::of(std::current_exception(), tr("The revenue pull stopped on an unexpected error."));
    }
    // A pull stopped after its last answer keeps nothing either: whoever stopped it was told nothing is stored.
    if (stopped || (result && stop && stop->isStopped())) {
        diag::log(kRevenueSyncComponent, QStringLiteral("pull of %1 stopped").arg(key));
        setPhase(key, Stopped{});
        co_return;
    }

    const QDateTime now = m_clock.now();
    if (result) {
        try {
            // Copied out first, because the next step moves the result away.
            const qint64 passedOver = result->passedOver;
            const QString notice = result->notice;
            store(std::move(*result), appKey, source, now);
            // Reached only when `store` did not throw, so the time, the `Done` phase and the
            // announcement all stand for rows already saved.
            m_lastSyncedAt = now;
            if (passedOver > 0)
                diag::log(kRevenueSyncComponent, QStringLiteral("pull of %1 passed over %2 rows").arg(key).arg(passedOver));
            setPhase(key, Done{passedOver, notice});
            RevenuePulls::instance().announceStored(key);
            co_return;
        } catch (const StoreError& e) {
            // The rows did not reach the disk, so neither may the cursor's advance: later pulls would skip them.
            failure = e.description();
        }
    }
    // Reached by a failed pull and by a failed save alike. The log line names only the key; the
    // text goes to the cursor and the phase.
    diag::log(kRevenueSyncComponent, QStringLiteral("pull of %1 failed").arg(key));
    // `lastSyncedThrough` is left alone, so the next pull starts from the same place. After a
    // failed first pull this creates the cursor that holds the error.
    RevenueSyncCursor* cursor = cursorFor(m_context, appKey, source);
    cursor->setLastSyncAttemptAt(now);
    cursor->setLastError(failure);
    m_context.saveLeavingFailure();
    setPhase(key, Error{failure});
}

// Takes its arguments by value: a reference could dangle once the coroutine is suspended.
QCoro::Task<QString> RevenueSyncService::fetchSku(QString ascId, std::shared_ptr<WorkStop> stop)
{
    ASCClient client = ASCClient(m_network).withStop(std::move(stop));
    const QList<ASCApp> apps = co_await client.listApps();
    for (const ASCApp& app : apps) {
        // An empty SKU counts as none. The search then runs out and throws, and `sync` turns that
        // into the failure text.
        if (app.id == ascId && app.sku && !app.sku->isEmpty())
            co_return *app.sku;
    }
    throw revenue::RevenueProviderError::unsupported(
        tr("App Store Connect gives no SKU for this app, which its in-app purchase rows are matched by."));
}

void RevenueSyncService::store(revenue::RevenuePullResult result, const QString& appKey, RevenueSource source,
                               const QDateTime& now)
{
    // The cursor is changed before `storePull`, since its save also writes pending changes; that
    // is what puts the advance in the same transaction as the rows. The old values are kept for
    // undoing this.
    RevenueSyncCursor* cursor = cursorFor(m_context, appKey, source);
    const std::optional<QDateTime> attempt = cursor->lastSyncAttemptAt();
    const std::optional<QString> error = cursor->lastError();
    const std::optional<QDateTime> through = cursor->lastSyncedThrough();
    cursor->setLastSyncAttemptAt(now);
    cursor->setLastError(std::nullopt);
    // Moves forward only: with the cursor at the 10th, a result covering through the 8th leaves it
    // there, as does a result that names no day.
    if (result.coversThrough && (!through || *result.coversThrough > *through))
        cursor->setLastSyncedThrough(result.coversThrough);

    try {
        revenue::storePull(m_context, result, appKey, source);
    } catch (const StoreError&) {
        // The context still holds the changed cursor after a failed save, and `sync` saves that
        // context again to record the error. Without this undo, that save would write the advance
        // without its rows.
        cursor->setLastSyncAttemptAt(attempt);
        cursor->setLastError(error);
        cursor->setLastSyncedThrough(through);
        throw;
    }
}

void revenue::storePull(ModelContext& context, const RevenuePullResult& result, const QString& appKey,
                        RevenueSource source)
{
    // Every day the result names loses all its stored rows of both kinds, then gets the result's.
    ModelContext::DayReplacement days;
    days.types = {RecordType::RevenueDay, RecordType::SubscriptionEventDay};
    // Limits the deletion to this app in this store. New rows take key and source from their
    // drafts, so these must equal the arguments: a row with others would be added without its
    // older version being removed.
    days.scope = field("appKey") == appKey && field("sourceRaw") == revenuesource::rawValue(source);
    days.dayField = QStringLiteral("date");
    // Many rows share a date; the set names each day once.
    QSet<QDateTime> named;
    days.rows.reserve(size_t(result.revenueRows.size() + result.subscriptionRows.size()));
    for (const revenue::RevenueRowDraft& d : std::as_const(result.revenueRows)) {
        named.insert(d.date);
        days.rows.push_back(std::make_unique<RevenueDay>(d.date, d.appKey, d.source, d.productSku, d.productTitle,
                                                         d.productKind, d.country, d.currency, d.proceeds, d.units));
    }
    for (const revenue::SubscriptionEventDraft& d : std::as_const(result.subscriptionRows)) {
        // Days known only from subscription rows count as well. With revenue rows on the 4th and a
        // subscription row on the 5th, both days are replaced in both tables, and the 6th keeps
        // what it has.
        named.insert(d.date);
        auto row = std::make_unique<SubscriptionEventDay>(d.date, d.appKey, d.source, d.productSku, d.productTitle,
                                                          d.country);
        row->setNewSubscriptions(d.newSubscriptions);
        row->setRenewals(d.renewals);
        row->setRefunds(d.refunds);
        row->setCancellations(d.cancellations);
        row->setBillingRetries(d.billingRetries);
        row->setTrialStarts(d.trialStarts);
        row->setTrialConversions(d.trialConversions);
        row->setActiveAtEndOfDay(d.activeAtEndOfDay);
        days.rows.push_back(std::move(row));
    }
    days.days = QList<QDateTime>(named.begin(), named.end());
    // Called even when the result has no rows: no day is replaced then, but the save still writes
    // the pending cursor.
    context.saveReplacingDays(std::move(days));
}
