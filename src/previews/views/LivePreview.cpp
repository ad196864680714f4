/*
 * Builds the column that shows one panel live: a title row with a spinner and the running AI task,
 * the canvas, a wrapping row of gesture hints, the AI's description and an error line. The
 * constructor creates and wires the widgets, and render() fills them from the slot and the
 * controller. Device, AI and record changes lead to render(), which reads everything again instead
 * of tracking what changed. In the other direction, a finished canvas gesture goes to the
 * controller's gestureEnded.
 */
#include "previews/views/LivePreview.h"

#include "model/RecordWatch.h"
#include "model/records/PreviewSlot.h"
#include "previews/GalleryRowText.h"
#include "previews/PreviewsController.h"
#include "previews/views/PanelCanvas.h"
#include "ui/widgets/BusySpinner.h"
#include "ui/widgets/ElidedLabel.h"
#include "ui/widgets/ErrorLine.h"
#include "ui/widgets/FlowLayout.h"
#include "ui/widgets/StyledLabel.h"
#include "ui/widgets/SymbolLabel.h"
#include "ui/widgets/Tint.h"
#include "ui/widgets/WrapAnywhereLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace {

// A quiet capsule holding one gesture hint.
class HintChip : public QWidget {
public:
    HintChip(const QString& symbol, const QString& text, QWidget* parent) : QWidget(parent)
    {
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(8, 3, 8, 3);
        row->setSpacing(4);
        row->addWidget(new SymbolLabel(symbol, ColorRole::Secondary, TextStyle::Caption2, this));
        row->addWidget(styledLabel(text, TextStyle::Caption2, ColorRole::Secondary, this));
    }

protected:
    // The corner radius is half the height, so the ends are full semicircles at any font size: a
    // chip 20 high gets a radius of 10. The fill colour is looked up on every paint rather than
    // stored.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QColor fill = colors::color(ColorRole::Secondary);
        fill.setAlphaF(0.1f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    }
};

// A one-line caption that shortens with "…" rather than widening the column it stands in.
ElidedLabel* elidedCaption(TextStyle style, QWidget* parent)
{
    auto* label = new ElidedLabel(QString(), parent);
    label->setFont(textstyle::font(style));
    tint::text(label, ColorRole::Secondary);
    return label;
}

// Text from the model or a server, in caption size: selectable, and wrapped anywhere a line has no room.
WrapAnywhereLabel* outsideText(ColorRole role, QWidget* parent)
{
    auto* label = new WrapAnywhereLabel(parent);
    label->setFont(textstyle::font(TextStyle::Caption));
    tint::text(label, role);
    return label;
}

} // namespace

