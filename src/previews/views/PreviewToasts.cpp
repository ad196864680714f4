#include "previews/views/PreviewToasts.h"

#include "previews/PreviewExporter.h"
#include "previews/PreviewsController.h"
#include "ui/content/SheetPresenter.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/ElidedLabel.h"
#include "ui/widgets/FadingShadow.h"
#include "ui/widgets/FocusReturn.h"
#include "ui/widgets/PlainTextField.h"
#include "ui/widgets/SymbolLabel.h"
#include "ui/widgets/TintedPanel.h"
#include "ui/widgets/ToastButton.h"
#include "ui/widgets/Tween.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QEasingCurve>
#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>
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

QToolButton* toastButton(const QString& text, const QString& symbol, const char* name, QWidget* parent)
{
    auto* button = new ToastButton(text, symbol, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

} // namespace

PreviewToasts::PreviewToasts(PreviewsController& controller, QWidget& host)
    : QObject(&host)
    , m_controller(controller)
    , m_host(host)
{
    m_export.exportToast = true;
    build(m_import, "importToast");
    build(m_export, "exportToast");
    host.installEventFilter(this);
    connect(&m_controller, &PreviewsController::toastsChanged, this, &PreviewToasts::render);
    render();
}

PreviewToasts::~PreviewToasts() = default;

int PreviewToasts::bandHeight() const
{
    return kToastMargin + std::max(m_import.widget->sizeHint().height(), m_export.widget->sizeHint().height());
}

bool PreviewToasts::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_host && event->type() == QEvent::Resize)
        place();
    return QObject::eventFilter(watched, event);
}

