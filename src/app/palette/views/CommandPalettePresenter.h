#pragma once

#include <QObject>
#include <QPointer>

class AppListQuery;
class AppNavigationModel;
class CommandPaletteView;
class QWidget;

// Where a window's command palette opens: while the navigation model's showCommandPalette is true the window
// shows the palette over the apps it lists; closing the palette sets the flag back to false, and clearing the
// flag closes it. One palette per window at a time, and none while a sheet covers the window: asked for then, it
// does not open (the flag goes back to false). Main thread only.
class CommandPalettePresenter : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(CommandPalettePresenter)
public:
    // `host` is a widget of the window; the palette is a sheet of its window.
    CommandPalettePresenter(AppNavigationModel& nav, const AppListQuery& apps, QWidget* host);

    // The palette on screen; null while none is.
    CommandPaletteView* palette() const;

private:
    void sync();

    AppNavigationModel& m_nav;
    const AppListQuery& m_apps;
    QWidget* m_host;
    QPointer<CommandPaletteView> m_palette;
};
