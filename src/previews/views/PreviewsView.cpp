#include "previews/views/PreviewsView.h"

#include "ai/core/PreviewAIService.h"
#include "model/records/AppRecord.h"
#include "model/records/PreviewSlot.h"
#include "nav/Notifications.h"
#include "nav/OpenSettings.h"
#include "nav/holders/PanelAIHolder.h"
#include "previews/PanelCopies.h"
#include "previews/PanelTranslationRun.h"
#include "previews/PreviewExporter.h"
#include "previews/views/ApplyLayoutConfirmation.h"
#include "previews/views/DropZoneCard.h"
#include "previews/views/LivePreview.h"
#include "previews/views/PanelGallery.h"
#include "previews/views/PreviewToasts.h"
#include "previews/views/PreviewsHeader.h"
#include "previews/views/SlotEditor.h"
#include "previews/views/TranslateSheet.h"
#include "ui/content/DesktopChooser.h"
#include "ui/content/SheetPresenter.h"
#include "ui/widgets/Banner.h"
#include "ui/widgets/BusySpinner.h"
#include "ui/widgets/Divider.h"
#include "ui/widgets/EmptyStatePanel.h"
#include "ui/widgets/ScrollPage.h"
#include "ui/widgets/StyledLabel.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QSizePolicy>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// The live preview's column grows with a wide window up to this, so its hints stand in one row.
constexpr int kPreviewWidest = 520;

// The live preview beside the panel's form, or above it when the editor pane has no room for the two side by side
// (a narrow window gives the workspace its least width): each keeps its least width, so neither ever scrolls
// sideways nor runs out of the pane.
class EditorSplit : public QSplitter {
public:
    explicit EditorSplit(QWidget* parent) : QSplitter(Qt::Horizontal, parent) {}

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        arrange(event->size().width());
        QSplitter::resizeEvent(event);
    }

private:
    void arrange(int width)
    {
        int sideBySide = handleWidth() * (count() - 1);
        for (int i = 0; i < count(); ++i)
            sideBySide += widget(i)->minimumWidth();
        const Qt::Orientation wanted = width >= sideBySide ? Qt::Horizontal : Qt::Vertical;
        if (wanted == orientation())
            return;
        setOrientation(wanted);
        // Above the form the preview takes the pane's whole width; beside it, up to its widest.
        widget(0)->setMaximumWidth(wanted == Qt::Horizontal ? kPreviewWidest : QWIDGETSIZE_MAX);
    }
};

// Shows the page `index` of `stack`, which then asks the least height of that page alone: a stack asks the tallest
// least of all its pages, and the drop page of an empty workspace would hold the gallery and editor to its height.
void showPage(QStackedWidget& stack, int index)
{
    for (int i = 0; i < stack.count(); ++i) {
        QWidget* page = stack.widget(i);
        QSizePolicy policy = page->sizePolicy();
        policy.setVerticalPolicy(i == index ? QSizePolicy::Preferred : QSizePolicy::Ignored);
        page->setSizePolicy(policy);
    }
    stack.setCurrentIndex(index);
}

} // namespace

