#pragma once

#include <QMainWindow>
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
    bool focusNextPrevChild(bool next) override;

private:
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
};
