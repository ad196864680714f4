#pragma once

#include "previews/PreviewsController.h"
#include "previews/views/ExportSheet.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class AppRecord;
class DropZoneCard;
class ElidedLabel;
class FadingShadow;
class LivePreview;
class ModelContext;
class PanelAIHolder;
class PanelGallery;
class PreviewSlot;
class PreviewsHeader;
class QLabel;
class QMessageBox;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QToolButton;
class QVariantAnimation;
class SlotEditor;
class SymbolLabel;
class TintedPanel;
class TranslateSheet;

// The Previews tab of an app's workspace: the header, then either the empty state with its drop zone or the
// gallery beside the editor pane (live preview and panel editor of the selected panel), with the import and
// export toasts floating over the top of the whole workspace, in the header's band. Its state and rules are the
// controller's; the view turns clicks and drops into calls and shows what the controller holds. The frame builds
// one per app.
class PreviewsView : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(PreviewsView)
public:
    // The screenshot files the user chose, or none when the chooser was cancelled.
    using FilesChooser = std::function<QStringList(QWidget* parent)>;

    PreviewsView(AppRecord& app, ModelContext& context, QWidget* parent = nullptr,
                 PreviewsController::Clock now = {});
    ~PreviewsView() override;

    PreviewsController& controller() { return *m_controller; }
    PreviewsHeader* header() const { return m_header; }
    // Replaces the platform's file dialog (tests).
    void setFilesChooser(FilesChooser chooser) { m_chooseFiles = std::move(chooser); }
    // Handed to every export sheet this view opens (tests).
    void setExportFolderChooser(ExportSheet::FolderChooser chooser) { m_chooseFolder = std::move(chooser); }

    // Runs the chooser and imports what it gives.
    void chooseScreenshots();
    // Imports dropped files; the returned task ends when the last file is a panel.
    QCoro::Task<int> importFiles(QStringList paths);
    // Asks whether to delete the panel (window-modal; the confirmation deletes it).
    void confirmDelete(PreviewSlot* slot);
    // The model jobs of this workspace (descriptions and captions), built with the view.
    PanelAIHolder& ai() const { return *m_ai; }

signals:
    // A panel editor was built for the selected panel (the editor pane builds one per selection); the AI half
    // wires its Describe button here.
    void slotEditorShown(SlotEditor* editor, PreviewSlot* slot);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildEmptyState();
    struct FloatingToast;
    void buildToast(FloatingToast& toast, const char* name);
    void showContent();
    void showEditorPane();
    void showToasts();
    void placeToasts();
    // The toast's text, shortened with its details a click away when the band has no room for all of it, and its
    // size for a band `room` wide.
    void fitToast(FloatingToast& toast, int room);
    // Starts the toast on its way into its place or out of sight, unless it is already going there.
    void steerToast(FloatingToast& toast, bool in);
    void moveToast(FloatingToast& toast);
    void hideToast(FloatingToast& toast);
    void openToastDetails(bool exportToast);
    void openExportSheet();
    void generateHeadlines();
    void openTranslateSheet();
    void confirmApplyLayout();
    void describe(PreviewSlot* slot);
    // Mirrors the jobs' phase and this app's last failure into the controller, which every view reads.
    void mirrorAI();
    void showExportError();

    PreviewsController* m_controller;
    FilesChooser m_chooseFiles;
    ExportSheet::FolderChooser m_chooseFolder;
    PreviewsHeader* m_header = nullptr;
    QStackedWidget* m_content = nullptr;
    QWidget* m_aiBanner = nullptr;
    DropZoneCard* m_dropCard = nullptr;
    QWidget* m_progressRow = nullptr;
    QLabel* m_progressText = nullptr;
    PanelGallery* m_gallery = nullptr;
    QStackedWidget* m_editorPane = nullptr;
    QWidget* m_editorPage = nullptr;
    const PreviewSlot* m_shownSlot = nullptr;
    SymbolLabel* m_exportToastSymbol = nullptr;
    QToolButton* m_openExportFolder = nullptr;
    QToolButton* m_closeExportToast = nullptr;
    // A toast over the top of the workspace, in no layout, and where it stands.
    struct FloatingToast {
        bool exportToast = false;
        TintedPanel* widget = nullptr;
        ElidedLabel* text = nullptr;
        QToolButton* details = nullptr;
        FadingShadow* shadow = nullptr;
        QVariantAnimation* motion = nullptr;
        bool shown = false;             // by the controller; it may still be on its way in or out
        QString said;                   // its whole text while shown
        bool covered = false;           // a newer toast stands in its place
        std::optional<int> centre;      // its middle's distance from the workspace's middle, once placed
        quint64 arrival = 0;            // the newer of two covers the older
        qreal progress = 0;             // 0: above the top edge, out of sight; 1: in its place
    };
    std::array<FloatingToast, 2> m_floatingToasts;
    FloatingToast& m_importToast = m_floatingToasts[0];
    FloatingToast& m_exportToast = m_floatingToasts[1];
    quint64 m_arrivals = 0;
    QPointer<ExportSheet> m_exportSheet;
    PanelAIHolder* m_ai = nullptr;
    QPointer<TranslateSheet> m_translateSheet;
    QPointer<QMessageBox> m_applyLayoutConfirmation;
    QPointer<QMessageBox> m_exportAlert;
};