PreviewsView::PreviewsView(AppRecord& app, ModelContext& context, QWidget* parent, PreviewsController::Clock now)
    : QWidget(parent)
    , m_controller(new PreviewsController(app, context, std::move(now), this))
{
    setObjectName(QStringLiteral("previewsView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_header = new PreviewsHeader(*m_controller, this);
    column->addWidget(m_header);
    column->addWidget(horizontalDivider(this));

    m_content = new QStackedWidget(this);
    // The drop page scrolls where the window is too short for its texts and its card (a screen drawn at 200 %).
    auto* emptyPage = new QScrollArea(m_content);
    emptyPage->setObjectName(QStringLiteral("previewsEmptyPage"));
    emptyPage->setFrameShape(QFrame::NoFrame);
    emptyPage->setFocusPolicy(Qt::NoFocus);
    emptyPage->setWidget(buildEmptyState());
    scrollpage::setUp(*emptyPage);
    m_content->addWidget(emptyPage);
    auto* split = new QSplitter(Qt::Horizontal, m_content);
    split->setObjectName(QStringLiteral("previewsSplit"));
    split->setChildrenCollapsible(false);
    m_gallery = new PanelGallery(*m_controller, split);
    m_gallery->setMinimumWidth(160);
    m_gallery->setMaximumWidth(300);
    split->addWidget(m_gallery);
    m_editorPane = new QStackedWidget(split);
    // The gallery at its least and this pane fit in the workspace at its least; there the panel's preview stands
    // above its form (EditorSplit).
    m_editorPane->setMinimumWidth(520);
    auto* placeholder = new EmptyStatePanel(
        QStringLiteral("photo.on.rectangle.angled"), tr("No panel selected"),
        tr("Pick a panel from the gallery on the left, or drop screenshots into it to add new ones."), m_editorPane);
    placeholder->setObjectName(QStringLiteral("noPanelSelectedPlaceholder"));
    m_editorPane->addWidget(placeholder);
    split->addWidget(m_editorPane);
    split->setStretchFactor(1, 1);
    split->setSizes({240, 880});
    m_content->addWidget(split);
    column->addWidget(m_content, 1);

    // The toasts keep to the header's band, which is never lower than a toast, so that none lies over the gallery or
    // the editor, whose fields the user is working in.
    auto* toasts = new PreviewToasts(*m_controller, *this);
    m_header->setMinimumHeight(toasts->bandHeight());

    m_ai = new PanelAIHolder(this);
    m_ai->ensureJobs(context);
    connect(m_ai, &PanelAIHolder::changed, this, &PreviewsView::mirrorAI);
    connect(m_header, &PreviewsHeader::exportRequested, this, &PreviewsView::openExportSheet);
    connect(m_header, &PreviewsHeader::generateHeadlinesRequested, this, &PreviewsView::generateHeadlines);
    connect(m_header, &PreviewsHeader::translateRequested, this, &PreviewsView::openTranslateSheet);
    connect(m_header, &PreviewsHeader::applyLayoutRequested, this, &PreviewsView::confirmApplyLayout);
    connect(m_gallery, &PanelGallery::addRequested, this, &PreviewsView::chooseScreenshots);
    connect(m_gallery, &PanelGallery::filesDropped, this, [this](const QStringList& paths) { importFiles(paths); });
    connect(m_gallery, &PanelGallery::deleteRequested, this, &PreviewsView::confirmDelete);
    connect(m_controller, &PreviewsController::slotsChanged, this, &PreviewsView::showContent);
    connect(m_controller, &PreviewsController::localeChanged, this, &PreviewsView::showContent);
    connect(m_controller, &PreviewsController::selectionChanged, this, &PreviewsView::showEditorPane);
    connect(m_controller, &PreviewsController::keyChanged, this, &PreviewsView::showContent);
    connect(m_controller, &PreviewsController::aiChanged, this, &PreviewsView::showContent);
    connect(m_controller, &PreviewsController::exportChanged, this, &PreviewsView::showExportError);
    Notifications::center().observe(notify::credentialsDidUpdate, this,
                                    [this](const QVariant&) { m_controller->refreshOpenRouterKey(); });
    showContent();
}

PreviewsView::~PreviewsView() = default;

QWidget* PreviewsView::buildEmptyState()
{
    auto* area = new ScreenshotDropArea(this);
    area->setObjectName(QStringLiteral("previewsEmptyState"));
    area->setAccessibleName(tr("No preview screenshots yet. Drop screenshot files anywhere on this panel, or use the "
                               "Choose Screenshots button."));
    auto* column = new QVBoxLayout(area);
    column->setContentsMargins(40, 40, 40, 40);
    column->setSpacing(16);
    column->addStretch(1);

    m_aiBanner = new Banner({ColorRole::Purple, 0.06, ColorRole::Purple, 0.25, 8}, area);
    m_aiBanner->setObjectName(QStringLiteral("aiOptionalBanner"));
    m_aiBanner->setFixedWidth(560);
    m_aiBanner->setPadding(QMargins(10, 10, 10, 10), 8);
    m_aiBanner->setSymbolStyle(TextStyle::Body);
    m_aiBanner->setTextStyle(TextStyle::Caption, QFont::DemiBold);
    m_aiBanner->setTextRole(ColorRole::Primary);
    m_aiBanner->setMessage(QStringLiteral("sparkles"), tr("AI headlines & translation are optional"), ColorRole::Purple);
    QLabel* bannerBody = styledLabel(tr("Import screenshots, lay out a phone preview, and export App Store-ready PNGs "
                                        "without a key. Add an OpenRouter key to also auto-draft headlines and "
                                        "translate them to every locale."),
                                     TextStyle::Caption2, ColorRole::Secondary, m_aiBanner);
    bannerBody->setWordWrap(true);
    m_aiBanner->addDetail(bannerBody);
    auto* connectButton = new QPushButton(tr("Connect AI"), m_aiBanner);
    connectButton->setObjectName(QStringLiteral("bannerConnectAIButton"));
    m_aiBanner->addAction(connectButton);
    connect(connectButton, &QPushButton::clicked, this, [] { opensettings::openOn(SettingsTab::credentials); });
    column->addLayout(dropzone::centred(m_aiBanner));

    m_dropCard = new DropZoneCard(area);
    column->addLayout(dropzone::centred(m_dropCard));
    connect(m_dropCard->chooseButton(), &QPushButton::clicked, this, &PreviewsView::chooseScreenshots);

    m_progressRow = new QWidget(area);
    auto* progress = new QHBoxLayout(m_progressRow);
    progress->setContentsMargins(0, 0, 0, 0);
    progress->setSpacing(6);
    progress->addStretch(1);
    progress->addWidget(new BusySpinner(m_progressRow));
    m_progressText = styledLabel(QString(), TextStyle::Caption, ColorRole::Secondary, m_progressRow);
    progress->addWidget(m_progressText);
    progress->addStretch(1);
    column->addWidget(m_progressRow);
    column->addStretch(1);

    area->onHover = [this](bool hovering) { m_dropCard->render(hovering, m_controller->hasOpenRouterKey()); };
    area->onDrop = [this](QStringList paths) { importFiles(std::move(paths)); };
    return area;
}

void PreviewsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_controller->refreshOpenRouterKey();
}

void PreviewsView::showContent()
{
    const bool empty = m_controller->slotList().isEmpty();
    showPage(*m_content, empty ? 0 : 1);
    m_aiBanner->setVisible(!m_controller->hasOpenRouterKey());
    m_dropCard->render(m_dropCard->hovering(), m_controller->hasOpenRouterKey());
    const std::optional<QString>& task = m_controller->aiRunningTask();
    m_progressRow->setVisible(task.has_value());
    m_progressText->setText(task.value_or(QString()));
    showEditorPane();
}

void PreviewsView::showEditorPane()
{
    PreviewSlot* slot = m_controller->selectedSlot();
    if (slot == m_shownSlot && (slot || m_editorPane->currentIndex() == 0))
        return;
    m_shownSlot = slot;
    if (m_editorPage) {
        m_editorPane->removeWidget(m_editorPage);
        m_editorPage->deleteLater();
        m_editorPage = nullptr;
    }
    if (!slot) {
        m_editorPane->setCurrentIndex(0);
        return;
    }
    auto* split = new EditorSplit(m_editorPane);
    split->setObjectName(QStringLiteral("editorSplit"));
    split->setChildrenCollapsible(false);
    auto* previewScroll = new QScrollArea(split);
    previewScroll->setObjectName(QStringLiteral("previewScroll"));
    scrollpage::setUp(*previewScroll);
    previewScroll->setMaximumWidth(kPreviewWidest);
    // The two columns show no focus of their own; Tab walks their controls and each column follows the focus.
    previewScroll->setFocusPolicy(Qt::NoFocus);
    auto* previewBox = new QWidget(previewScroll);
    auto* previewColumn = new QVBoxLayout(previewBox);
    previewColumn->setContentsMargins(16, 16, 16, 16);
    previewColumn->addWidget(new LivePreview(*slot, *m_controller, previewBox));
    previewScroll->setWidget(previewBox);
    // The canvas keeps its width, so the column is never narrower than the canvas, its margins and the vertical
    // scroll bar a tall device needs: a narrower one would cut the canvas and scroll sideways.
    const int scrollBar = previewScroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, previewScroll);
    previewScroll->setMinimumWidth(std::max(360, previewBox->minimumSizeHint().width() + scrollBar
                                                     + 2 * previewScroll->frameWidth()));
    auto* editorScroll = new QScrollArea(split);
    editorScroll->setObjectName(QStringLiteral("editorScroll"));
    scrollpage::setUp(*editorScroll);
    editorScroll->setFocusPolicy(Qt::NoFocus);
    auto* editorBox = new QWidget(editorScroll);
    auto* editorColumn = new QVBoxLayout(editorBox);
    editorColumn->setContentsMargins(16, 16, 16, 16);
    auto* editor = new SlotEditor(*slot, *m_controller, editorBox);
    connect(editor, &SlotEditor::describeRequested, this, [this, slot] { describe(slot); });
    editorColumn->addWidget(editor);
    editorScroll->setWidget(editorBox);
    // Never narrower than its form: its fields and buttons stand whole, the column scrolling only down.
    editorScroll->setMinimumWidth(std::max(320, editorBox->minimumSizeHint().width() + scrollBar
                                                    + 2 * editorScroll->frameWidth()));
    split->addWidget(previewScroll);
    split->addWidget(editorScroll);
    // A wider window widens both panes, the preview's up to its maximum, so its hints stand in one row rather
    // than the form's fields and sliders taking every pixel.
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    split->setSizes({400, 420});
    m_editorPage = split;
    m_editorPane->addWidget(split);
    m_editorPane->setCurrentWidget(split);
    emit slotEditorShown(editor, slot);
}

