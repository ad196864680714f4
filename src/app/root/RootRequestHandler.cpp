#include "app/root/RootRequestHandler.h"

#include "app/root/RootController.h"
#include "model/records/AppRecord.h"
#include "nav/AppNavigationModel.h"
#include "nav/AppToolsAction.h"
#include "nav/Notifications.h"

#include <QTimer>

RootRequestHandler::RootRequestHandler(RootController& root, QObject* parent)
    : QObject(parent)
    , m_root(root)
    , m_focusRetry(new QTimer(this))
{
    m_focusRetry->setInterval(kFocusDelayMs);
    connect(m_focusRetry, &QTimer::timeout, this, &RootRequestHandler::askForNewKeywordFocus);
    Notifications& center = Notifications::center();
    center.observe(notify::openCommandPalette, this,
                   [this](const QVariant&) { m_root.nav().setShowCommandPalette(true); });
    center.observe(notify::runAppTool, this, [this](const QVariant& object) { handleRunAppTool(object); });
    center.observe(notify::switchWorkspace, this, [this](const QVariant& object) { handleSwitchWorkspace(object); });
    center.observe(notify::editAppBrief, this, [this](const QVariant&) { handleEditAppBrief(); });
    center.observe(notify::focusNewKeywordField, this, [this](const QVariant&) { handleFocusNewKeyword(); });
    center.observe(notify::newKeywordFieldFocused, this, [this](const QVariant&) { m_focusRetry->stop(); });
    center.observe(notify::openPlatformCapabilities, this, [this](const QVariant&) {
        QTimer::singleShot(0, this, &RootRequestHandler::platformCapabilitiesRequested);
    });
    center.observe(notify::openGettingStarted, this, [this](const QVariant&) { emit gettingStartedRequested(); });
    center.observe(notify::openShortcutsSheet, this, [this](const QVariant&) { emit shortcutsSheetRequested(); });
    connect(&root.nav(), &AppNavigationModel::pendingIntentChanged, this, &RootRequestHandler::handlePendingIntent);
}

bool RootRequestHandler::hasSelectedApp() const
{
    return m_root.nav().selectedAppId().has_value();
}

void RootRequestHandler::handleRunAppTool(const QVariant& object)
{
    const std::optional<QString> raw = notify::objectAs<QString>(object);
    const std::optional<AppToolsAction> tool = raw ? apptools::fromRaw(*raw) : std::nullopt;
    if (!tool || !hasSelectedApp())
        return;
    // The menu bar of another window may offer a tool that this window's app does not have.
    if (const AppRecord* app = m_root.selectedApp(); app && !apptools::appliesTo(*tool, app->storefront()))
        return;
    AppNavigationModel& nav = m_root.nav();
    const AppId app = *nav.selectedAppId();
    if (const std::optional<AppView> workspace = apptools::workspaceFirst(*tool))
        nav.setActiveView(*workspace);
    nav.setPendingIntent(AppIntent::forApp(apptools::intentKind(*tool), app));
}

void RootRequestHandler::handleSwitchWorkspace(const QVariant& object)
{
    const std::optional<AppView> view = notify::objectAs<AppView>(object);
    if (view && hasSelectedApp())
        m_root.nav().setActiveView(*view);
}

void RootRequestHandler::handleEditAppBrief()
{
    if (!hasSelectedApp())
        return;
    m_root.nav().setActiveView(AppView::overview);
    m_root.nav().addBriefEditRequest();
}

void RootRequestHandler::handleFocusNewKeyword()
{
    if (!hasSelectedApp())
        return;
    if (m_root.nav().activeView() == AppView::research) {
        Notifications::center().post(notify::focusNewKeywordFieldDirect);
        return;
    }
    m_root.nav().setActiveView(AppView::research);
    // The research workspace needs a moment on screen before its field can take the focus; the request is
    // repeated until a field says it took it, the window leaves Research, or it is given up.
    m_focusAskedFor.start();
    m_focusRetry->start();
}

void RootRequestHandler::askForNewKeywordFocus()
{
    if (m_root.nav().activeView() != AppView::research || m_focusAskedFor.hasExpired(kFocusGiveUpMs)) {
        m_focusRetry->stop();
        return;
    }
    Notifications::center().post(notify::focusNewKeywordFieldDirect);
}

void RootRequestHandler::handlePendingIntent()
{
    const auto isSync = [](const AppIntent& intent) { return intent.kind() == AppIntent::Kind::syncFromASC; };
    if (m_root.nav().takePendingIntent(isSync))
        m_root.startRefresh();
}
