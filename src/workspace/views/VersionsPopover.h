#pragma once

#include "clients/asc/ASCResources.h"

#include <QFrame>
#include <QList>

#include <optional>

class BusySpinner;
class ErrorLine;
class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class WorkspaceFrameController;

// The popover under the version chip: the app's App Store versions newest first, each with its state, the one
// being edited marked "Current" and every other offered with "Use"; a re-fetch button, the loading state, the
// last load's failure and the empty answer. Closing it (a click outside) closes the frame's versions menu.
class VersionsPopover : public QFrame {
    Q_OBJECT
    Q_DISABLE_COPY(VersionsPopover)
public:
    static constexpr int kWidth = 360;
    static constexpr int kListHeight = 360;

    VersionsPopover(WorkspaceFrameController& frame, QWidget* parent = nullptr);

    // Opens under `anchor`, its left edge on the anchor's.
    void popUp(const QWidget* anchor);

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void render();
    QWidget* buildRows();

    WorkspaceFrameController& m_frame;
    QToolButton* m_refetch;
    BusySpinner* m_refetchSpinner;
    QWidget* m_errorRow;
    ErrorLine* m_error;
    QWidget* m_loading;
    QScrollArea* m_list;
    QLabel* m_empty;
    QList<ASCAppStoreVersion> m_rowsShown;
    std::optional<QString> m_editedShown;
};
