/*
 * Turns a group box into a drop target for files, with an outline that fades in while a drag is
 * over it. The drag handlers switch `m_targeted`, the animation moves `m_outlineOpacity` towards 1
 * or 0, and each step asks for a repaint that draws the outline at that opacity. What the dropped
 * files are is not checked here; listeners to `filesDropped` get the whole list.
 */
#include "settings/views/KeyFileDropBox.h"

#include "ui/theme/ColorRole.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace {

// Data may announce the URL format and still yield an empty list, so both are checked; null counts
// as no files.
bool carriesFiles(const QMimeData* data)
{
    return data && data->hasUrls() && !data->urls().isEmpty();
}

} // namespace

KeyFileDropBox::KeyFileDropBox(const QString& title, QWidget* parent)
    : QGroupBox(title, parent)
    , m_fade(new QVariantAnimation(this))
{
    setAcceptDrops(true);
    m_fade->setDuration(120);
    m_fade->setEasingCurve(QEasingCurve::InOutQuad);
    connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_outlineOpacity = value.toReal();
        update();
    });
}

void KeyFileDropBox::dragEnterEvent(QDragEnterEvent* event)
{
    if (!carriesFiles(event->mimeData())) {
        event->ignore();
        return;
    }
    // Accepting the enter event is what makes Qt go on to deliver the drop to this box.
    event->acceptProposedAction();
    setTargeted(true);
}

void KeyFileDropBox::dragLeaveEvent(QDragLeaveEvent* event)
{
    setTargeted(false);
    QGroupBox::dragLeaveEvent(event);
}

void KeyFileDropBox::dropEvent(QDropEvent* event)
{
    // A drop ends the drag without a leave event, so the outline is taken back here, whether or
    // not the drop is then accepted.
    setTargeted(false);
    if (!carriesFiles(event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    emit filesDropped(event->mimeData()->urls());
}

void KeyFileDropBox::setTargeted(bool targeted)
{
    if (m_targeted == targeted)
        return;
    m_targeted = targeted;
    m_fade->stop();
    // Starts from the opacity now on screen, so a drag that leaves at 0.5 fades from 0.5 to 0
    // instead of jumping to 1 first.
    m_fade->setStartValue(m_outlineOpacity);
    m_fade->setEndValue(targeted ? 1.0 : 0.0);
    m_fade->start();
}

void KeyFileDropBox::paintEvent(QPaintEvent* event)
{
    // The group box paints first so that the outline lies over its frame.
    QGroupBox::paintEvent(event);
    if (m_outlineOpacity <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor accent = colors::color(ColorRole::Accent, palette());
    accent.setAlphaF(m_outlineOpacity);
    QPen pen(accent, 2);
    pen.setDashPattern({3, 2});  // in line widths: 6 on, 4 off
    painter.setPen(pen);
    // Two points in from the box, the line drawn inside that edge.
    QPainterPath outline;
    // The pen is 2 wide and centred on the path, so an inset of 3 covers the band from 2 to 4
    // inside the edge.
    outline.addRoundedRect(QRectF(rect()).adjusted(3, 3, -3, -3), 6, 6);
    painter.drawPath(outline);
}
