#pragma once

#include <QWidget>

class WorkspaceFrameController;
class PushBarView;
class QLabel;
class QMenu;
class QPushButton;

// One form of the workspace toolbar, wide (titled buttons) or compact (symbols only): the refresh control,
// the activity log, the app tools menu and the push control. The header shows the first form that fits; only
// the shown form holds the refresh shortcut.
class FrameToolbar : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(FrameToolbar)
public:
    FrameToolbar(WorkspaceFrameController& frame, bool compact, QWidget* parent = nullptr);

    bool isCompact() const { return m_compact; }
    // Whether this form is the one shown; the refresh shortcut belongs to it only then.
    void setCurrent(bool current);

private:
    void renderRefresh();
    void renderTools();
    void fillToolsMenu();

    WorkspaceFrameController& m_frame;
    bool m_compact;
    bool m_current = false;
    QWidget* m_progress;
    QLabel* m_progressText;
    QPushButton* m_refresh;
    QPushButton* m_activity;
    QString m_activityToolTip;
    QPushButton* m_tools;
    QMenu* m_toolsMenu;
    PushBarView* m_pushBar;
};
