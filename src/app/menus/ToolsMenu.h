#pragma once

#include <QList>
#include <QMenu>

class QAction;

// The Tools menu: the eight per-app tools in three sections. Each posts "Quorvix.runAppTool" with the tool's
// raw value; all of them are disabled while "nav.hasActiveApp" is false.
class ToolsMenu : public QMenu {
    Q_OBJECT
    Q_DISABLE_COPY(ToolsMenu)
public:
    explicit ToolsMenu(QWidget* parent = nullptr);

private:
    void refresh();

    QList<QAction*> m_tools;
};
