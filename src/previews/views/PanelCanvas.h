#pragma once

#include "previews/PanelGestures.h"

#include <QPointF>
#include <QSizeF>
#include <QWidget>

#include <optional>

class PreviewSlot;

// The panel drawn by the shared painter at the widget's size (a screenshot not yet decoded is decoded on a
// worker, with the placeholder screen shown until it is ready), with the device and the caption dragged by the
// mouse and pinched on a touchpad when interactive. Gestures write straight into the panel; `changed` fires
// once at the end of each gesture that changed it (the host saves then). The host calls update() when the panel
// changes elsewhere.
class PanelCanvas : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(PanelCanvas)
public:
    PanelCanvas(PreviewSlot& slot, bool interactive, QWidget* parent = nullptr);

    QSize sizeHint() const override;

signals:
    void changed();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    // Decodes the screenshot on a worker and repaints when it is ready; the placeholder is drawn meanwhile.
    void decodeLater(const QByteArray& bytes);
    // The element under a point, front-most first; none over the bare background.
    std::optional<PanelGestures::Element> elementAt(QPointF point) const;

    PreviewSlot& m_slot;
    PanelGestures m_gestures;
    std::optional<PanelGestures::Element> m_dragElement;
    QPointF m_pressPos;
    bool m_dragging = false;
    std::optional<PanelGestures::Element> m_pinchElement;
    double m_magnification = 1.0;
    QByteArray m_decoding;   // the bytes a worker is decoding, so a repaint does not start another
};
