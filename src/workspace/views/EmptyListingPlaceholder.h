#pragma once

#include "workspace/views/FrameText.h"

#include <QWidget>

class WorkspaceFrameController;
class QLabel;
class QVBoxLayout;

// What Overview and Markets show while the app has no locale: the failed pull with "Try again", the pull under
// way, or the invitation to pull from the app's store. Follows the pull of the app's store live.
class EmptyListingPlaceholder : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(EmptyListingPlaceholder)
public:
    explicit EmptyListingPlaceholder(WorkspaceFrameController& frame, QWidget* parent = nullptr);

    const frametext::EmptyListing& shown() const { return m_shown; }

private:
    void render();

    WorkspaceFrameController& m_frame;
    QVBoxLayout* m_layout;
    QWidget* m_content = nullptr;
    QLabel* m_pullingMessage = nullptr;  // in m_content while it shows a pull
    frametext::EmptyListing m_shown;
};
