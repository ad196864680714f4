#include "workspace/VersionCreation.h"

#include "clients/asc/ASCClient.h"
#include "model/ModelContext.h"
#include "model/records/ActivityEvent.h"
#include "model/records/AppRecord.h"
#include "platform/http/Cancel.h"
#include "platform/http/SharedNetwork.h"
#include "platform/system/Log.h"
#include "platform/system/QuitWindDown.h"
#include "platform/system/WorkStop.h"
#include "platform/text/Text.h"
#include "sync/ActivityLog.h"
#include "sync/FailureText.h"
#include "sync/PushCheck.h"
#include "sync/PushCheckLogWords.h"
#include "sync/pull/SyncService.h"
#include "sync/push/PushReport.h"
#include "workspace/NewVersionRule.h"

#include <QDateTime>
#include <QPointer>

#include <utility>

namespace {

const QString kVersionCreationComponent = QStringLiteral("VersionCreation");

QString versionCreationFailure(const QString& description)
{
    return VersionCreation::tr("Couldn't create version: %1").arg(description);
}

} // namespace

VersionCreation::VersionCreation(ModelContext& context, SyncSource sync, QObject* parent)
    : QObject(parent)
    , m_context(context)
    , m_sync(std::move(sync))
{
    // A check of an app, by whoever asked for it, changes what the frame says of its version not confirmed.
    connect(&PushCheckEvents::shared(), &PushCheckEvents::changed, this, &VersionCreation::changed);
    connect(&PushCheckEvents::shared(), &PushCheckEvents::versionSettled, this, &VersionCreation::settled);
}

VersionCreation::~VersionCreation() = default;

bool VersionCreation::start(AppRecord* app, const QString& text, std::shared_ptr<WorkStop> stop)
{
    if (!app || app->isDeleted() || !newversion::canCreate(text))
        return false;
    const QString appId = app->ascId();
    AppState& state = m_apps[appId];
    if (state.running) {
        // Its turn comes when the running one (and its full pull) ends; a later ask replaces an earlier waiting one.
        diag::log(kVersionCreationComponent, QStringLiteral("a new version of app %1 waits for the creation under way").arg(appId));
        state.queued = Queued{app, text, std::move(stop)};
        state.error.reset();
        emit changed(appId);
        return true;
    }
    create(app, text::trimSpaces(text), std::move(stop));
    return true;
}

QCoro::Task<> VersionCreation::create(AppRecord* app, QString version, std::shared_ptr<WorkStop> stop)
{
    const QString appId = app->ascId();
    const QString platform = app->editablePlatform().value_or(QStringLiteral("IOS"));
    // One whose answer never came may have made its version: asking again could make a second one.
    if (const std::optional<QString> unsettled = unconfirmed(app)) {
        finish(appId, unsettled);
        co_return;
    }
    AppState& state = m_apps[appId];
    state.running = true;
    state.error.reset();
    emit changed(appId);
    // On disk before it goes out: a program killed before the answer leaves it for the next start to settle. A store
    // that cannot be written to sends nothing, as nothing would show what became of it.
    pushcheck::noteCreatingVersion(*app, version, QDateTime::currentDateTimeUtc());
    try {
        m_context.save();
    } catch (...) {
        pushcheck::clearCreatingVersion(*app);
        finish(appId, versionCreationFailure(failuretext::of(std::current_exception())));
        co_return;
    }
    const QPointer<VersionCreation> self(this);
    const QPointer<ModelContext> context(&m_context);
    std::exception_ptr failure;
    try {
        ASCClient client = ASCClient(http::sharedNetwork()).withStop(stop);
        co_await client.createAppStoreVersion(appId, version, platform);
    } catch (...) {
        failure = std::current_exception();
    }
    // A definite answer, or a request that never left, ends it; one whose answer never came waits for a pull.
    const bool unanswered = pushreport::answerNeverCame(failure);
    if (context && !app->isDeleted()) {
        if (unanswered)
            pushcheck::markVersionUnconfirmed(*app);
        else
            pushcheck::clearCreatingVersion(*app);
        activitylog::save(*context, kVersionCreationComponent);
    }
    if (!self)
        co_return;
    if (unanswered) {
        co_await settleUnanswered(app, version);
        co_return;
    }
    // Stopped before its request went out (it waited its turn): nothing was asked of App Store Connect.
    if (http::isCancellation(failure)) {
        finish(appId, std::nullopt);
        co_return;
    }
    if (failure) {
        finish(appId, versionCreationFailure(failuretext::of(failure)));
        co_return;
    }
    emit created(appId);
    activitylog::add(m_context, ActivityType::versionCreate, appId, tr("Created version %1 on ASC").arg(version),
                     QString(), ActivitySeverity::info);
    activitylog::save(m_context, kVersionCreationComponent);
    // Stopped while its request was out: the version is made and logged, and the pull is the user's to ask for.
    if (QuitWindDown::isWindingDown(stop)) {
        finish(appId, std::nullopt);
        co_return;
    }
    if (const std::shared_ptr<SyncService> sync = syncService()) {
        ++m_fullPulls;
        co_await sync->syncAll();
        if (!self)
            co_return;
        --m_fullPulls;
    }
    emit pulled(appId);
    finish(appId, std::nullopt);
}

