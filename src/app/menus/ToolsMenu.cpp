#include "app/menus/ToolsMenu.h"

#include "nav/Notifications.h"
#include "nav/WorkspaceRegistry.h"
#include "platform/prefs/PrefKeys.h"

#include <QAction>

ToolsMenu::ToolsMenu(QWidget* parent)
    : QMenu(tr("&Tools"), parent)
{
    setObjectName(QStringLiteral("toolsMenu"));
    setToolTipsVisible(true);
    const auto addTool = [this](AppToolsAction tool) {
        QAction* action = addAction(apptools::title(tool));
        action->setObjectName(apptools::rawValue(tool) + QStringLiteral("ToolAction"));
        action->setToolTip(apptools::toolTip(tool));
        connect(action, &QAction::triggered, this,
                [tool] { Notifications::center().post(notify::runAppTool, apptools::rawValue(tool)); });
        m_tools.append({tool, action});
    };
    addSection(tr("Locales"));
    for (AppToolsAction tool : {AppToolsAction::compareLocales, AppToolsAction::consistencyCheck,
                                AppToolsAction::snapshots, AppToolsAction::quickURLs})
        addTool(tool);
    addSection(tr("Keywords"));
    for (AppToolsAction tool :
         {AppToolsAction::competitors, AppToolsAction::keywordCountryScan, AppToolsAction::keywordDensity})
        addTool(tool);
    addSection(tr("Export"));
    addTool(AppToolsAction::exportKeywordsCSV);

    refresh();
    connect(&prefs(), &Prefs::changed, this, [this](const pref::KeyBase& key) {
        if (key == pref::HasActiveApp)
            refresh();
    });
}

void ToolsMenu::setSelectedStorefront(std::optional<Storefront> store)
{
    if (store == m_store)
        return;
    m_store = store;
    refresh();
}

void ToolsMenu::refresh()
{
    const bool hasActiveApp = prefs().get(pref::HasActiveApp);
    for (const Tool& tool : std::as_const(m_tools)) {
        const bool exists = WorkspaceRegistry::shared().offers(apptools::intentKind(tool.tool));
        tool.action->setEnabled(hasActiveApp && exists);
        tool.action->setToolTip(exists ? apptools::toolTip(tool.tool)
                                       : WorkspaceRegistry::notAvailableYet(tool.action->text()));
        tool.action->setVisible(!m_store || apptools::appliesTo(tool.tool, *m_store));
    }
}
