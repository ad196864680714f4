#pragma once

#include <QMenu>

class AppNavigationModel;
class AppRecord;

// The context menu of an app's sidebar row: open one of its workspaces, copy its name and ids, open it in
// its store's console or on its public page, and (App Store apps) pull again.
class AppRowContextMenu : public QMenu {
    Q_OBJECT
    Q_DISABLE_COPY(AppRowContextMenu)
public:
    AppRowContextMenu(AppRecord& app, AppNavigationModel& nav, QWidget* parent = nullptr);

signals:
    void refreshRequested();
};
