/*
 * Draws the panel and turns mouse drags and touchpad pinches into edits of the slot through
 * m_gestures. Each paint reads the slot again, so a gesture only has to change it and call
 * update(). The element under the pointer is picked when a drag or pinch begins and then kept, so
 * moving off it does not switch targets. A screenshot that still needs decoding goes to a worker,
 * whose end triggers another paint.
 */
#include "previews/views/PanelCanvas.h"

#include "model/records/PreviewSlot.h"
#include "previews/PanelImages.h"
#include "previews/PanelPainter.h"

#include <QFutureWatcher>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

// `changed` is emitted only from the callback given to m_gestures; the event handlers below never
// emit it themselves.
PanelCanvas::PanelCanvas(PreviewSlot& slot, bool interactive, QWidget* parent)
    : QWidget(parent), m_slot(slot), m_gestures(interactive, [this] { emit changed(); })
{
    setObjectName(QStringLiteral("panelCanvas"));
    setAttribute(Qt::WA_AcceptTouchEvents, interactive);
    panelpainter::prepare();
}

QSize PanelCanvas::sizeHint() const
{
    // 340 * 2796 / 1290 is about 736.9, so the preferred size is 340 by 737.
    return {340, qRound(340 * 2796.0 / 1290.0)};
}

void PanelCanvas::paintEvent(QPaintEvent*)
{
    // Painted at device pixels: every length is a fraction of the size, so only sharpness depends on it.
    const qreal ratio = devicePixelRatioF();
    const PanelValues values = PanelValues::read(m_slot);
    if (values.needsDecode())
        decodeLater(values.screenshotBytes);
    // Why the screenshot is not drawn is painted on the screen; assistive tools read it here.
    if (accessibleDescription() != values.screenNote)
        setAccessibleDescription(values.screenNote);
    // At a ratio of 2, a widget of 340 by 737 is rendered as 680 by 1474 pixels; setting the ratio
    // on the image then makes it cover the widget's logical size.
    QImage image = panelpainter::render(values, (QSizeF(size()) * ratio).toSize());
    image.setDevicePixelRatio(ratio);
    QPainter painter(this);
    painter.drawImage(QPointF(), image);
}

void PanelCanvas::decodeLater(const QByteArray& bytes)
{
    // Comparing addresses is enough and avoids reading whole screenshots: m_decoding shares the
    // buffer and keeps it alive, so its address cannot pass to other bytes meanwhile.
    if (!m_decoding.isNull() && m_decoding.constData() == bytes.constData())
        return;
    m_decoding = bytes;
    auto* watcher = new QFutureWatcher<void>(this);
    connect(watcher, &QFutureWatcher<void>::finished, this, [this, watcher] {
        watcher->deleteLater();
        m_decoding = QByteArray();
        update();
    });
    // The worker holds its own reference to the bytes, so they stay valid even if the slot gets
    // another screenshot.
    watcher->setFuture(QtConcurrent::run([bytes] { panelimages::decoded(bytes); }));
}

std::optional<PanelGestures::Element> PanelCanvas::elementAt(QPointF point) const
{
    // Laid out at the logical size, because mouse and gesture positions come in logical points,
    // not device pixels.
    const PanelGeometry g = panellayout::layout(PanelValues::read(m_slot), QSizeF(size()));
    const bool onCaption = g.captionRect().contains(point);
    const bool onDevice = g.deviceRect().contains(point);
    if (onCaption && (g.captionInFront || !onDevice))
        return PanelGestures::Element::caption;
    if (onDevice)
        return PanelGestures::Element::device;
    return std::nullopt;
}

void PanelCanvas::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_dragElement = elementAt(event->position());
    m_pressPos = event->position();
    m_dragging = false;
}

void PanelCanvas::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragElement)
        return QWidget::mouseMoveEvent(event);
    // Measured from the press, not from the previous move. Once a drag has begun, coming back
    // inside the threshold still moves the element.
    const QPointF translation = event->position() - m_pressPos;
    // A small wobble of a click is not a drag; the caption asks for a longer move than the device.
    if (!m_dragging && std::hypot(translation.x(), translation.y()) < PanelGestures::dragThreshold(*m_dragElement))
        return;
    m_dragging = true;
    m_gestures.dragChanged(m_slot, *m_dragElement, translation, QSizeF(size()));
    update();
}

void PanelCanvas::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_dragElement)
        return QWidget::mouseReleaseEvent(event);
    const PanelGestures::Element element = *m_dragElement;
    m_dragElement.reset();
    // A click that never passed the threshold ends nothing, so it leaves the panel alone.
    if (m_dragging)
        m_gestures.dragEnded(m_slot, element);
    m_dragging = false;
}

bool PanelCanvas::event(QEvent* event)
{
    if (event->type() != QEvent::NativeGesture)
        return QWidget::event(event);
    auto* gesture = static_cast<QNativeGestureEvent*>(event);
    switch (gesture->gestureType()) {
    case Qt::BeginNativeGesture:
        m_pinchElement = elementAt(gesture->position());
        m_magnification = 1.0;
        break;
    case Qt::ZoomNativeGesture:
        // Each event carries the change since the last one; the pinch's magnification is their product.
        if (!m_pinchElement)
            m_pinchElement = elementAt(gesture->position());
        if (m_pinchElement) {
            // Two events of 0.1 each give 1.1 * 1.1 = 1.21, not 1.2.
            m_magnification *= 1.0 + gesture->value();
            m_gestures.pinchChanged(m_slot, *m_pinchElement, m_magnification);
            update();
        }
        break;
    case Qt::EndNativeGesture:
        if (m_pinchElement)
            m_gestures.pinchEnded(m_slot, *m_pinchElement);
        m_pinchElement.reset();
        m_magnification = 1.0;
        break;
    default:
        return QWidget::event(event);
    }
    event->accept();
    return true;
}
