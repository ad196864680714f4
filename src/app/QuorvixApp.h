#pragma once

#include "app/ProgramEnding.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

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
// when this object goes, whichever comes first). When a save fails every main window says so; quitting or closing
// the last window then keeps the program open once, so the user learns that quitting now loses the changes.
//
// Every way the program ends takes one road (app/ProgramEnding.h): Quit from any window, closing the last window by
// any means, a termination signal, the desktop session ending. Sheets that ask before they close ask first; work
// that must not be cut off is wound down once the program will end; then everything closes. A close of one of the
// windows while an ending is under way is ignored: the ending is already going.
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

    // From now on SIGTERM, SIGINT and SIGHUP end the program as quitting does: its work is wound down within the
    // same bounds, what is pending is saved and it exits with 0 when the save succeeded, 1 when it failed. No sheet
    // is asked and nothing waits for an answer, since nobody may be there to give one. A second signal of the same
    // kind ends the program at once.
    void endOnTerminationSignals();

    // A new main window with its own root view and navigation state, at its default size.
    MainWindow* openMainWindow();
    // Shows the settings window, making it on first use, and brings it forward; it shows the tab stored under
    // "settings.selectedTab". Screens below the shell ask for it with opensettings::open (nav/OpenSettings.h).
    void openSettings();
    // Quit: a sheet that asks before it closes asks first, and a question already up stays; its answer decides
    // (kept, the program goes on, its work untouched). Then work that must not be cut off (a change sent to a store,
    // an edit open at Google Play, an export) is wound down (platform/system/QuitWindDown.h): the windows stay, with
    // a busy pointer and a message naming the work, until it has ended or the quit has waited as long as it may.
    // Then every window closes, a sheet's first, and the program ends. Further Quits meanwhile change nothing. Runs
    // in the event loop only.
    void quit();
    // Ends the program `way`, as above (a signal and the session's end ask nothing).
    void end(ProgramEnding::Way way);
    const ProgramEnding& ending() const { return *m_ending; }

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
    // Closes every window, which ends the program unless one of them refuses; after a signal or the session's end,
    // ends the program with nothing asked.
    void closeEverything(ProgramEnding::Way way);
    // Our main windows and the settings window, open now.
    QList<QWidget*> openWindows() const;
    void showAbout(QWidget* parent);
    void showSaveFailure();
    // Whether closing `window` leaves none of ours open, which ends the program.
    bool isLastWindow(const QObject* window) const;
    // Tells the user, once, that a save found the store damaged and what the next start will do.
    void explainDamagedStore(const QString& description);
    // Says in every main window that the start moved an unreadable store aside, until the user dismisses it.
    void showStoreMovedAside();

    std::unique_ptr<ModelContainer> m_container;
    UpdaterController* m_updater;
    Autosave* m_autosave;
    QuitWindDown* m_windDown;
    ProgramEnding* m_ending;
    QString m_signalName;  // of the signal that ends the program, for its last log line
    bool m_closeRefused = false;  // a close was refused for the current failure; the next one goes through
    bool m_storeMovedDismissed = false;
    QList<QPointer<MainWindow>> m_windows;
    QPointer<SettingsWindow> m_settings;
};
