#pragma once

#include <QDeadlineTimer>
#include <QMainWindow>
#include <QMargins>
#include <QPointer>

class GettingStartedSheet;
class KeyboardShortcutsSheet;
class ModelContext;
class PlatformCapabilitiesSheet;
class SaveFailureBanner;
class SheetPresenter;
class StoreMovedBanner;
class UpdaterController;

// One main window: its menus and its sheet presenter around the window's root view. Each window has its own
// navigation state; all of them share the store's model context and the preferences.
class MainWindow : public QMainWindow {
    Q_OBJECT
    Q_DISABLE_COPY(MainWindow)
public:
    static constexpr QSize kDefaultSize{1280, 800};

    MainWindow(ModelContext& context, UpdaterController& updater, QWidget* parent = nullptr);

    ModelContext& modelContext() const { return m_context; }
    SheetPresenter& sheets() const { return *m_sheets; }
    // Above the root view, shown while the store cannot save.
    SaveFailureBanner* saveFailureBanner() const { return m_saveFailure; }
    // Above the root view, shown after the start moved an unreadable store aside.
    StoreMovedBanner* storeMovedBanner() const { return m_storeMoved; }

signals:
    // The application menu's New Window command.
    void newWindowRequested();
    // The File menu's Quit, from this window or any other window it lends its shortcut to.
    void quitRequested();
    void aboutRequested();
    void settingsRequested();
    // The View menu's sidebar command, for the root view, which owns the sidebar.
    void sidebarToggleRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Sizes and places the window so that it fits the available area of its screen, frame included.
    void fitToScreen(const QMargins& frame, bool keepPosition);
    void fitOnceFramed();
    void fitRestored();
    void showPlatformCapabilities();
    void showGettingStarted();
    void showKeyboardShortcuts();

    ModelContext& m_context;
    SheetPresenter* m_sheets;
    SaveFailureBanner* m_saveFailure;
    StoreMovedBanner* m_storeMoved;
    // Shown or waiting in line; a second request meanwhile opens no second sheet.
    QPointer<PlatformCapabilitiesSheet> m_platformCapabilities;
    QPointer<GettingStartedSheet> m_gettingStarted;
    QPointer<KeyboardShortcutsSheet> m_shortcuts;
    bool m_shownOnce = false;
    // Between the first showing and the window manager's frame becoming known.
    bool m_awaitingFrame = false;
    // Until then, the window is checked as the window manager restores it from maximised or full screen.
    QDeadlineTimer m_restoreDeadline{0};
};
