#pragma once

#include "nav/AppToolsAction.h"

#include <QList>
#include <QMenu>

#include <optional>

class QAction;

// The Tools menu: the eight per-app tools in three sections. Each posts "Quorvix.runAppTool" with the tool's
// raw value; all of them are disabled while "nav.hasActiveApp" is false, and a tool whose sheet or screen the
// program does not have yet (WorkspaceRegistry) is disabled with a tooltip saying so. The tools that exist only
// for App Store apps are hidden while the window shows a Google Play app.
class ToolsMenu : public QMenu {
    Q_OBJECT
    Q_DISABLE_COPY(ToolsMenu)
public:
    explicit ToolsMenu(QWidget* parent = nullptr);

    // The store of the app the window shows; none while it shows no app.
    void setSelectedStorefront(std::optional<Storefront> store);

private:
    void refresh();

    struct Tool {
        AppToolsAction tool;
        QAction* action;
    };
    QList<Tool> m_tools;
    std::optional<Storefront> m_store;
};
