/*
 * Builds a main window and connects its parts: the menus, two banners stacked above the root view,
 * and the presenter that shows its sheets. Requests from the root view either leave as the
 * window's own signal, as for the settings, or open a sheet here; the sidebar command travels the
 * other way, from the window to the root view. The three sheet methods share one pattern: a
 * pointer is set while the sheet is up or waiting, blocks a second one, and is cleared when the
 * sheet finishes.
 */
#include "app/MainWindow.h"

#include "app/menus/GoMenu.h"
#include "app/menus/MenuCommands.h"
#include "app/menus/ToolsMenu.h"
#include "app/notices/SaveFailureBanner.h"
#include "app/notices/StoreMovedBanner.h"
#include "app/root/RootController.h"
#include "app/root/views/RootView.h"
#include "nav/AppNavigationModel.h"
#include "onboarding/views/GettingStartedSheet.h"
#include "onboarding/views/KeyboardShortcutsSheet.h"
#include "ui/content/SheetKeyboard.h"
#include "ui/content/SheetPresenter.h"
#include "ui/widgets/ScreenFit.h"
#include "workspace/views/PlatformCapabilitiesSheet.h"

#include <QVBoxLayout>

MainWindow::MainWindow(ModelContext& context, UpdaterController& updater, QWidget* parent)
    : QMainWindow(parent)
    , m_context(context)
    , m_sheets(new SheetPresenter(this))
    , m_saveFailure(new SaveFailureBanner(this))
    , m_storeMoved(new StoreMovedBanner(this))
{
    setObjectName(QStringLiteral("mainWindow"));
    // A closed window deletes itself, so it must be created on the heap, and whoever keeps a
    // pointer to it beyond a close needs a guarded one.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Quorvix"));
    resize(kDefaultSize);
    screenfit::hold(*this);
    menus::install(this, updater);
    auto* root = new RootView(context, this, m_sheets);
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_saveFailure);
    column->addWidget(m_storeMoved);
    // Only the root view has a stretch factor, so it takes the spare height while the banners keep
    // their own; a hidden banner takes no room.
    column->addWidget(root, 1);
    setCentralWidget(central);
    // The signal connected next reports later changes only, so the title the root view already has
    // is copied first.
    setWindowTitle(root->windowTitle());
    connect(root, &QWidget::windowTitleChanged, this, &QWidget::setWindowTitle);
    connect(root, &RootView::settingsRequested, this, &MainWindow::settingsRequested);
    connect(this, &MainWindow::sidebarToggleRequested, root, &RootView::toggleSidebar);
    connect(root, &RootView::platformCapabilitiesRequested, this, &MainWindow::showPlatformCapabilities);
    connect(root, &RootView::gettingStartedRequested, this, &MainWindow::showGettingStarted);
    connect(root, &RootView::shortcutsSheetRequested, this, &MainWindow::showKeyboardShortcuts);
    // The lookup searches the window's children, so it has to come after menus::install; a menu
    // that is not found is simply left unconnected.
    if (auto* tools = findChild<ToolsMenu*>())
        connect(root, &RootView::shownStorefrontChanged, tools, &ToolsMenu::setSelectedStorefront);
    if (auto* go = findChild<GoMenu*>()) {
        RootController* controller = &root->controller();
        // The menu is given a way to ask for the selected app, not the app itself, so the answer
        // is current whenever it asks; a changed selection calls refresh.
        go->followWindowApp([controller] { return static_cast<const AppRecord*>(controller->selectedApp()); });
        connect(&controller->nav(), &AppNavigationModel::selectedAppIdChanged, go, &GoMenu::refresh);
    }
}

void MainWindow::showPlatformCapabilities()
{
    if (m_platformCapabilities)
        return;
    m_platformCapabilities = new PlatformCapabilitiesSheet(std::nullopt, this);
    // Closed is gone, even before the presenter's deferred deletion has run.
    connect(m_platformCapabilities, &QDialog::finished, this, [this] { m_platformCapabilities = nullptr; });
    m_sheets->present(m_platformCapabilities);
}

void MainWindow::showGettingStarted()
{
    if (m_gettingStarted)
        return;
    m_gettingStarted = new GettingStartedSheet(this);
    // finished is emitted for an accepted and a rejected sheet alike, so either way the next
    // request can open a new one.
    connect(m_gettingStarted, &QDialog::finished, this, [this] { m_gettingStarted = nullptr; });
    m_sheets->present(m_gettingStarted);
}

void MainWindow::showKeyboardShortcuts()
{
    // Built afresh each time, so every showing starts with an empty filter.
    if (m_shortcuts)
        return;
    m_shortcuts = new KeyboardShortcutsSheet(this);
    connect(m_shortcuts, &QDialog::finished, this, [this] { m_shortcuts = nullptr; });
    m_sheets->present(m_shortcuts);
}

// Returns true as soon as handOnFromLost has passed the keyboard on; otherwise the usual Tab order
// decides.
bool MainWindow::focusNextPrevChild(bool next)
{
    // A control that can hold the keyboard no more (disabled while its work runs, hidden) passes it to where a
    // person looks next, not to whatever Tab order reaches first in the window (a tab bar, the sidebar's filter).
    return sheetkeyboard::handOnFromLost(*this) || QMainWindow::focusNextPrevChild(next);
}
