#pragma once

#include "nav/AppView.h"

#include <QList>
#include <QWidget>

class WorkspaceFrameController;
class ChipButton;
class FirstFit;
class QButtonGroup;
class QLabel;
class QPushButton;

// The header's switcher row: the workspace switcher in the first of its forms that fits (labelled segments,
// symbol-only segments, a menu button), then the help button and the Overview badge. Every form writes the
// window's active workspace and follows it.
class WorkspaceSwitcher : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(WorkspaceSwitcher)
public:
    explicit WorkspaceSwitcher(WorkspaceFrameController& frame, QWidget* parent = nullptr);

    // 0 labelled segments, 1 symbol-only segments, 2 the menu button.
    int currentForm() const;

private:
    QWidget* buildSegments(bool iconsOnly);
    QPushButton* buildMenuButton();
    QWidget* buildTrailing();
    void render();
    void renderBadge();

    WorkspaceFrameController& m_frame;
    FirstFit* m_fit;
    QList<QButtonGroup*> m_segments;
    QList<QWidget*> m_segmentForms;
    QPushButton* m_menuButton = nullptr;
    ChipButton* m_badge = nullptr;
    QLabel* m_badgeText = nullptr;
};
