/*
 * Draws the dashed invitation card and handles file drags for the area around it. The area filters
 * each drag down to local file paths and reports hovering and drops through two callbacks; it does
 * not know the card. Its owner is expected to pass the hover state on to the card's render(),
 * which changes the texts and icon and schedules a repaint. Both callbacks must be set before a
 * drag arrives, because calling an empty std::function throws.
 */
#include "previews/views/DropZoneCard.h"

#include "ui/theme/ColorRole.h"
#include "ui/theme/Symbols.h"
#include "ui/widgets/StyledLabel.h"
#include "ui/widgets/SymbolLabel.h"

#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Keeps the local files among the dragged URLs, in their order, and skips the rest: a web link
// dragged with two files gives two paths. No check of file type or existence is made here. An
// empty list means there is nothing to take, which the drag handlers use as their test.
QStringList localFiles(const QMimeData* mime)
{
    QStringList paths;
    if (!mime || !mime->hasUrls())
        return paths;
    for (const QUrl& url : mime->urls()) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    return paths;
}

} // namespace

namespace dropzone {

// Equal stretches on both sides share the spare width. The row has no parent yet, so the caller
// must add it to a layout, which then takes ownership.
QHBoxLayout* centred(QWidget* widget)
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(widget);
    row->addStretch(1);
    return row;
}

} // namespace dropzone

DropZoneCard::DropZoneCard(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("dropZoneCard"));
    // A fixed width lets the wrapped description find its height.
    setFixedWidth(560);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(36, 36, 36, 36);
    column->setSpacing(14);
    m_icon = new SymbolLabel(QStringLiteral("photo.on.rectangle.angled"), ColorRole::Secondary,
                             TextStyle::LargeTitle, this);
    m_icon->setFixedSize(56, 56);
    column->addWidget(m_icon, 0, Qt::AlignHCenter);
    m_title = styledLabel(QString(), TextStyle::Title3, ColorRole::Primary, this, QFont::Bold);
    m_title->setObjectName(QStringLiteral("dropZoneTitleLabel"));
    column->addWidget(m_title, 0, Qt::AlignHCenter);
    m_description = styledLabel(QString(), TextStyle::Callout, ColorRole::Secondary, this);
    m_description->setObjectName(QStringLiteral("dropZoneDescriptionLabel"));
    m_description->setWordWrap(true);
    m_description->setAlignment(Qt::AlignHCenter);
    // Fits inside the card: 560 less two margins of 36 leaves 488.
    m_description->setFixedWidth(460);
    column->addLayout(dropzone::centred(m_description));
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    row->addStretch(1);
    m_choose = new QPushButton(symbols::icon(QStringLiteral("folder")), tr("Choose screenshots…"), this);
    m_choose->setObjectName(QStringLiteral("chooseScreenshotsButton"));
    m_choose->setDefault(true);
    row->addWidget(m_choose);
    row->addWidget(
        styledLabel(tr("or drop them anywhere on this panel"), TextStyle::Caption, ColorRole::Secondary, this));
    row->addStretch(1);
    column->addLayout(row);
    // The labels were created empty, so this first call gives them their text.
    render(false, false);
}

// Sets everything that depends on the two flags, so it can be called again with any combination.
// Hovering changes the icon, its colour and the title; the key changes only the description.
void DropZoneCard::render(bool hovering, bool hasKey)
{
    m_hovering = hovering;
    m_icon->setSymbol(hovering ? QStringLiteral("arrow.down.doc.fill") : QStringLiteral("photo.on.rectangle.angled"));
    m_icon->setRole(hovering ? ColorRole::Accent : ColorRole::Secondary);
    m_title->setText(hovering ? tr("Drop to import") : tr("Drop screenshots here"));
    m_description->setText(
        hasKey ? tr("Drag raw screenshots from your simulator (or anywhere in your file manager). Quorvix lays out a "
                    "phone preview, lets AI draft headlines, and exports App Store–ready PNGs at every device size.")
               : tr("Drag raw screenshots from your simulator (or anywhere in your file manager). Quorvix lays out a "
                    "phone preview and exports App Store–ready PNGs at every device size."));
    // The child labels repaint themselves, but the fill and border are drawn in paintEvent() from
    // m_hovering and need their own request.
    update();
}

void DropZoneCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal width = m_hovering ? 2.5 : 1.5;
    // A pen is centred on its path, so the shape is pulled in by half the pen's width to keep the
    // border inside the widget: 0.75 at rest, 1.25 while hovering.
    const QRectF shape = QRectF(rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2);
    QColor fill = colors::color(ColorRole::Accent);
    fill.setAlphaF(m_hovering ? 0.1f : 0.04f);
    // Fill and border are drawn in two passes, so the border's dashes get their own opacity over
    // the faint fill.
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(shape, 16, 16);
    QColor edge = colors::color(ColorRole::Accent);
    edge.setAlphaF(m_hovering ? 0.9f : 0.35f);
    QPen pen(edge, width);
    // Qt counts dash lengths in pen widths. Dividing by the width keeps the pattern at 8 and 6
    // units when the pen grows: 8 / 2.5 is 3.2 widths, and 3.2 × 2.5 is 8 again.
    pen.setDashPattern({8 / width, 6 / width});
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(shape, 16, 16);
}

ScreenshotDropArea::ScreenshotDropArea(QWidget* parent)
    : QWidget(parent)
{
    setAcceptDrops(true);
}

void ScreenshotDropArea::dragEnterEvent(QDragEnterEvent* event)
{
    // A drag without a local file is refused before the hover callback runs, so the card does not
    // light up for it.
    if (localFiles(event->mimeData()).isEmpty())
        return event->ignore();
    event->acceptProposedAction();
    onHover(true);
}

void ScreenshotDropArea::dragMoveEvent(QDragMoveEvent* event)
{
    if (!localFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void ScreenshotDropArea::dragLeaveEvent(QDragLeaveEvent*)
{
    onHover(false);
}

void ScreenshotDropArea::dropEvent(QDropEvent* event)
{
    // Qt sends no leave event after a drop, so the hover state is ended here, before the paths are
    // checked, and is cleared even when the drop is refused.
    onHover(false);
    const QStringList paths = localFiles(event->mimeData());
    if (paths.isEmpty())
        return event->ignore();
    event->acceptProposedAction();
    onDrop(paths);
}
