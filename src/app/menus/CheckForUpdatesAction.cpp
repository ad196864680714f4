/*
 * Binds a menu entry to the update controller both ways: the controller's state enables it, and
 * triggering it starts a check.
 */
#include "app/menus/CheckForUpdatesAction.h"

#include "platform/update/UpdaterController.h"

CheckForUpdatesAction::CheckForUpdatesAction(UpdaterController& updater, QObject* parent)
    : QAction(tr("Check for Updates…"), parent)
{
    setObjectName(QStringLiteral("checkForUpdatesAction"));
    setMenuRole(QAction::ApplicationSpecificRole);
    // The signal tells of later changes, so the starting state is read here.
    setEnabled(updater.canCheckForUpdates());
    connect(&updater, &UpdaterController::canCheckForUpdatesChanged, this, &QAction::setEnabled);
    connect(this, &QAction::triggered, &updater, &UpdaterController::checkForUpdates);
}