QCoro::Task<> VersionCreation::settleUnanswered(AppRecord* app, QString version)
{
    const QString appId = app->ascId();
    const QPointer<VersionCreation> self(this);
    diag::log(kVersionCreationComponent,
              QStringLiteral("the answer to the creation of version %1 of app %2 never came; pulling the app")
                  .arg(version, appId));
    const pushcheck::LogText words = pushcheck::versionUnanswered(version);
    activitylog::add(m_context, ActivityType::versionCreate, words.kind, appId, words.summary, words.detail,
                     ActivitySeverity::warning);
    activitylog::save(m_context, kVersionCreationComponent);
    // The pull is not the stopped run's: it only reads, and it is what tells (settled). A program that is ending
    // leaves it to the next start; one that cannot pull says why, and the mark waits for a pull that can.
    // Held in a local first: g++ 12 destroys the temporary of a conditional inside a co_await expression twice.
    std::shared_ptr<SyncService> sync = syncService();
    co_await pushcheck::check(app, std::move(sync), nullptr);
    if (!self)
        co_return;
    finish(appId, app->isDeleted() ? std::nullopt : m_apps.value(appId).error);
}

void VersionCreation::settled(const QString& appAscId, const QString& version, bool made)
{
    if (made) {
        emit created(appAscId);
        emit pulled(appAscId);
    } else {
        m_apps[appAscId].error = pushcheck::versionNotMade(version);
    }
    emit changed(appAscId);
}

std::optional<QString> VersionCreation::unconfirmed(const AppRecord* app) const
{
    return app ? pushcheck::versionAwaiting(*app) : std::nullopt;
}

void VersionCreation::finish(const QString& appAscId, std::optional<QString> error)
{
    AppState& state = m_apps[appAscId];
    state.running = false;
    state.error = std::move(error);
    const std::optional<Queued> next = std::exchange(state.queued, std::nullopt);
    // The waiting one starts before anyone hears of the end, so the app never reads as idle in between.
    if (next && next->app && !next->app->isDeleted() && newversion::canCreate(next->text))
        create(next->app, text::trimSpaces(next->text), next->stop);
    else
        emit changed(appAscId);
}

std::shared_ptr<SyncService> VersionCreation::syncService() const
{
    return m_sync ? m_sync() : nullptr;
}

bool VersionCreation::isCreating(const AppRecord* app) const
{
    return app && m_apps.value(app->ascId()).running;
}

std::optional<QString> VersionCreation::error(const AppRecord* app) const
{
    return app ? m_apps.value(app->ascId()).error : std::nullopt;
}

void VersionCreation::dismissError(const AppRecord* app)
{
    if (!app)
        return;
    const auto found = m_apps.find(app->ascId());
    if (found == m_apps.end() || !found->error)
        return;
    found->error.reset();
    emit changed(app->ascId());
}

bool VersionCreation::isBusy() const
{
    for (const AppState& state : m_apps) {
        if (state.running)
            return true;
    }
    return false;
}
