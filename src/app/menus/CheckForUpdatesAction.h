#pragma once

#include <QAction>

class UpdaterController;

// "Check for Updates…": enabled exactly while the update controller says a check may start.
class CheckForUpdatesAction : public QAction {
    Q_OBJECT
    Q_DISABLE_COPY(CheckForUpdatesAction)
public:
    CheckForUpdatesAction(UpdaterController& updater, QObject* parent);
};
