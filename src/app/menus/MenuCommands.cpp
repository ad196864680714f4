#include "app/menus/MenuCommands.h"

#include "app/MainWindow.h"
#include "app/menus/CheckForUpdatesAction.h"
#include "app/menus/GoMenu.h"
#include "app/menus/HelpMenu.h"
#include "app/menus/ToolsMenu.h"
#include "nav/Shortcuts.h"

#include <QCoreApplication>
#include <QMenuBar>

namespace menus {

namespace {

struct MenuText {
    Q_DECLARE_TR_FUNCTIONS(MenuCommands)
};

void addApplicationMenu(MainWindow* window, UpdaterController& updater)
{
    auto* menu = window->menuBar()->addMenu(MenuText::tr("&Quorvix"));
    menu->setObjectName(QStringLiteral("applicationMenu"));

    QAction* newWindow = menu->addAction(MenuText::tr("New Window"));
    newWindow->setObjectName(QStringLiteral("newWindowAction"));
    newWindow->setShortcut(shortcuts::newWindow());
    menu->addSeparator();
    QAction* about = menu->addAction(MenuText::tr("About Quorvix"));
    about->setObjectName(QStringLiteral("aboutAction"));
    about->setMenuRole(QAction::AboutRole);
    menu->addAction(new CheckForUpdatesAction(updater, menu));
    menu->addSeparator();
    QAction* settings = menu->addAction(MenuText::tr("Settings…"));
    settings->setObjectName(QStringLiteral("settingsAction"));
    settings->setMenuRole(QAction::PreferencesRole);
    settings->setShortcut(shortcuts::settings());
    menu->addSeparator();
    QAction* quit = menu->addAction(MenuText::tr("Quit Quorvix"));
    quit->setObjectName(QStringLiteral("quitAction"));
    quit->setMenuRole(QAction::QuitRole);
    quit->setShortcut(QKeySequence::Quit);

    QObject::connect(newWindow, &QAction::triggered, window, &MainWindow::newWindowRequested);
    QObject::connect(about, &QAction::triggered, window, &MainWindow::aboutRequested);
    QObject::connect(settings, &QAction::triggered, window, &MainWindow::settingsRequested);
    QObject::connect(quit, &QAction::triggered, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void addViewMenu(MainWindow* window)
{
    auto* menu = window->menuBar()->addMenu(MenuText::tr("&View"));
    menu->setObjectName(QStringLiteral("viewMenu"));
    QAction* sidebar = menu->addAction(MenuText::tr("Toggle Sidebar"));
    sidebar->setObjectName(QStringLiteral("toggleSidebarAction"));
    sidebar->setShortcut(shortcuts::toggleSidebar());
    QObject::connect(sidebar, &QAction::triggered, window, &MainWindow::sidebarToggleRequested);
}

} // namespace

void install(MainWindow* window, UpdaterController& updater)
{
    addApplicationMenu(window, updater);
    addViewMenu(window);
    auto* go = new GoMenu(window);
    window->menuBar()->addMenu(go);
    window->menuBar()->addMenu(new ToolsMenu(window));
    window->menuBar()->addMenu(new HelpMenu(go->commandPaletteAction(), go->keyboardShortcutsAction(), window));
}

} // namespace menus
