/*
 * Holds the state behind the versions popover and announces changes to it through changed. Opening
 * the menu with an empty list starts a load, whose answer fills either the list or the error.
 * Choosing a version starts a pin that runs on after the menu closes. Loads and pins are counted
 * rather than flagged, because several can overlap.
 */
#include "workspace/views/VersionPicker.h"

#include "model/records/AppRecord.h"
#include "nav/holders/SyncHolder.h"
#include "workspace/VersionList.h"

#include <QPointer>

VersionPicker::VersionPicker(SyncHolder& sync, QObject* parent)
    : QObject(parent)
    , m_sync(sync)
{
}

void VersionPicker::setApp(AppRecord* app)
{
    if (app == m_app)
        return;
    m_app = app;
    // Another app's versions are no choice for this one.
    m_versions.clear();
    m_fetchError.reset();
    m_menuShown = false;
    emit changed();
}

void VersionPicker::openMenu()
{
    m_menuShown = true;
    emit changed();
    if (m_versions.isEmpty())
        startLoad();
}

void VersionPicker::closeMenu()
{
    if (!m_menuShown)
        return;
    m_menuShown = false;
    emit changed();
}

QCoro::Task<> VersionPicker::load()
{
    const std::shared_ptr<SyncService> service = m_sync.sharedService();
    AppRecord* app = m_app;
    if (!service || !app || app->isDeleted())
        co_return;
    ++m_fetches;
    m_fetchError.reset();
    emit changed();
    const QPointer<VersionPicker> self(this);
    // The app can be switched during this wait, so the answer is matched against the local app
    // below. The count drops either way, or isFetching would stay true.
    const versionlist::Fetched fetched = co_await versionlist::fetchSorted(service, app);
    if (!self)
        co_return;
    --m_fetches;
    if (app == m_app) {
        if (fetched.versions)
            m_versions = *fetched.versions;
        else
            m_fetchError = fetched.failure;
    }
    emit changed();
}

void VersionPicker::startLoad()
{
    load();
}

void VersionPicker::use(const ASCAppStoreVersion& version)
{
    if (m_app && !m_app->isDeleted())
        pin(version.id, m_app);
    closeMenu();
}

QCoro::Task<> VersionPicker::pin(QString versionId, AppRecord* app)
{
    const std::shared_ptr<SyncService> service = m_sync.sharedService();
    if (!service)
        co_return;
    const QPointer<VersionPicker> self(this);
    // Counted, so with two pins under way isPinning stays true until both have ended.
    ++m_pins;
    co_await service->pinVersion(versionId, app);
    if (self)
        --m_pins;
}
