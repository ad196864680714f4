#pragma once

#include <QPointF>
#include <QSizeF>

#include <functional>
#include <optional>

class PreviewSlot;

// The canvas's drag and pinch handling as a state machine the widget feeds: a drag or pinch writes offsets and
// scales straight into the panel while it moves; its end stamps updatedAt and reports one change. Drag and
// pinch keep separate bases, so moving and zooming together end separately.
class PanelGestures {
public:
    enum class Element { device, caption };

    PanelGestures(bool interactive, std::function<void()> onChange);

    // translation in canvas points since the gesture began; canvas is W × H in the same points.
    void dragChanged(PreviewSlot& slot, Element element, QPointF translation, QSizeF canvas);
    void dragEnded(PreviewSlot& slot, Element element);
    // magnification is 1 at the start of the pinch.
    void pinchChanged(PreviewSlot& slot, Element element, double magnification);
    void pinchEnded(PreviewSlot& slot, Element element);

    // Smallest move that starts a drag of the element, in points.
    static double dragThreshold(Element element);

private:
    struct Bases {
        std::optional<QPointF> drag;
        std::optional<double> scale;
    };
    Bases& bases(Element element) { return element == Element::device ? m_device : m_caption; }
    void finish(PreviewSlot& slot, bool hadBase);

    bool m_interactive;
    std::function<void()> m_onChange;
    Bases m_device;
    Bases m_caption;
};