void PreviewsView::chooseScreenshots()
{
    auto* chooser = new QFileDialog(this, tr("Choose screenshots"), QString(),
                                    tr("Images (*.png *.jpg *.jpeg *.heic *.PNG *.JPG *.JPEG *.HEIC);;All images "
                                       "(*.png *.jpg *.jpeg *.heic *.gif *.tif *.tiff *.bmp *.webp)"));
    chooser->setObjectName(QStringLiteral("screenshotsChooser"));
    chooser->setFileMode(QFileDialog::ExistingFiles);
    desktopchooser::open(chooser, this, [this, chooser] {
        const QStringList paths = chooser->selectedFiles();
        if (!paths.isEmpty())
            importFiles(paths);
    });
}

QCoro::Task<int> PreviewsView::importFiles(QStringList paths)
{
    return m_controller->importFiles(std::move(paths));
}

void PreviewsView::confirmDelete(PreviewSlot* slot)
{
    if (!slot)
        return;
    auto* box = new QMessageBox(QMessageBox::Warning, tr("Delete this preview panel?"),
                                tr("Delete this preview panel?"), QMessageBox::NoButton, this);
    box->setObjectName(QStringLiteral("deletePanelDialog"));
    box->setTextFormat(Qt::PlainText);
    box->setInformativeText(tr("Removes the source screenshot, headline, AI description, and any layout transforms. "
                               "This locale's other panels are unaffected."));
    QPushButton* remove = box->addButton(tr("Delete panel"), QMessageBox::DestructiveRole);
    remove->setObjectName(QStringLiteral("deletePanelButton"));
    QPushButton* cancel = box->addButton(tr("Cancel"), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelDeleteButton"));
    SheetPresenter::markDefault(cancel);
    box->setEscapeButton(cancel);
    connect(remove, &QPushButton::clicked, this, [this, slot] {
        // The panel may have gone meanwhile (another window, an undo of an import).
        if (!slot->isDeleted())
            m_controller->deleteSlot(slot);
    });
    SheetPresenter::of(this).present(box);
}

void PreviewsView::openExportSheet()
{
    if (m_exportSheet)
        return;
    auto* sheet = new ExportSheet(m_controller->slotList(), this);
    connect(sheet, &ExportSheet::exported, this,
            [this, sheet](const QStringList& paths, const QList<previewexporter::WithoutScreenshot>& without) {
                sheet->close();
                m_controller->exportFinished(paths, without);
            });
    connect(sheet, &ExportSheet::stopped, this,
            [this, sheet](const QStringList& paths, const QString& folder,
                          const QList<previewexporter::WithoutScreenshot>& without) {
                sheet->close();
                m_controller->exportStopped(paths, folder, without);
            });
    connect(sheet, &ExportSheet::failed, this, [this, sheet](const QString& text) {
        sheet->close();
        m_controller->setExportError(text);
    });
    m_exportSheet = sheet;
    SheetPresenter::of(this).present(sheet);
}

void PreviewsView::showExportError()
{
    const std::optional<QString>& error = m_controller->exportError();
    if (!error || m_exportAlert)
        return;
    auto* box = new QMessageBox(QMessageBox::Warning, tr("Export failed"), tr("Export failed"), QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("exportFailedAlert"));
    box->setTextFormat(Qt::PlainText);
    box->setInformativeText(*error);
    connect(box, &QMessageBox::finished, this, [this] { m_controller->setExportError(std::nullopt); });
    m_exportAlert = box;
    SheetPresenter::of(this).present(box);
}

void PreviewsView::mirrorAI()
{
    PanelAIJobs* jobs = m_ai->service();
    const QString appKey = m_controller->app().ascId();
    if (const auto* running = std::get_if<AIService::Running>(&jobs->phase())) {
        m_controller->setAiRunning(running->task);
    } else {
        // Between the calls of one caption job or translation run the AI is still busy with it.
        const auto run = PanelTranslationRuns::instance().current(appKey);
        const bool stillBusy = jobs->isWritingHeadlines(appKey) || (run && run->isRunning());
        m_controller->setAiRunning(stillBusy ? m_controller->aiRunningTask() : std::nullopt);
    }
    m_controller->setAiError(jobs->aiError(appKey));
}

void PreviewsView::generateHeadlines()
{
    if (!m_controller->generateHeadlinesCommand().enabled)
        return;
    // The gallery, locale, localization and model of this moment: a locale switch meanwhile changes none.
    m_ai->sharedService()->writeHeadlines(m_controller->slotList(), m_controller->locale(), &m_controller->app(),
                                          m_controller->currentLocalization(), m_controller->aiModel());
}

void PreviewsView::describe(PreviewSlot* slot)
{
    if (!slot || slot->isDeleted() || m_controller->aiBusy())
        return;
    m_ai->sharedService()->describe(slot->id(), &m_controller->app());
}

void PreviewsView::openTranslateSheet()
{
    if (m_translateSheet || !m_controller->translateCommand().enabled)
        return;
    auto* sheet = new TranslateSheet(&m_controller->app(), m_controller->locale(), m_controller->context(),
                                     m_ai->service()->service(), m_controller->aiModel(),
                                     PanelTranslationRuns::instance(), this);
    connect(sheet, &TranslateSheet::completed, this, [this](const QString& code) {
        if (!code.isEmpty())
            m_controller->setLocale(code);
    });
    // The run's targets finish between requests; the header and editor follow the phase through mirrorAI.
    connect(&PanelTranslationRuns::instance(), &PanelTranslationRuns::changed, this, &PreviewsView::mirrorAI,
            Qt::UniqueConnection);
    m_translateSheet = sheet;
    SheetPresenter::of(this).present(sheet);
}

void PreviewsView::confirmApplyLayout()
{
    if (m_applyLayoutConfirmation || !m_controller->applyLayoutCommand().enabled)
        return;
    auto* box = new ApplyLayoutConfirmation(m_controller->applyLayoutConfirmTitle(), this);
    connect(box, &ApplyLayoutConfirmation::applyConfirmed, this, [this] {
        panelcopies::applyLayoutToOtherLocales(m_controller->context(), m_controller->appSlots(),
                                               m_controller->locale());
    });
    m_applyLayoutConfirmation = box;
    SheetPresenter::of(this).present(box);
}
