#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class MainWindow;
class SettingsWindow;
class UpdaterController;

// The application object: the set-up done once per process at launch (the store, the shared HTTP cache, the
// update controller) and the two kinds of window, main windows and the one settings window. Lives as long
// as the program; create it once, after QApplication.
class QuorvixApp : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(QuorvixApp)
public:
    QuorvixApp();
    ~QuorvixApp() override;

    static QuorvixApp* instance();

    // A new main window with its own root view and navigation state, at its default size.
    MainWindow* openMainWindow();
    // Shows the settings window, making it on first use, and brings it forward.
    void openSettings();

    UpdaterController& updater() const { return *m_updater; }
    QList<MainWindow*> mainWindows() const;
    SettingsWindow* settingsWindow() const;

private:
    void showAbout(QWidget* parent);

    UpdaterController* m_updater;
    QList<QPointer<MainWindow>> m_windows;
    QPointer<SettingsWindow> m_settings;
};
