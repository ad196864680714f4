#pragma once

#include <QWidget>

class WorkspaceFrameController;
class FirstFit;
class FrameToolbar;
class HeaderIdentity;
class WorkspaceSwitcher;

// The workspace frame's header block: the app's identity with the toolbar in the widest form that fits beside
// it, the workspace switcher row, and the open workspace's description.
class FrameHeader : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(FrameHeader)
public:
    explicit FrameHeader(WorkspaceFrameController& frame, QWidget* parent = nullptr);

    WorkspaceSwitcher* switcher() const { return m_switcher; }
    // The toolbar form shown now.
    FrameToolbar* toolbar() const;

private:
    HeaderIdentity* m_identity;
    FirstFit* m_toolbars;
    FrameToolbar* m_wide;
    FrameToolbar* m_compact;
    WorkspaceSwitcher* m_switcher;
};
