#pragma once

#include <QPointer>
#include <QWidget>

class WorkspaceFrameController;
class ChipButton;
class ElidedLabel;
class QLabel;
class QToolButton;
class ShapeBox;
class SymbolLabel;
class VersionsPopover;

// The start of the workspace header: the app's name with the App Store version being edited (its chip opens
// the versions list; a lock leads to Releases while the version takes no edits), and under it the store chip
// (which opens the capability matrix), the bundle id and its copy button.
class HeaderIdentity : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(HeaderIdentity)
public:
    explicit HeaderIdentity(WorkspaceFrameController& frame, QWidget* parent = nullptr);

private:
    void render();
    void renderCopied();
    void renderPopover();
    void copyBundleId();

    WorkspaceFrameController& m_frame;
    ElidedLabel* m_name;
    QWidget* m_versionGroup;
    ChipButton* m_versionChip;
    QLabel* m_version;
    QLabel* m_versionState;
    ChipButton* m_lock;
    ChipButton* m_storeChip;
    SymbolLabel* m_storeSymbol;
    QLabel* m_storeName;
    SymbolLabel* m_storeInfo;
    QLabel* m_bundleId;
    QToolButton* m_copy;
    QPointer<VersionsPopover> m_popover;
};
