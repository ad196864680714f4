#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <memory>

class Autosave;
class MainWindow;
class ModelContainer;
class ModelContext;
class QuitWindDown;
class SettingsWindow;
class UpdaterController;

// The application object: the set-up done once per process at launch (the store with its autosave, the shared
// HTTP cache, the update controller) and the two kinds of window, main windows and the one settings window.
// Lives as long as the program; create it once, after QApplication.
//
// Pending changes are saved shortly after typing stops, when a window closes and when the program quits (and
// when this object goes, whichever comes first). When a save fails every main window says so; closing the
// last window then keeps it open once, so the user learns that quitting now loses the changes.
class QuorvixApp : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(QuorvixApp)
public:
    // Opens the store (moving an unreadable one aside once). When no store can be opened, writes why to
    // the error output, shows it in a message and returns null once the user has closed the message.
    static std::unique_ptr<ModelContainer> openStoreOrExplain();

    // Takes the opened store over, then installs the shared HTTP cache and starts the update controller.
    explicit QuorvixApp(std::unique_ptr<ModelContainer> container);
    ~QuorvixApp() override;

    static QuorvixApp* instance();

    // From now on SIGTERM, SIGINT and SIGHUP end the program as quitting does, after saving what is pending
    // (no window is asked, since a signal cannot be refused); it exits with 0 when the save succeeded, 1 when
    // it failed. A second signal of the same kind ends the program at once.
    void endOnTerminationSignals();

    // A new main window with its own root view and navigation state, at its default size.
    MainWindow* openMainWindow();
    // Shows the settings window, making it on first use, and brings it forward; it shows the tab stored under
    // "settings.selectedTab". Screens below the shell ask for it with opensettings::open (nav/OpenSettings.h).
    void openSettings();
    // Quit: every window closes, a sheet's first, as its own Close would close it (its work ends with it), and the
    // program ends once none is left. A sheet that asks before it closes holds the quit until it is answered: it
    // goes on when the answer closes the sheet, and stops when the sheet is kept open. Runs in the event loop only.
    //
    // Work that must not be cut off (a change sent to a store, an edit open at Google Play, an export) is wound
    // down first (platform/system/QuitWindDown.h): the windows stay, with a busy pointer, until it has ended or
    // the quit has waited as long as it may, and close then. Further Quits meanwhile change nothing.
    void quit();

    // The main-thread model context of the store, shared by every window, view and service.
    ModelContext& modelContext() const;
    UpdaterController& updater() const { return *m_updater; }
    Autosave& autosave() const { return *m_autosave; }
    QuitWindDown& quitWindDown() const { return *m_windDown; }
    QList<MainWindow*> mainWindows() const;
    SettingsWindow* settingsWindow() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Closes every window, which ends the program unless one of them refuses.
    void closeEverything();
    // The pointer over every window of ours says that the program is busy finishing its work.
    void showFinishing(bool finishing);
    void showAbout(QWidget* parent);
    void showSaveFailure();
    // Whether closing `window` leaves none of ours open, which ends the program.
    bool isLastWindow(const QObject* window) const;
    // Tells the user, once, that a save found the store damaged and what the next start will do.
    void explainDamagedStore(const QString& description);

    std::unique_ptr<ModelContainer> m_container;
    UpdaterController* m_updater;
    Autosave* m_autosave;
    QuitWindDown* m_windDown;
    bool m_closeRefused = false;  // a close was refused for the current failure; the next one goes through
    QList<QPointer<MainWindow>> m_windows;
    QPointer<SettingsWindow> m_settings;
};
