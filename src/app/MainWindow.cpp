#include "app/MainWindow.h"

#include "app/SaveFailureBanner.h"
#include "app/StoreMovedBanner.h"
#include "app/menus/GoMenu.h"
#include "app/menus/MenuCommands.h"
#include "app/menus/ToolsMenu.h"
#include "app/root/RootController.h"
#include "app/root/views/RootView.h"
#include "nav/AppNavigationModel.h"
#include "onboarding/views/GettingStartedSheet.h"
#include "onboarding/views/KeyboardShortcutsSheet.h"
#include "platform/system/WindowFit.h"
#include "ui/content/SheetPresenter.h"
#include "workspace/views/PlatformCapabilitiesSheet.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <QWindowStateChangeEvent>

namespace {

// How long after its first showing a window waits for the window manager to frame it; a manager that draws no
// frame never says so, and a window the user moves later is theirs to place.
constexpr int kFrameWaitMs = 3000;
constexpr Qt::WindowStates kGrownStates = Qt::WindowMaximized | Qt::WindowFullScreen;

QMargins frameOf(const QWidget* window)
{
    const QWindow* handle = window->windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

} // namespace

MainWindow::MainWindow(ModelContext& context, UpdaterController& updater, QWidget* parent)
    : QMainWindow(parent)
    , m_context(context)
    , m_sheets(new SheetPresenter(this))
    , m_saveFailure(new SaveFailureBanner(this))
    , m_storeMoved(new StoreMovedBanner(this))
{
    setObjectName(QStringLiteral("mainWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Quorvix"));
    resize(kDefaultSize);
    menus::install(this, updater);
    auto* root = new RootView(context, this, m_sheets);
    auto* central = new QWidget(this);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_saveFailure);
    column->addWidget(m_storeMoved);
    column->addWidget(root, 1);
    setCentralWidget(central);
    setWindowTitle(root->windowTitle());
    connect(root, &QWidget::windowTitleChanged, this, &QWidget::setWindowTitle);
    connect(root, &RootView::settingsRequested, this, &MainWindow::settingsRequested);
    connect(this, &MainWindow::sidebarToggleRequested, root, &RootView::toggleSidebar);
    connect(root, &RootView::platformCapabilitiesRequested, this, &MainWindow::showPlatformCapabilities);
    connect(root, &RootView::gettingStartedRequested, this, &MainWindow::showGettingStarted);
    connect(root, &RootView::shortcutsSheetRequested, this, &MainWindow::showKeyboardShortcuts);
    if (auto* tools = findChild<ToolsMenu*>())
        connect(root, &RootView::shownStorefrontChanged, tools, &ToolsMenu::setSelectedStorefront);
    if (auto* go = findChild<GoMenu*>()) {
        RootController* controller = &root->controller();
        go->followWindowApp([controller] { return static_cast<const AppRecord*>(controller->selectedApp()); });
        connect(&controller->nav(), &AppNavigationModel::selectedAppIdChanged, go, &GoMenu::refresh);
    }
}

void MainWindow::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (m_shownOnce)
        return;
    m_shownOnce = true;
    QMargins frame = frameOf(this);
    if (!frame.isNull()) {
        fitToScreen(frame, true);
        return;
    }
    // The window manager frames a window only once it is mapped. Until then, another of our windows' frame is the
    // best guess of this one's, and the window is checked again when its own frame is known.
    for (const QWidget* other : QApplication::topLevelWidgets()) {
        if (other != this && other->isVisible() && qobject_cast<const MainWindow*>(other) && !frameOf(other).isNull()) {
            frame = frameOf(other);
            break;
        }
    }
    fitToScreen(frame, false);
    m_awaitingFrame = true;
    QTimer::singleShot(kFrameWaitMs, this, [this] { m_awaitingFrame = false; });
}

void MainWindow::moveEvent(QMoveEvent* event)
{
    QMainWindow::moveEvent(event);
    fitOnceFramed();
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    fitOnceFramed();
    fitRestored();
}

void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    const Qt::WindowStates before = static_cast<const QWindowStateChangeEvent*>(event)->oldState();
    if (!(before & kGrownStates) || (windowState() & (kGrownStates | Qt::WindowMinimized)))
        return;
    // The window manager gives a restored window the size it had before it grew, and a window it maximised
    // itself at the first showing, because it asked for the whole screen, gets that back: larger than the screen
    // once the frame is counted. The manager may resize the window before or after it says the state changed.
    m_restoreDeadline.setRemainingTime(kFrameWaitMs);
    fitRestored();
}

void MainWindow::fitRestored()
{
    // Sizes only: a restore resizes, and a window dragged out of its maximised state is then moved by its user.
    if (m_restoreDeadline.hasExpired())
        return;
    // Deferred, so the window manager's own move or resize has finished before the window answers it.
    QTimer::singleShot(0, this, [this] { fitToScreen(frameOf(this), true); });
}

void MainWindow::fitOnceFramed()
{
    if (!m_awaitingFrame)
        return;
    const QMargins frame = frameOf(this);
    if (frame.isNull())
        return;
    m_awaitingFrame = false;
    // Deferred, so the window manager's own move or resize has finished before the window answers it.
    QTimer::singleShot(0, this, [this, frame] { fitToScreen(frame, true); });
}

void MainWindow::fitToScreen(const QMargins& frame, bool keepPosition)
{
    const QScreen* shownOn = screen();
    // A maximised or full-screen window is the window manager's to size.
    if (!shownOn || (windowState() & (kGrownStates | Qt::WindowMinimized)))
        return;
    const QRect available = shownOn->availableGeometry();
    // A window that already fits is left exactly where it is.
    if (keepPosition && windowfit::fits(available, frame, geometry()))
        return;
    const bool placed = keepPosition || testAttribute(Qt::WA_Moved);
    const WindowPlacement wanted{size(), placed ? std::optional<QPoint>(geometry().topLeft()) : std::nullopt};
    const WindowPlacement fitted = windowfit::fit(available, frame, wanted);
    if (fitted == wanted)
        return;
    if (fitted.position)
        setGeometry(QRect(*fitted.position, fitted.size));
    else
        resize(fitted.size);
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
