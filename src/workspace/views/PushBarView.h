#pragma once

#include "workspace/PushBar.h"

#include <QWidget>

class WorkspaceFrameController;
class QLabel;
class QPushButton;
class ShapeBox;
class SymbolTextLabel;

// The push control at the end of the workspace toolbar, drawn from the frame's push bar state: the count of a
// push under way, "Push failed", the success, "Push not confirmed" or "Up to date" chip, or the button that pushes
// (Google Play),
// opens the review (App Store) or asks for a new version (locked App Store version).
class PushBarView : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(PushBarView)
public:
    explicit PushBarView(WorkspaceFrameController& frame, QWidget* parent = nullptr);

    const pushbar::State& shown() const { return m_shown; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void render();
    void act();

    WorkspaceFrameController& m_frame;
    pushbar::State m_shown;
    QWidget* m_progress;
    QLabel* m_progressText;
    SymbolTextLabel* m_failed;
    ShapeBox* m_succeeded;
    QLabel* m_succeededText;
    ShapeBox* m_upToDate;
    QLabel* m_upToDateText;
    ShapeBox* m_unconfirmed;
    QLabel* m_unconfirmedText;
    ShapeBox* m_partlyRemoved;
    QLabel* m_partlyRemovedText = nullptr;
    QPushButton* m_button;         // pushes, or opens the review
    QPushButton* m_versionButton;  // the version is locked: asks for a new one
};
