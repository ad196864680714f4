/*
 * Runs the pulls of App Store Connect as coroutines that report through phases instead of
 * exceptions. A full pull goes from upsertApps to pullDetails and refreshIconIfNeeded app by app;
 * a one-app refresh uses pullDetails alone, and a version pin does its own shorter fetch and
 * merge. These three runs first wait for the App Store pull gate, then for the gate of the app
 * whose texts they read, and that order must stay the same everywhere. Row pointers are held
 * across waits, so isDeleted() is asked again after a wait before a row is written.
 */
#include "sync/pull/SyncService.h"

#include "clients/asc/ASCClient.h"
#include "clients/itunes/ITunesSearchProvider.h"
#include "clients/itunes/KeywordProviderError.h"
#include "clients/itunes/StorefrontCountry.h"
#include "model/ModelContext.h"
#include "model/StoreError.h"
#include "model/records/ActivityEvent.h"
#include "model/records/AppRecord.h"
#include "platform/http/Cancel.h"
#include "platform/system/Log.h"
#include "platform/text/Text.h"
#include "sync/ActivityLog.h"
#include "sync/FailureText.h"
#include "sync/PushCheck.h"
#include "sync/RunGate.h"
#include "sync/pull/PullMerge.h"
#include "sync/pull/VersionChoice.h"

#include <QHash>
#include <QStringList>
#include <QSet>

#include <chrono>

namespace {

const QString kSyncComponent = QStringLiteral("SyncService");

// Reads the exception being handled, so it must be called from inside a catch block; elsewhere
// there is no current exception to describe.
QString pullErrorText()
{
    return failuretext::of(std::current_exception(), SyncService::tr("The pull stopped on an unexpected error."));
}

QString appGoneText()
{
    return SyncService::tr("The app was removed while it was being pulled.");
}

} // namespace

SyncService::SyncService(ModelContext& context, std::unique_ptr<ASCClient> client, QNetworkAccessManager* network,
                         QObject* parent)
    : QObject(parent)
    , m_context(context)
    , m_client(std::move(client))
    , m_icons(std::make_unique<keywords::ITunesSearchProvider>(network, 200))
{
}

// Defined here because the header only forward-declares the types held by std::unique_ptr, and
// destroying them needs their full definitions.
SyncService::~SyncService() = default;

// Changes what phaseOf() reports and leaves m_phase alone, so phase() still gives the last run's
// outcome.
void SyncService::dismissError(const QString& appAscId)
{
    if (m_appPhases.dismissError(appAscId))
        emit phaseChanged();
}

QCoro::Task<> SyncService::syncAll()
{
    // Held in the coroutine frame so that the members stay valid across every wait, even if the
    // last owner lets go. For a service not owned by a shared_ptr the lock gives null, and the
    // owner must keep it alive until the task ends.
    const auto keepAlive = weak_from_this().lock();
    const RunGate::Pass pass = co_await RunGate::pulls(m_context, Storefront::appStore).enter();
    setPhase(ListingApps{}, QString());
    std::optional<QString> failure;
    int total = 0;
    try {
        QList<ASCApp> listed = co_await m_client->listApps();
        QList<AppRecord*> rows = co_await upsertApps(std::move(listed));
        rows.removeIf([](const AppRecord* row) { return row->storefront() != Storefront::appStore; });
        total = int(rows.size());
        // The bound check serves two cases: an empty list, where index 0 is asked for before the
        // loop, and the step after the last app. With three apps the phases run from 0 of 3 with
        // the first name to 3 of 3 with no name.
        const auto nameAt = [&rows](int k) { return k < rows.size() ? rows[k]->name() : QString(); };
        setPhase(Running{0, total, nameAt(0)}, QString());
        for (int k = 0; k < total; ++k) {
            // A row the user deleted while earlier apps were pulled has nothing left to fill.
            if (!rows[k]->isDeleted() && co_await pullDetails(rows[k]) == Detail::pulled)
                co_await refreshIconIfNeeded(rows[k]);
            // Counts an app that was skipped or found deleted as well, so that the run still
            // reaches its total.
            setPhase(Running{k + 1, total, nameAt(k + 1)}, QString());
            // App by app: one save of every app's locales at the end holds the main thread for a tenth of a
            // second and more, and a failure saves what was pulled before it anyway.
            m_context.save();
        }
        // When the store lists no apps the loop never runs, and this save is the one that stores
        // the removals upsertApps made.
        m_context.save();
    } catch (...) {
        // A failure at app 3 of 5 lands here: the details of apps 1 and 2 are already saved, and
        // apps 4 and 5 are not asked for.
        failure = pullErrorText();
    }
    if (failure) {
        setPhase(Error{*failure}, QString());
        record(ActivityKind::ascFullPull, QString(), tr("Sync failed"), *failure, ActivitySeverity::error);
        co_return;
    }
    markSynced(QString());
    record(ActivityKind::ascFullPull, QString(), tr("Synced %1 from ASC").arg(text::countedNoun(total, tr("app"))),
           QString(), ActivitySeverity::info);
}

