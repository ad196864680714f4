#pragma once

#include "previews/PreviewsController.h"
#include "previews/views/ExportSheet.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

class AppRecord;
class Banner;
class DropZoneCard;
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
class SlotEditor;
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
    PreviewsView(AppRecord& app, ModelContext& context, QWidget* parent = nullptr,
                 PreviewsController::Clock now = {});
    ~PreviewsView() override;

    PreviewsController& controller() { return *m_controller; }
    PreviewsHeader* header() const { return m_header; }
    // Opens the file chooser (window-modal) and imports what the user chooses in it.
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

private:
    QWidget* buildEmptyState();
    void showContent();
    void showEditorPane();
    void openExportSheet();
    void generateHeadlines();
    void openTranslateSheet();
    void confirmApplyLayout();
    void describe(PreviewSlot* slot);
    // Mirrors the jobs' phase and this app's last failure into the controller, which every view reads.
    void mirrorAI();
    void showExportError();

    PreviewsController* m_controller;
    PreviewsHeader* m_header = nullptr;
    QStackedWidget* m_content = nullptr;
    Banner* m_aiBanner = nullptr;
    DropZoneCard* m_dropCard = nullptr;
    QWidget* m_progressRow = nullptr;
    QLabel* m_progressText = nullptr;
    PanelGallery* m_gallery = nullptr;
    QStackedWidget* m_editorPane = nullptr;
    QWidget* m_editorPage = nullptr;
    const PreviewSlot* m_shownSlot = nullptr;
    QPointer<ExportSheet> m_exportSheet;
    PanelAIHolder* m_ai = nullptr;
    QPointer<TranslateSheet> m_translateSheet;
    QPointer<QMessageBox> m_applyLayoutConfirmation;
    QPointer<QMessageBox> m_exportAlert;
};
