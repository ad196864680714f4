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
#include "previews/views/PreviewsHeader.h"
#include "previews/views/SlotEditor.h"
#include "previews/views/TranslateSheet.h"
#include "ui/theme/Symbols.h"
#include "ui/widgets/BusySpinner.h"
#include "ui/widgets/Divider.h"
#include "ui/widgets/ElidedLabel.h"
#include "ui/widgets/EmptyStatePanel.h"
#include "ui/widgets/FadingShadow.h"
#include "ui/widgets/PlainTextField.h"
#include "ui/widgets/StyledLabel.h"
#include "ui/widgets/SymbolLabel.h"
#include "ui/widgets/TintedPanel.h"
#include "ui/widgets/Tween.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QEasingCurve>
#include <QFileDialog>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <algorithm>
#include <utility>

namespace {

// A toast's distance from the workspace's top edge and sides, and between two toasts that show at once.
constexpr int kToastMargin = 12;
constexpr int kToastSpacing = 8;

// The common "ease-in-out" timing curve, cubic-bezier(0.42, 0, 0.58, 1): a gentle start and a gentle landing.
QEasingCurve easeInOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.42, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}

// A small button in white on a toast's tinted capsule, low enough for the toast to keep to the header's band. A
// button with a text sits on a capsule of its own, white at 0.22, so it reads as a button on the coloured toast.
class ToastButton : public QToolButton {
public:
    explicit ToastButton(QWidget* parent) : QToolButton(parent) {}

    QSize sizeHint() const override
    {
        const QSize hint = QToolButton::sizeHint();
        return text().isEmpty() ? hint : hint + QSize(2 * kCapsulePadding, 0);
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        if (!text().isEmpty()) {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(255, 255, 255, qRound(0.22 * 255)));
            const QRectF capsule = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
            painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
        }
        QToolButton::paintEvent(event);
    }

private:
    static constexpr int kCapsulePadding = 4;
};

QToolButton* toastButton(const QString& text, const QString& symbol, const char* name, QWidget* parent)
{
    auto* button = new ToastButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::StrongFocus);
    QFont font = textstyle::font(TextStyle::Caption);
    font.setWeight(QFont::DemiBold);
    button->setFont(font);
    QPalette light = button->palette();
    light.setColor(QPalette::ButtonText, Qt::white);
    button->setPalette(light);
    if (!symbol.isEmpty()) {
        button->setIcon(symbols::icon(symbol, QColor(Qt::white)));
        button->setToolButtonStyle(text.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    } else {
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
    const int side = QFontMetrics(font).height();
    button->setIconSize(QSize(side, side));
    return button;
}

QStringList chooseFilesWithDialog(QWidget* parent)
{
    return QFileDialog::getOpenFileNames(parent, PreviewsView::tr("Choose screenshots"), QString(),
                                         PreviewsView::tr("Images (*.png *.jpg *.jpeg *.heic *.PNG *.JPG *.JPEG "
                                                          "*.HEIC);;All images (*.png *.jpg *.jpeg *.heic *.gif "
                                                          "*.tif *.tiff *.bmp *.webp)"));
}

} // namespace

