#pragma once

#include <QElapsedTimer>
#include <QObject>

class QTimer;

class RootController;

// Where the program-wide requests of menus, shortcuts and other views land in one window: the command palette,
// an app tool, a workspace switch, the brief editor, the new-keyword field, the store capability matrix, the
// tour, the shortcuts sheet and the pull intent. Requests that need a selected app are dropped without one;
// malformed requests are dropped without a word. Main thread only.
class RootRequestHandler : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY(RootRequestHandler)
public:
    // Delay between opening the research workspace and asking it to focus its new-keyword field, and between
    // asking again while no field has taken it: the workspace is built on a later turn, and on a loaded machine
    // that turn can come after any fixed delay.
    static constexpr int kFocusDelayMs = 180;
    // How long the request is repeated before it is given up.
    static constexpr int kFocusGiveUpMs = 3000;

    explicit RootRequestHandler(RootController& root, QObject* parent = nullptr);

signals:
    // The window should show the store capability matrix for no app in particular. Sent on the turn after the
    // request, so a sheet that asked for it has closed by then.
    void platformCapabilitiesRequested();
    // The window should show the tour, or the keyboard shortcuts sheet.
    void gettingStartedRequested();
    void shortcutsSheetRequested();

private:
    void handleRunAppTool(const QVariant& object);
    void handleSwitchWorkspace(const QVariant& object);
    void handleEditAppBrief();
    void handleFocusNewKeyword();
    void askForNewKeywordFocus();
    void handlePendingIntent();
    bool hasSelectedApp() const;

    RootController& m_root;
    QTimer* m_focusRetry;
    QElapsedTimer m_focusAskedFor;
};