// The slot and the controller are kept by reference, so both objects have to outlive this widget.
LivePreview::LivePreview(PreviewSlot& slot, PreviewsController& controller, QWidget* parent)
    : QWidget(parent), m_slot(slot), m_controller(controller)
{
    setObjectName(QStringLiteral("livePreview"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto* titleRow = new QHBoxLayout;
    m_title = elidedCaption(TextStyle::Caption, this);
    m_title->setObjectName(QStringLiteral("livePreviewTitleLabel"));
    titleRow->addWidget(m_title, 1);
    m_spinner = new BusySpinner(this);
    titleRow->addWidget(m_spinner);
    m_task = elidedCaption(TextStyle::Caption2, this);
    m_task->setObjectName(QStringLiteral("aiTaskLabel"));
    titleRow->addWidget(m_task);
    column->addLayout(titleRow);

    auto* canvasRow = new QHBoxLayout;
    canvasRow->addStretch(1);
    // `true` makes the canvas interactive.
    m_canvas = new PanelCanvas(m_slot, true, this);
    m_canvas->setToolTip(
        tr("Drag to reposition. Pinch on the trackpad to resize. Use the sliders below for precise control."));
    canvasRow->addWidget(m_canvas);
    canvasRow->addStretch(1);
    column->addLayout(canvasRow);

    // The three hints together are wider than the canvas: they wrap into centred rows instead of widening the
    // column past the window.
    auto* chipBox = new QWidget(this);
    chipBox->setObjectName(QStringLiteral("hintChips"));
    auto* chips = new FlowLayout(8, chipBox);
    chips->setRowAlignment(Qt::AlignHCenter);
    chips->setContentsMargins(0, 2, 0, 0);
    chips->addWidget(new HintChip(QStringLiteral("hand.draw"), tr("Drag to reposition"), chipBox));
    chips->addWidget(new HintChip(QStringLiteral("arrow.up.left.and.down.right.magnifyingglass"),
                                  tr("Pinch on a touchpad to resize"), chipBox));
    chips->addWidget(new HintChip(QStringLiteral("slider.horizontal.3"), tr("Sliders below for precision"), chipBox));
    column->addWidget(chipBox);

    m_description = new QWidget(this);
    m_description->setObjectName(QStringLiteral("aiDescriptionBlock"));
    auto* descriptionColumn = new QVBoxLayout(m_description);
    descriptionColumn->setContentsMargins(0, 0, 0, 0);
    descriptionColumn->setSpacing(4);
    descriptionColumn->addWidget(
        styledLabel(tr("AI sees:"), TextStyle::Caption, ColorRole::Secondary, m_description, QFont::Bold));
    // The model's words and its failures come from outside: a run with no space in it wraps inside the column
    // instead of widening it past the window.
    m_descriptionText = outsideText(ColorRole::Secondary, m_description);
    m_descriptionText->setObjectName(QStringLiteral("aiDescriptionLabel"));
    descriptionColumn->addWidget(m_descriptionText);
    column->addWidget(m_description);

    m_error = new ErrorLine(this);
    m_error->setObjectName(QStringLiteral("aiErrorLabel"));
    column->addWidget(m_error);
    // The stretch takes the spare height, so the widgets stay together at the top of a tall
    // column.
    column->addStretch(1);

    // The gesture has already written its values into the slot by now; the controller only learns
    // that it is over.
    connect(m_canvas, &PanelCanvas::changed, &m_controller, &PreviewsController::gestureEnded);
    connect(&m_controller, &PreviewsController::previewDeviceChanged, this, &LivePreview::render);
    connect(&m_controller, &PreviewsController::aiChanged, this, &LivePreview::render);
    auto* watch = new RecordWatch(m_slot, FieldSet::all(), this);
    connect(watch, &RecordWatch::changed, this, [this] {
        // render() sets the canvas's size but does not repaint it, and an edit usually leaves the
        // size as it was, so the repaint is asked for here.
        m_canvas->update();
        render();
    });
    // No signal has come yet: without this first call the labels would stay empty and the canvas
    // would have no fixed size.
    render();
}

QSizeF LivePreview::canvasSize() const
{
    const QSize pixels = previewdevicepreset::pixelSize(m_controller.previewDevice());
    // kCanvasWidth is a double, so the division keeps its fraction: 1290 by 2796 pixels give 340 *
    // 2796 / 1290, about 736.9 points.
    return {kCanvasWidth, kCanvasWidth * pixels.height() / pixels.width()};
}

void LivePreview::render()
{
    // The controller's signals can still arrive once the record is deleted; the widgets then keep
    // what they last showed.
    if (m_slot.isDeleted())
        return;
    const PreviewDevicePreset device = m_controller.previewDevice();
    m_title->setText(tr("Live preview · %1").arg(previewdevicepreset::displayName(device)));
    const QSizeF size = canvasSize();
    // The height is rounded rather than cut, so 736.9 becomes 737 and the canvas stays as close as
    // whole points allow to the device's aspect.
    m_canvas->setFixedSize(int(size.width()), int(std::lround(size.height())));
    // An empty optional means that no task runs: spinner and caption are hidden, and the caption's
    // text is cleared too.
    const std::optional<QString>& task = m_controller.aiRunningTask();
    m_spinner->setVisible(task.has_value());
    m_task->setVisible(task.has_value());
    m_task->setText(task.value_or(QString()));
    // The caption may be elided beside the title, so the tooltip repeats the label's text.
    m_task->setToolTip(m_task->text());
    // The whole block is hidden, not just its text, so the heading never stands there without a
    // description below it.
    m_description->setVisible(GalleryRowText::hasText(m_slot.aiDescription()));
    m_descriptionText->setText(m_slot.aiDescription());
    const std::optional<QString>& error = m_controller.aiError();
    m_error->setVisible(error.has_value());
    m_error->setText(error.value_or(QString()));
}