void PreviewToasts::build(Toast& toast, const char* name)
{
    const bool exportToast = toast.exportToast;
    // The wash over the control background, not straight over the header: what lies under a toast never shows
    // through it, however it is drawn again (an inactive window's controls, a dialog's coming and going).
    auto* capsule = new TintedPanel({exportToast ? ColorRole::Blue : ColorRole::Green, exportToast ? 0.88 : 0.85,
                                     ColorRole::Secondary, 0.0, 15, 1, true},
                                    &m_host);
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
    connect(toast.details, &QToolButton::clicked, this, [this, exportToast] { openDetails(exportToast); });
    if (exportToast) {
        m_exportSymbol = icon;
        capsule->setMaximumWidth(800);
        m_openFolder = toastButton(tr("Open folder"), QStringLiteral("folder"), "openExportFolderButton", capsule);
        m_openFolder->setToolTip(tr("Reveal the export folder in the file manager so you can drag it into App "
                                          "Store Connect."));
        m_openFolder->setAccessibleName(tr("Open export folder in the file manager"));
        row->addWidget(m_openFolder);
        connect(m_openFolder, &QToolButton::clicked, this,
                [this] { previewexporter::reveal(m_controller.lastExportPaths()); });
        // The toast stays for seconds, a warning for long, over whatever lies under it: the user can put it away.
        m_close = toastButton(QString(), QStringLiteral("xmark.circle.fill"), "closeExportToastButton",
                                         capsule);
        m_close->setToolTip(tr("Close"));
        m_close->setAccessibleName(tr("Close the export message"));
        row->addWidget(m_close);
        connect(m_close, &QToolButton::clicked, &m_controller, &PreviewsController::closeExportToast);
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
    new FocusReturn(*capsule);
    toast.motion = new QVariantAnimation(capsule);
    toast.motion->setObjectName(QStringLiteral("%1Motion").arg(QLatin1String(name)));
    toast.motion->setStartValue(0.0);
    toast.motion->setEndValue(1.0);
    toast.motion->setDuration(Tween::kDurationMs);
    toast.motion->setEasingCurve(easeInOut());
    connect(toast.motion, &QVariantAnimation::valueChanged, this, [this, &toast](const QVariant& value) {
        toast.progress = value.toReal();
        slide(toast);
    });
    connect(toast.motion, &QVariantAnimation::finished, this, [this, &toast] {
        if (toast.motion->direction() == QAbstractAnimation::Backward)
            putAway(toast);
    });
    capsule->hide();
}

void PreviewToasts::render()
{
    const bool imported = m_controller.importToastShown();
    if (imported)
        m_import.widget->setAccessibleName(tr("%1 into the gallery.").arg(m_controller.importToastText()));
    const bool exported = m_controller.exportToastShown();
    if (exported) {
        // Files written without their screenshot make the export a warning, never a plain success.
        const bool warns = m_controller.exportToastWarns();
        TintedPanel::Look look = m_export.widget->look();
        look.fill = warns ? ColorRole::Orange : ColorRole::Blue;
        m_export.widget->setLook(look);
        m_exportSymbol->setSymbol(warns ? QStringLiteral("exclamationmark.triangle.fill")
                                             : QStringLiteral("checkmark.circle.fill"));
        // An export stopped before its first file has nothing to reveal.
        const bool wrote = !m_controller.lastExportPaths().isEmpty();
        m_openFolder->setVisible(wrote);
        const QString text = m_controller.exportToastText();
        // A warning's lines end in their own full stops.
        const QString reveal = warns ? tr("%1\nClick Open folder to reveal the export in the file manager.")
                                     : tr("%1. Click Open folder to reveal the export in the file manager.");
        m_export.widget->setAccessibleName(wrote ? reveal.arg(text) : text);
    }
    for (Toast& toast : m_toasts) {
        const bool shown = toast.exportToast ? exported : imported;
        const QString said = !shown                ? QString()
                             : toast.exportToast ? m_controller.exportToastText()
                                                 : m_controller.importToastText();
        // A new message, in a toast that comes or in one that shows already, is placed as the newer of the two.
        if (shown && (!toast.shown || said != toast.said)) {
            toast.arrival = ++m_arrivals;
            toast.centre.reset();
            toast.widget->raise();
        }
        toast.shown = shown;
        toast.said = said;
    }
    place();
}

void PreviewToasts::fit(Toast& toast, int room)
{
    const QString whole = toast.exportToast ? m_controller.exportToastText() : m_controller.importToastText();
    const QString brief =
        toast.exportToast ? m_controller.exportToastShortText() : m_controller.importToastShortText();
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

void PreviewToasts::place()
{
    const int room = std::max(1, m_host.width() - 2 * kToastMargin);
    // A toast on its way out keeps what it said and its size.
    for (Toast& toast : m_toasts) {
        if (toast.shown)
            fit(toast, room);
    }
    const auto leftOf = [this](const Toast& toast) {
        const int w = toast.widget->width();
        return std::clamp(m_host.width() / 2 + toast.centre.value_or(0) - w / 2, kToastMargin,
                          std::max(kToastMargin, m_host.width() - kToastMargin - w));
    };
    // A toast keeps its place while it shows, so a button on it stays under the pointer when the other one comes
    // or goes: one that comes while the other shows stands beside it, or, with no room there, in the middle over it.
    for (Toast& toast : m_toasts) {
        if (!toast.shown || toast.centre)
            continue;
        toast.centre = 0;
        const int w = toast.widget->width();
        for (const Toast& other : m_toasts) {
            if (&other == &toast || !other.shown || !other.centre)
                continue;
            const int otherLeft = leftOf(other);
            const int right = otherLeft + other.widget->width() + kToastSpacing;
            const int left = otherLeft - kToastSpacing - w;
            if (right + w <= m_host.width() - kToastMargin)
                toast.centre = right + w / 2 - m_host.width() / 2;
            else if (left >= kToastMargin)
                toast.centre = left + w / 2 - m_host.width() / 2;
        }
    }
    for (Toast& toast : m_toasts) {
        if (toast.centre)
            toast.widget->move(leftOf(toast), toast.widget->y());
    }
    // Two toasts that overlap (a narrower window, a longer text): the newer one covers the older, which comes
    // back if it outlasts it.
    const auto spans = [](const Toast& toast) {
        return std::pair(toast.widget->x(), toast.widget->x() + toast.widget->width());
    };
    const auto [firstLeft, firstRight] = spans(m_import);
    const auto [secondLeft, secondRight] = spans(m_export);
    const bool overlap = m_import.shown && m_export.shown && firstLeft < secondRight
                      && secondLeft < firstRight;
    m_import.covered = overlap && m_import.arrival < m_export.arrival;
    m_export.covered = overlap && m_export.arrival < m_import.arrival;
    for (Toast& toast : m_toasts) {
        steer(toast, toast.shown && !toast.covered);
        slide(toast);
    }
}

void PreviewToasts::steer(Toast& toast, bool in)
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
            putAway(toast);
        return;
    }
    toast.motion->setDirection(heading);
    toast.motion->start();
}

void PreviewToasts::putAway(Toast& toast)
{
    toast.widget->hide();
    // A covered toast that still shows comes back to its place; one that went is placed anew next time.
    if (!toast.shown)
        toast.centre.reset();
}

void PreviewToasts::slide(Toast& toast)
{
    // From just above the top edge, where the workspace clips it away, down to its place under that edge.
    const int above = -toast.widget->height();
    toast.widget->move(toast.widget->x(), qRound(above + (kToastMargin - above) * toast.progress));
    toast.shadow->setOpacity(toast.progress);
}

void PreviewToasts::openDetails(bool exportToast)
{
    auto* sheet = new QDialog(&m_host);
    sheet->setObjectName(QStringLiteral("toastDetailsSheet"));
    sheet->setWindowTitle(exportToast ? tr("Export details") : tr("Import details"));
    auto* column = new QVBoxLayout(sheet);
    auto* list = new PlainTextField(sheet);
    list->setObjectName(QStringLiteral("toastDetailsText"));
    list->setAccessibleName(sheet->windowTitle());
    list->setReadOnly(true);
    list->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    list->setPlainText(exportToast ? m_controller.exportToastDetails() : m_controller.importToastDetails());
    list->setMinimumSize(520, 240);
    column->addWidget(list);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, sheet);
    buttons->button(QDialogButtonBox::Close)->setObjectName(QStringLiteral("closeToastDetailsButton"));
    connect(buttons, &QDialogButtonBox::rejected, sheet, &QDialog::reject);
    column->addWidget(buttons);
    SheetPresenter::of(&m_host).present(sheet);
}
