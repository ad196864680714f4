#include "app/menus/HelpMenu.h"

#include "nav/Notifications.h"
#include "nav/Shortcuts.h"
#include "platform/system/Desktop.h"

#include <QAction>

const char* const HelpMenu::kAppStoreConnectSite = "https://appstoreconnect.apple.com/";
const char* const HelpMenu::kPlayConsoleSite = "https://play.google.com/console/";

HelpMenu::HelpMenu(QAction* commandPalette, QAction* keyboardShortcuts, QWidget* parent)
    : QMenu(tr("&Help"), parent)
{
    setObjectName(QStringLiteral("helpMenu"));
    QAction* gettingStarted = addAction(tr("Getting Started"));
    gettingStarted->setObjectName(QStringLiteral("gettingStartedAction"));
    gettingStarted->setShortcut(shortcuts::gettingStarted());
    connect(gettingStarted, &QAction::triggered, this, [] { postMenuNotification(notify::openGettingStarted); });
    addAction(keyboardShortcuts);
    addAction(commandPalette);
    addSeparator();
    const auto addSite = [this](const QString& title, const char* address, const QString& objectName) {
        QAction* action = addAction(title);
        action->setObjectName(objectName);
        connect(action, &QAction::triggered, this, [address] { desktop::openWebPage(QUrl(QLatin1String(address))); });
    };
    addSite(tr("App Store Connect…"), kAppStoreConnectSite, QStringLiteral("appStoreConnectSiteAction"));
    addSite(tr("Google Play Console…"), kPlayConsoleSite, QStringLiteral("playConsoleSiteAction"));
}