std::optional<QDateTime> SyncService::lastLoggedPull(ModelContext& context)
{
    std::optional<QDateTime> newest;
    try {
        // One look-up per kind, each the newest of its kind through the log's index by kind and time.
        for (const ActivityKind kind : {ActivityKind::ascFullPull, ActivityKind::ascAppRefresh}) {
            // Failed pulls are recorded under the same kinds but with error severity, so the
            // severity test is what limits the search to successful ones. isLoggedPull repeats
            // these conditions for a single event; change both together.
            const Predicate where = field("kindRaw") == activitykind::rawValue(kind)
                && field("typeRaw") == activitytype::rawValue(ActivityType::sync)
                && field("severityRaw") == activityseverity::rawValue(ActivitySeverity::info);
            const ActivityEvent* event = context.fetchFirst<ActivityEvent>(where, {descending("timestamp")});
            // Keeps the later of the two finds: a full pull at 10:00 and a refresh at 11:30 give
            // 11:30.
            if (event && (!newest || event->timestamp() > *newest))
                newest = event->timestamp();
        }
    } catch (const StoreError& e) {
        diag::log(kSyncComponent, QStringLiteral("reading the last pull from the activity log failed: ")
                                      + e.description());
        // Drops a time the first look-up may have found, since without the second it might not be
        // the newest.
        return std::nullopt;
    }
    return newest;
}

bool SyncService::isLoggedPull(const ActivityEvent& event)
{
    return (event.kindRaw() == activitykind::rawValue(ActivityKind::ascFullPull)
            || event.kindRaw() == activitykind::rawValue(ActivityKind::ascAppRefresh))
        && event.typeRaw() == activitytype::rawValue(ActivityType::sync)
        && event.severityRaw() == activityseverity::rawValue(ActivitySeverity::info);
}

QCoro::Task<> SyncService::refreshApp(AppRecord* app)
{
    if (!app || app->isDeleted() || app->storefront() == Storefront::playStore)
        co_return;
    // Copied before the first wait, so that all phases of this run are filed under the same id
    // whatever happens to the row.
    const QString appId = app->ascId();
    const auto keepAlive = weak_from_this().lock();
    const RunGate::Pass pass = co_await RunGate::pulls(m_context, Storefront::appStore).enter();
    // The row may have been deleted while this run queued. No phase has been published yet, so
    // there is nothing to take back.
    if (app->isDeleted())
        co_return;
    setPhase(Running{0, 1, app->name()}, appId);
    std::optional<QString> failure;
    try {
        // Here a vanished app is a failure to report, because it was the whole run; syncAll just
        // moves on to its next app.
        if (co_await pullDetails(app) == Detail::appGone)
            failure = appGoneText();
        else
            m_context.save();
    } catch (...) {
        failure = pullErrorText();
    }
    if (failure) {
        setPhase(Error{*failure}, appId);
        record(ActivityKind::ascAppRefresh, app->ascId(), tr("Refresh failed for %1").arg(app->name()), *failure,
               ActivitySeverity::error);
        co_return;
    }
    markSynced(appId);
    record(ActivityKind::ascAppRefresh, app->ascId(), tr("Refreshed %1 from ASC").arg(app->name()), QString(),
           ActivitySeverity::info);
}

// Takes no pass and writes no row, so it can run beside a pull. The app must not be null, and
// errors from the client reach the caller.
QCoro::Task<QList<ASCAppStoreVersion>> SyncService::fetchVersions(AppRecord* app)
{
    const auto keepAlive = weak_from_this().lock();
    co_return co_await m_client->listAppStoreVersions(app->ascId());
}

