#include "app/menus/MenuCommands.h"

#include "app/MainWindow.h"
#include "app/menus/CheckForUpdatesAction.h"
#include "app/menus/GoMenu.h"
#include "app/menus/HelpMenu.h"
#include "app/menus/ToolsMenu.h"
#include "nav/Shortcuts.h"
#include "ui/content/SheetKeyboard.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>

namespace menus {

namespace {

struct MenuText {
    Q_DECLARE_TR_FUNCTIONS(MenuCommands)
};

QAction* addItem(QMenu* menu, const QString& title, const char* objectName, const QKeySequence& shortcut = {})
{
    QAction* action = menu->addAction(title);
    action->setObjectName(QLatin1String(objectName));
    action->setShortcut(shortcut);
    return action;
}

void addFileMenu(MainWindow* window)
{
    auto* menu = window->menuBar()->addMenu(MenuText::tr("&File"));
    menu->setObjectName(QStringLiteral("fileMenu"));
    QAction* newWindow = addItem(menu, MenuText::tr("New Window"), "newWindowAction", shortcuts::newWindow());
    QAction* close = addItem(menu, MenuText::tr("Close Window"), "closeWindowAction", shortcuts::closeWindow());
    menu->addSeparator();
    QAction* quit = addItem(menu, MenuText::tr("Quit"), "quitAction", shortcuts::quit());
    quit->setMenuRole(QAction::QuitRole);
    // The program's, not this window's: they work from the settings window and from every sheet too.
    sheetkeyboard::reachFromEveryWindow(*newWindow);
    sheetkeyboard::reachFromEveryWindow(*quit);

    QObject::connect(newWindow, &QAction::triggered, window, &MainWindow::newWindowRequested);
    QObject::connect(close, &QAction::triggered, window, &QWidget::close);
    QObject::connect(quit, &QAction::triggered, window, &MainWindow::quitRequested);
}

void addEditMenu(MainWindow* window)
{
    auto* menu = window->menuBar()->addMenu(MenuText::tr("&Edit"));
    menu->setObjectName(QStringLiteral("editMenu"));
    QAction* settings = addItem(menu, MenuText::tr("Settings…"), "settingsAction", shortcuts::settings());
    settings->setMenuRole(QAction::PreferencesRole);
    sheetkeyboard::reachFromEveryWindow(*settings);
    QObject::connect(settings, &QAction::triggered, window, &MainWindow::settingsRequested);
}

// Closes the Help menu, as this desktop's programs do: the update check, then About.
void addAboutItems(QMenu* help, MainWindow* window, UpdaterController& updater)
{
    help->addSeparator();
    help->addAction(new CheckForUpdatesAction(updater, help));
    QAction* about = addItem(help, MenuText::tr("About Quorvix"), "aboutAction");
    about->setMenuRole(QAction::AboutRole);
    QObject::connect(about, &QAction::triggered, window, &MainWindow::aboutRequested);
}

void addViewMenu(MainWindow* window)
{
    auto* menu = window->menuBar()->addMenu(MenuText::tr("&View"));
    menu->setObjectName(QStringLiteral("viewMenu"));
    QAction* sidebar = addItem(menu, MenuText::tr("Toggle Sidebar"), "toggleSidebarAction", shortcuts::toggleSidebar());
    QObject::connect(sidebar, &QAction::triggered, window, &MainWindow::sidebarToggleRequested);
}

} // namespace

void install(MainWindow* window, UpdaterController& updater)
{
    addFileMenu(window);
    addEditMenu(window);
    addViewMenu(window);
    auto* go = new GoMenu(window);
    window->menuBar()->addMenu(go);
    window->menuBar()->addMenu(new ToolsMenu(window));
    auto* help = new HelpMenu(go->commandPaletteAction(), go->keyboardShortcutsAction(), window);
    addAboutItems(help, window, updater);
    window->menuBar()->addMenu(help);
}

} // namespace menus