PreviewsView::PreviewsView(AppRecord& app, ModelContext& context, QWidget* parent, PreviewsController::Clock now)
    : QWidget(parent)
    , m_controller(new PreviewsController(app, context, std::move(now), this))
    , m_chooseFiles(&chooseFilesWithDialog)
{
    setObjectName(QStringLiteral("previewsView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_header = new PreviewsHeader(*m_controller, this);
    column->addWidget(m_header);
    column->addWidget(horizontalDivider(this));

    m_content = new QStackedWidget(this);
    m_content->addWidget(buildEmptyState());
    auto* split = new QSplitter(Qt::Horizontal, m_content);
    split->setObjectName(QStringLiteral("previewsSplit"));
    split->setChildrenCollapsible(false);
    m_gallery = new PanelGallery(*m_controller, split);
    m_gallery->setMinimumWidth(160);
    m_gallery->setMaximumWidth(300);
    split->addWidget(m_gallery);
    m_editorPane = new QStackedWidget(split);
    m_editorPane->setMinimumWidth(560);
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

    // The toasts float over the top of the workspace in no layout: one that shows or hides moves no control from
    // under the pointer. They keep to the header's band, which is never lower than a toast, so that none lies over
    // the gallery or the editor, whose fields the user is working in.
    m_exportToast.exportToast = true;
    buildToast(m_importToast, "importToast");
    buildToast(m_exportToast, "exportToast");
    const int tallest = std::max(m_importToast.widget->sizeHint().height(), m_exportToast.widget->sizeHint().height());
    m_header->setMinimumHeight(kToastMargin + tallest);
    m_content->installEventFilter(this);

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
    connect(m_controller, &PreviewsController::toastsChanged, this, &PreviewsView::showToasts);
    connect(m_controller, &PreviewsController::exportChanged, this, &PreviewsView::showExportError);
    Notifications::center().observe(notify::credentialsDidUpdate, this,
                                    [this](const QVariant&) { m_controller->refreshOpenRouterKey(); });
    showContent();
    showToasts();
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

    m_aiBanner = new TintedPanel({ColorRole::Purple, 0.06, ColorRole::Purple, 0.25, 8}, area);
    m_aiBanner->setObjectName(QStringLiteral("aiOptionalBanner"));
    m_aiBanner->setFixedWidth(560);
    auto* bannerRow = new QHBoxLayout(m_aiBanner);
    bannerRow->setContentsMargins(10, 10, 10, 10);
    bannerRow->setSpacing(8);
    bannerRow->addWidget(new SymbolLabel(QStringLiteral("sparkles"), ColorRole::Purple, TextStyle::Body, m_aiBanner),
                         0, Qt::AlignTop);
    auto* bannerText = new QVBoxLayout;
    bannerText->setSpacing(2);
    bannerText->addWidget(styledLabel(tr("AI headlines & translation are optional"), TextStyle::Caption,
                                      ColorRole::Primary, m_aiBanner, QFont::DemiBold));
    QLabel* bannerBody = styledLabel(tr("Import screenshots, lay out a phone preview, and export App Store-ready PNGs "
                                        "without a key. Add an OpenRouter key to also auto-draft headlines and "
                                        "translate them to every locale."),
                                     TextStyle::Caption2, ColorRole::Secondary, m_aiBanner);
    bannerBody->setWordWrap(true);
    bannerText->addWidget(bannerBody);
    bannerRow->addLayout(bannerText, 1);
    auto* connectButton = new QPushButton(tr("Connect AI"), m_aiBanner);
    connectButton->setObjectName(QStringLiteral("bannerConnectAIButton"));
    bannerRow->addWidget(connectButton, 0, Qt::AlignTop);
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

void PreviewsView::buildToast(FloatingToast& toast, const char* name)
{
    const bool exportToast = toast.exportToast;
    auto* capsule = new TintedPanel({exportToast ? ColorRole::Blue : ColorRole::Green, exportToast ? 0.88 : 0.85,
                                     ColorRole::Secondary, 0.0, 15},
                                    this);
    capsule->setObjectName(QLatin1String(name));
    auto* row = new QHBoxLayout(capsule);
    row->setContentsMargins(14, 8, 14, 8);
    row->setSpacing(exportToast ? 8 : 6);
    // White on the tinted capsule in either theme, the symbol as the text beside it.
    QPalette white = capsule->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    auto* icon = new SymbolLabel(QStringLiteral("checkmark.circle.fill"), ColorRole::Primary, TextStyle::Callout, capsule);
    icon->setPalette(white);
    row->addWidget(icon);
    // One line, shortened with "…" when the band is narrower: a line a file or panel name makes long never
    // pushes the buttons beside it off the capsule.
    auto* text = new ElidedLabel(QString(), capsule);
    text->setObjectName(QStringLiteral("%1Label").arg(QLatin1String(name)));
    QFont font = textstyle::font(TextStyle::Callout);
    font.setWeight(QFont::DemiBold);
    text->setFont(font);
    text->setPalette(white);
    row->addWidget(text, 1);
    toast.details = toastButton(tr("Details…"), {}, exportToast ? "exportDetailsButton" : "importDetailsButton",
                                capsule);
    toast.details->setToolTip(tr("Show everything this message says, to read and copy."));
    toast.details->hide();
    row->addWidget(toast.details);
    connect(toast.details, &QToolButton::clicked, this, [this, exportToast] { openToastDetails(exportToast); });
    if (exportToast) {
        m_exportToastSymbol = icon;
        capsule->setMaximumWidth(800);
        m_openExportFolder = toastButton(tr("Open folder"), QStringLiteral("folder"), "openExportFolderButton", capsule);
        m_openExportFolder->setToolTip(tr("Reveal the export folder in the file manager so you can drag it into App "
                                          "Store Connect."));
        m_openExportFolder->setAccessibleName(tr("Open export folder in the file manager"));
        row->addWidget(m_openExportFolder);
        connect(m_openExportFolder, &QToolButton::clicked, this,
                [this] { previewexporter::reveal(m_controller->lastExportPaths()); });
        // The toast stays for seconds, a warning for long, over whatever lies under it: the user can put it away.
        m_closeExportToast = toastButton(QString(), QStringLiteral("xmark.circle.fill"), "closeExportToastButton",
                                         capsule);
        m_closeExportToast->setToolTip(tr("Close"));
        m_closeExportToast->setAccessibleName(tr("Close the export message"));
        row->addWidget(m_closeExportToast);
        connect(m_closeExportToast, &QToolButton::clicked, m_controller, &PreviewsController::closeExportToast);
    }
    toast.widget = capsule;
    toast.text = text;
    // One effect both casts the shadow and fades the toast: a widget holds only one.
    toast.shadow = new FadingShadow(capsule);
    toast.shadow->setColor(QColor(0, 0, 0, qRound(0.18 * 255)));
    toast.shadow->setBlurRadius(6);
    toast.shadow->setOffset(0, 2);
    toast.shadow->setOpacity(0);
    capsule->setGraphicsEffect(toast.shadow);
    toast.motion = new QVariantAnimation(capsule);
    toast.motion->setObjectName(QStringLiteral("%1Motion").arg(QLatin1String(name)));
    toast.motion->setStartValue(0.0);
    toast.motion->setEndValue(1.0);
    toast.motion->setDuration(Tween::kDurationMs);
    toast.motion->setEasingCurve(easeInOut());
    connect(toast.motion, &QVariantAnimation::valueChanged, this, [this, &toast](const QVariant& value) {
        toast.progress = value.toReal();
        moveToast(toast);
    });
    connect(toast.motion, &QVariantAnimation::finished, this, [this, &toast] {
        if (toast.motion->direction() == QAbstractAnimation::Backward)
            hideToast(toast);
    });
    capsule->hide();
}

void PreviewsView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_controller->refreshOpenRouterKey();
}

bool PreviewsView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_content && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        placeToasts();
    return QWidget::eventFilter(watched, event);
}

void PreviewsView::showContent()
{
    const bool empty = m_controller->slotList().isEmpty();
    m_content->setCurrentIndex(empty ? 0 : 1);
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
    auto* split = new QSplitter(Qt::Horizontal, m_editorPane);
    split->setObjectName(QStringLiteral("editorSplit"));
    split->setChildrenCollapsible(false);
    auto* previewScroll = new QScrollArea(split);
    previewScroll->setObjectName(QStringLiteral("previewScroll"));
    previewScroll->setWidgetResizable(true);
    previewScroll->setMaximumWidth(520);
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
    editorScroll->setWidgetResizable(true);
    editorScroll->setMinimumWidth(320);
    editorScroll->setFocusPolicy(Qt::NoFocus);
    auto* editorBox = new QWidget(editorScroll);
    auto* editorColumn = new QVBoxLayout(editorBox);
    editorColumn->setContentsMargins(16, 16, 16, 16);
    auto* editor = new SlotEditor(*slot, *m_controller, editorBox);
    connect(editor, &SlotEditor::describeRequested, this, [this, slot] { describe(slot); });
    editorColumn->addWidget(editor);
    editorScroll->setWidget(editorBox);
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

void PreviewsView::showToasts()
{
    const bool imported = m_controller->importToastShown();
    if (imported)
        m_importToast.widget->setAccessibleName(tr("%1 into the gallery.").arg(m_controller->importToastText()));
    const bool exported = m_controller->exportToastShown();
    if (exported) {
        // Files written without their screenshot make the export a warning, never a plain success.
        const bool warns = m_controller->exportToastWarns();
        TintedPanel::Look look = m_exportToast.widget->look();
        look.fill = warns ? ColorRole::Orange : ColorRole::Blue;
        m_exportToast.widget->setLook(look);
        m_exportToastSymbol->setSymbol(warns ? QStringLiteral("exclamationmark.triangle.fill")
                                             : QStringLiteral("checkmark.circle.fill"));
        // An export stopped before its first file has nothing to reveal.
        const bool wrote = !m_controller->lastExportPaths().isEmpty();
        m_openExportFolder->setVisible(wrote);
        const QString text = m_controller->exportToastText();
        // A warning's lines end in their own full stops.
        const QString reveal = warns ? tr("%1\nClick Open folder to reveal the export in the file manager.")
                                     : tr("%1. Click Open folder to reveal the export in the file manager.");
        m_exportToast.widget->setAccessibleName(wrote ? reveal.arg(text) : text);
    }
    for (FloatingToast& toast : m_floatingToasts) {
        const bool shown = toast.exportToast ? exported : imported;
        const QString said = !shown                ? QString()
                             : toast.exportToast ? m_controller->exportToastText()
                                                 : m_controller->importToastText();
        // A new message, in a toast that comes or in one that shows already, is placed as the newer of the two.
        if (shown && (!toast.shown || said != toast.said)) {
            toast.arrival = ++m_arrivals;
            toast.centre.reset();
            toast.widget->raise();
        }
        toast.shown = shown;
        toast.said = said;
    }
    placeToasts();
}

void PreviewsView::fitToast(FloatingToast& toast, int room)
{
    const QString whole = toast.exportToast ? m_controller->exportToastText() : m_controller->importToastText();
    const QString brief =
        toast.exportToast ? m_controller->exportToastShortText() : m_controller->importToastShortText();
    const bool oneLine = !whole.contains(u'\n');
    toast.text->setText(oneLine ? whole : brief);
    toast.text->setToolTip(oneLine ? QString() : whole);
    toast.details->setVisible(!oneLine);
    const int widest = std::min(room, toast.widget->maximumWidth());
    QSize size = toast.widget->sizeHint();
    if (size.width() > widest && toast.details->isHidden()) {
        // Shortened to fit the band: the whole text is a click away.
        toast.details->show();
        toast.text->setToolTip(whole);
        size = toast.widget->sizeHint();
    }
    toast.widget->resize(std::min(size.width(), widest), size.height());
}

void PreviewsView::placeToasts()
{
    const int room = std::max(1, width() - 2 * kToastMargin);
    // A toast on its way out keeps what it said and its size.
    for (FloatingToast& toast : m_floatingToasts) {
        if (toast.shown)
            fitToast(toast, room);
    }
    const auto leftOf = [this](const FloatingToast& toast) {
        const int w = toast.widget->width();
        return std::clamp(width() / 2 + toast.centre.value_or(0) - w / 2, kToastMargin,
                          std::max(kToastMargin, width() - kToastMargin - w));
    };
    // A toast keeps its place while it shows, so a button on it stays under the pointer when the other one comes
    // or goes: one that comes while the other shows stands beside it, or, with no room there, in the middle over it.
    for (FloatingToast& toast : m_floatingToasts) {
        if (!toast.shown || toast.centre)
            continue;
        toast.centre = 0;
        const int w = toast.widget->width();
        for (const FloatingToast& other : m_floatingToasts) {
            if (&other == &toast || !other.shown || !other.centre)
                continue;
            const int otherLeft = leftOf(other);
            const int right = otherLeft + other.widget->width() + kToastSpacing;
            const int left = otherLeft - kToastSpacing - w;
            if (right + w <= width() - kToastMargin)
                toast.centre = right + w / 2 - width() / 2;
            else if (left >= kToastMargin)
                toast.centre = left + w / 2 - width() / 2;
        }
    }
    for (FloatingToast& toast : m_floatingToasts) {
        if (toast.centre)
            toast.widget->move(leftOf(toast), toast.widget->y());
    }
    // Two toasts that overlap (a narrower window, a longer text): the newer one covers the older, which comes
    // back if it outlasts it.
    const auto spans = [](const FloatingToast& toast) {
        return std::pair(toast.widget->x(), toast.widget->x() + toast.widget->width());
    };
    const auto [firstLeft, firstRight] = spans(m_importToast);
    const auto [secondLeft, secondRight] = spans(m_exportToast);
    const bool overlap = m_importToast.shown && m_exportToast.shown && firstLeft < secondRight
                      && secondLeft < firstRight;
    m_importToast.covered = overlap && m_importToast.arrival < m_exportToast.arrival;
    m_exportToast.covered = overlap && m_exportToast.arrival < m_importToast.arrival;
    for (FloatingToast& toast : m_floatingToasts) {
        steerToast(toast, toast.shown && !toast.covered);
        moveToast(toast);
    }
}

void PreviewsView::steerToast(FloatingToast& toast, bool in)
{
    const auto heading = in ? QAbstractAnimation::Forward : QAbstractAnimation::Backward;
    if (toast.motion->state() == QAbstractAnimation::Running) {
        toast.motion->setDirection(heading);
        return;
    }
    if (in != toast.widget->isHidden())
        return;  // in its place, or out of sight
    if (in) {
        toast.progress = 0;
        toast.widget->show();
        toast.widget->raise();
    }
    if (Tween::motionIsReduced()) {
        toast.progress = in ? 1 : 0;
        if (!in)
            hideToast(toast);
        return;
    }
    toast.motion->setDirection(heading);
    toast.motion->start();
}

void PreviewsView::hideToast(FloatingToast& toast)
{
    toast.widget->hide();
    // A covered toast that still shows comes back to its place; one that went is placed anew next time.
    if (!toast.shown)
        toast.centre.reset();
}

void PreviewsView::moveToast(FloatingToast& toast)
{
    // From just above the top edge, where the workspace clips it away, down to its place under that edge.
    const int above = -toast.widget->height();
    toast.widget->move(toast.widget->x(), qRound(above + (kToastMargin - above) * toast.progress));
    toast.shadow->setOpacity(toast.progress);
}

void PreviewsView::openToastDetails(bool exportToast)
{
    auto* sheet = new QDialog(this);
    sheet->setObjectName(QStringLiteral("toastDetailsSheet"));
    sheet->setWindowTitle(exportToast ? tr("Export details") : tr("Import details"));
    sheet->setWindowModality(Qt::WindowModal);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    auto* column = new QVBoxLayout(sheet);
    auto* list = new PlainTextField(sheet);
    list->setObjectName(QStringLiteral("toastDetailsText"));
    list->setReadOnly(true);
    list->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    list->setPlainText(exportToast ? m_controller->exportToastDetails() : m_controller->importToastDetails());
    list->setMinimumSize(520, 240);
    column->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, sheet);
    buttons->button(QDialogButtonBox::Close)->setObjectName(QStringLiteral("closeToastDetailsButton"));
    connect(buttons, &QDialogButtonBox::rejected, sheet, &QDialog::reject);
    column->addWidget(buttons);
    sheet->open();
}

void PreviewsView::chooseScreenshots()
{
    const QStringList paths = m_chooseFiles ? m_chooseFiles(this) : QStringList();
    if (!paths.isEmpty())
        importFiles(paths);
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
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setTextFormat(Qt::PlainText);
    box->setInformativeText(tr("Removes the source screenshot, headline, AI description, and any layout transforms. "
                               "This locale's other panels are unaffected."));
    QPushButton* remove = box->addButton(tr("Delete panel"), QMessageBox::DestructiveRole);
    remove->setObjectName(QStringLiteral("deletePanelButton"));
    QPushButton* cancel = box->addButton(tr("Cancel"), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelDeleteButton"));
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    connect(remove, &QPushButton::clicked, this, [this, slot] {
        // The panel may have gone meanwhile (another window, an undo of an import).
        if (!slot->isDeleted())
            m_controller->deleteSlot(slot);
    });
    box->open();
}

void PreviewsView::openExportSheet()
{
    if (m_exportSheet)
        return;
    auto* sheet = new ExportSheet(m_controller->slotList(), this);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    if (m_chooseFolder)
        sheet->setFolderChooser(m_chooseFolder);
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
    sheet->open();
}

void PreviewsView::showExportError()
{
    const std::optional<QString>& error = m_controller->exportError();
    if (!error || m_exportAlert)
        return;
    auto* box = new QMessageBox(QMessageBox::Warning, tr("Export failed"), tr("Export failed"), QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("exportFailedAlert"));
    box->setWindowModality(Qt::WindowModal);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setTextFormat(Qt::PlainText);
    box->setInformativeText(*error);
    connect(box, &QMessageBox::finished, this, [this] { m_controller->setExportError(std::nullopt); });
    m_exportAlert = box;
    box->open();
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
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    connect(sheet, &TranslateSheet::completed, this, [this](const QString& code) {
        if (!code.isEmpty())
            m_controller->setLocale(code);
    });
    // The run's targets finish between requests; the header and editor follow the phase through mirrorAI.
    connect(&PanelTranslationRuns::instance(), &PanelTranslationRuns::changed, this, &PreviewsView::mirrorAI,
            Qt::UniqueConnection);
    m_translateSheet = sheet;
    sheet->open();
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
    box->open();
}