// The id is taken by value because the coroutine still needs it after waits, when a caller's
// string could be gone.
QCoro::Task<> SyncService::pinVersion(QString versionId, AppRecord* app)
{
    if (!app || app->isDeleted())
        co_return;
    const QString appId = app->ascId();
    const auto keepAlive = weak_from_this().lock();
    const RunGate::Pass pass = co_await RunGate::pulls(m_context, Storefront::appStore).enter();
    if (app->isDeleted())
        co_return;
    setPhase(Running{0, 1, app->name()}, appId);
    try {
        // Taken after the pull gate, as in pullDetails. Taking the two in opposite orders could
        // leave two tasks waiting for each other.
        const RunGate::Pass appPass = co_await RunGate::app(m_context, *app).enter();
        // From here on a deletion must end in Error: Running is already published, and a silent
        // return would leave it showing.
        if (app->isDeleted()) {
            setPhase(Error{appGoneText()}, appId);
            co_return;
        }
        // Asks for the versions again, since the id may come from a list fetched some time ago.
        const QList<ASCAppStoreVersion> versions = co_await m_client->listAppStoreVersions(app->ascId());
        const auto version = versionchoice::findPinnedVersion(versions, versionId);
        if (!version) {
            setPhase(Error{tr("That version is no longer in ASC. Refresh and try again.")}, appId);
            co_return;
        }
        const auto texts = co_await m_client->listAppStoreVersionLocalizations(version->id);
        if (app->isDeleted()) {
            setPhase(Error{appGoneText()}, appId);
            co_return;
        }
        // Must be compared before the setters below overwrite the old id. Going from version A to
        // B gives true, pinning A again gives false, and an app that had no version yet counts as
        // changed.
        const bool versionChanged = app->editableVersionId() != version->id;
        app->setEditableVersionId(version->id);
        // Makes later pulls stay on this version, as pullDetails looks for the pinned id before it
        // chooses by state.
        app->setPinnedVersionId(version->id);
        app->setEditableVersionString(version->versionString);
        app->setEditableVersionState(version->state);
        app->setEditablePlatform(version->platform);
        pullmerge::mergeVersionLocalizations(m_context, *app, texts, versionChanged,
                                             QDateTime::currentDateTimeUtc());
        m_context.save();
        setPhase(Done{}, appId);
    } catch (...) {
        setPhase(Error{pullErrorText()}, appId);
    }
}

// Matches the listed apps with rows by store id, then removes what was not listed. Rows A, B, C
// and a list of A, C, D update A and C, insert D and remove B. The list is taken by value because
// the loop waits between slices.
QCoro::Task<QList<AppRecord*>> SyncService::upsertApps(QList<ASCApp> listed)
{
    QHash<QString, AppRecord*> byAscId;
    for (AppRecord* row : m_context.fetch<AppRecord>()) {
        if (row->storefront() == Storefront::appStore)
            byAscId.insert(row->ascId(), row);
    }
    const QHash<QString, AppRecord*> existing = byAscId;
    QSet<QString> listedIds;
    QList<AppRecord*> result;
    for (qsizetype k = 0; k < listed.size(); ++k) {
        // With 25 listed apps this pauses before indexes 10 and 20; the last five, and the
        // removals, are left for the caller to save.
        if (k > 0 && k % kAppsPerTurn == 0) {
            // Each slice saved in its own turn too, rather than all of them in the first app's save.
            m_context.save();
            // Resumed on a later turn of the event loop, once what waits for the loop (change notices, paints,
            // input) has run.
            co_await http::pause(std::chrono::milliseconds(0), nullptr);
        }
        const ASCApp& app = listed[k];
        // An app the list names twice is one app, pulled and counted once.
        if (listedIds.contains(app.id))
            continue;
        listedIds.insert(app.id);
        AppRecord* row = byAscId.value(app.id);
        // The user deleted it while earlier slices were upserted: it stays deleted, as after a pull.
        if (row && row->isDeleted())
            continue;
        if (row) {
            row->setBundleId(app.bundleId);
            row->setName(app.name);
            row->setPrimaryLocale(app.primaryLocale);
        } else {
            row = m_context.insert(std::make_unique<AppRecord>(app.id, app.bundleId, app.name, app.primaryLocale,
                                                               std::nullopt, std::nullopt, Storefront::appStore,
                                                               std::nullopt, QDateTime::currentDateTimeUtc()));
            byAscId.insert(app.id, row);
        }
        row->setSku(app.sku);
        result.append(row);
    }
    // Only App Store apps mirror the list; Google Play apps are not App Store Connect's to remove.
    for (AppRecord* row : existing) {
        // The list is taken as complete, so an empty one removes every App Store row. Rows the
        // user deleted during the pauses are passed over.
        if (!row->isDeleted() && !listedIds.contains(row->ascId()))
            m_context.remove(row);
    }
    co_return result;
}

