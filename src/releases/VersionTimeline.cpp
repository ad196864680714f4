#include "releases/VersionTimeline.h"

#include "model/records/AppRecord.h"
#include "sync/pull/SyncService.h"
#include "workspace/VersionList.h"

#include <QPointer>

VersionTimeline::VersionTimeline(AppRecord* app, QObject* parent) : QObject(parent), m_app(app) {}

QCoro::Task<> VersionTimeline::load()
{
    const std::shared_ptr<SyncService> service = m_service;
    AppRecord* app = m_app;
    if (!service || !app || app->isDeleted() || m_fetching)
        co_return;
    m_fetching = true;
    m_error.reset();
    emit changed();
    const QPointer<VersionTimeline> self(this);
    const versionlist::Fetched fetched = co_await versionlist::fetchSorted(service, app);
    if (!self)
        co_return;
    m_fetching = false;
    if (fetched.versions)
        m_versions = *fetched.versions;
    else
        m_error = fetched.failure;
    emit changed();
}

QCoro::Task<> VersionTimeline::pin(QString versionId)
{
    const std::shared_ptr<SyncService> service = m_service;
    AppRecord* app = m_app;
    if (!service || !app || app->isDeleted() || !canSwitch())
        co_return;
    m_pinningVersionId = versionId;
    m_error.reset();
    emit changed();
    const QString appId = app->ascId();
    const QPointer<VersionTimeline> self(this);
    co_await service->pinVersion(versionId, app);
    if (!self)
        co_return;
    m_pinningVersionId.reset();
    // The service keeps a switch's failure in its own phase of the app; without this the timeline would end
    // silently, and after a failed save even mark the version "Editing" though nothing was stored.
    const SyncService::Phase phase = service->phaseOf(appId);
    if (const auto* failed = std::get_if<SyncService::Error>(&phase))
        m_error = failed->text;
    emit changed();
    emit switchEnded();
}