QCoro::Task<SyncService::Detail> SyncService::pullDetails(AppRecord* app)
{
    if (app->storefront() == Storefront::playStore)
        co_return Detail::pulled;
    // Held through all requests and the merge, so a push of this app cannot slip in between
    // reading the store's texts and writing them.
    const RunGate::Pass pass = co_await RunGate::app(m_context, *app).enter();
    if (app->isDeleted())
        co_return Detail::appGone;
    const QString appId = app->ascId();
    // What the store holds from here on is what the merge gets: a push's outcome is judged as of this time.
    const QDateTime readFrom = QDateTime::currentDateTimeUtc();

    const QList<ASCAppInfo> infos = co_await m_client->listAppInfos(appId);
    if (app->isDeleted())
        co_return Detail::appGone;
    const std::optional<ASCAppInfo> info = versionchoice::chooseAppInfo(infos);
    QList<ASCAppInfoLocalization> infoTexts;
    if (info) {
        app->setEditableAppInfoId(info->id);
        infoTexts = co_await m_client->listAppInfoLocalizations(info->id);
        if (app->isDeleted())
            co_return Detail::appGone;
    }

    const QList<ASCAppStoreVersion> versions = co_await m_client->listAppStoreVersions(appId);
    if (app->isDeleted())
        co_return Detail::appGone;
    // A pin outranks the choice by state. When the pinned version is missing the pin itself is
    // kept, so it applies again if that version is listed later.
    std::optional<ASCAppStoreVersion> version = versionchoice::findPinnedVersion(versions, app->pinnedVersionId());
    if (!version)
        version = versionchoice::chooseVersion(versions);
    QList<ASCAppStoreVersionLocalization> versionTexts;
    if (version) {
        versionTexts = co_await m_client->listAppStoreVersionLocalizations(version->id);
        if (app->isDeleted())
            co_return Detail::appGone;
    }

    // From here on nothing waits: the choice and the merge land as one step.
    const std::optional<QString> versionId = version ? std::optional(version->id) : std::nullopt;
    // Compared before the id is overwritten. Losing the version altogether also counts as a
    // change, while none before and none now does not.
    const bool versionChanged = app->editableVersionId() != versionId;
    app->setEditableVersionId(versionId);
    app->setEditableVersionString(version ? std::optional(version->versionString) : std::nullopt);
    app->setEditableVersionState(version ? version->state : std::nullopt);
    if (version)
        app->setEditablePlatform(version->platform);
    pullmerge::mergeLocalizations(m_context, *app, infoTexts, versionTexts, versionChanged,
                                  QDateTime::currentDateTimeUtc());
    // What the store holds is known now, the outcome of a push whose answer never came included.
    QStringList versionStrings;
    for (const ASCAppStoreVersion& listed : versions)
        versionStrings.append(listed.versionString);
    pushcheck::settle(m_context, *app, readFrom, versionStrings);
    pushcheck::checkLater(app, weak_from_this().lock(), nullptr);
    co_return Detail::pulled;
}

// Used by the full pull alone, whose save after each app stores the result. The look-up is skipped
// only when both icon and track id are present.
QCoro::Task<> SyncService::refreshIconIfNeeded(AppRecord* app)
{
    if (app->iconURL() && app->itunesTrackId())
        co_return;
    const QString country = keywords::countryForLocale(app->primaryLocale());
    std::optional<keywords::AppLookupResult> found;
    try {
        found = co_await m_icons->lookupApp(app->bundleId(), country);
    } catch (const keywords::KeywordProviderError& e) {
        // An icon is a nicety; the pull goes on without it.
        diag::log(kSyncComponent, QStringLiteral("icon look-up failed: ") + e.cause());
    } catch (...) {
        diag::log(kSyncComponent, QStringLiteral("icon look-up failed"));
    }
    if (!found || app->isDeleted())
        co_return;
    // An existing track id is kept, whereas an icon address is replaced by whatever non-empty one
    // the look-up found.
    if (!app->itunesTrackId())
        app->setItunesTrackId(found->trackId);
    if (found->iconURL && !found->iconURL->isEmpty())
        app->setIconURL(found->iconURL);
}

void SyncService::setPhase(Phase phase, const QString& appAscId)
{
    // Read before set() replaces it. The signal serves both phase() and phaseOf(), so it is sent
    // when either one changes and held back when neither does.
    const bool appChanged = m_appPhases.of(appAscId) != phase;
    m_appPhases.set(appAscId, phase);
    if (phase == m_phase && !appChanged)
        return;
    m_phase = std::move(phase);
    emit phaseChanged();
}

// The time is set before the Done phase, so a listener reacting to Done already reads the new
// value. A version pin does not come through here and leaves the time as it was.
void SyncService::markSynced(const QString& appAscId)
{
    m_lastSyncedAt = QDateTime::currentDateTimeUtc();
    emit lastSyncedAtChanged();
    setPhase(Done{}, appAscId);
}

// The kind is set on the event after it is added and must be there before the save, since
// lastLoggedPull finds pulls by it.
void SyncService::record(ActivityKind kind, const QString& appAscId, const QString& summary, const QString& detail,
                         ActivitySeverity severity)
{
    activitylog::add(m_context, ActivityType::sync, appAscId, summary, detail, severity)
        ->setKindRaw(activitykind::rawValue(kind));
    activitylog::save(m_context, kSyncComponent);
}
