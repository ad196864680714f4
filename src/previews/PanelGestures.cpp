/*
 * Turns running drag and pinch totals into a panel's offsets and scales. The first change of a
 * gesture stores the panel's current value as its base, and later changes recompute from that
 * base. The matching end call must follow, or the next gesture would start from the old base.
 */
#include "previews/PanelGestures.h"

#include "model/records/PreviewSlot.h"

#include <algorithm>

namespace {

// A fraction of the canvas's width or height, either way from 0.
constexpr double kOffsetLimit = 0.45;

} // namespace

PanelGestures::PanelGestures(bool interactive, std::function<void()> onChange)
    : m_interactive(interactive), m_onChange(std::move(onChange))
{
}

double PanelGestures::dragThreshold(Element element)
{
    return element == Element::device ? 2.0 : 6.0;
}

void PanelGestures::dragChanged(PreviewSlot& slot, Element element, QPointF translation, QSizeF canvas)
{
    if (!m_interactive || canvas.isEmpty())
        return;
    Bases& b = bases(element);
    const bool device = element == Element::device;
    if (!b.drag)
        b.drag = device ? QPointF(slot.phoneOffsetX(), slot.phoneOffsetY())
                        : QPointF(slot.headlineOffsetX(), slot.headlineOffsetY());
    // The translation is a running total, so it adds to the base, not the current offset: base 0.1
    // and 80 points on a width of 400 give 0.3, while 200 points give 0.6, held at 0.45.
    const double x = std::clamp(b.drag->x() + translation.x() / canvas.width(), -kOffsetLimit, kOffsetLimit);
    const double y = std::clamp(b.drag->y() + translation.y() / canvas.height(), -kOffsetLimit, kOffsetLimit);
    if (device) {
        slot.setPhoneOffsetX(x);
        slot.setPhoneOffsetY(y);
    } else {
        slot.setHeadlineOffsetX(x);
        slot.setHeadlineOffsetY(y);
    }
}

void PanelGestures::dragEnded(PreviewSlot& slot, Element element)
{
    Bases& b = bases(element);
    const bool hadBase = b.drag.has_value();
    b.drag.reset();
    finish(slot, hadBase);
}

void PanelGestures::pinchChanged(PreviewSlot& slot, Element element, double magnification)
{
    if (!m_interactive)
        return;
    Bases& b = bases(element);
    const bool device = element == Element::device;
    if (!b.scale)
        b.scale = device ? slot.phoneScale() : slot.headlineScale();
    // Base 1.2 magnified by 1.5 is 1.8, held at 1.5 for the device and 1.6 for the caption.
    const double scale = device ? std::clamp(*b.scale * magnification, 0.5, 1.5)
                                : std::clamp(*b.scale * magnification, 0.6, 1.6);
    if (device)
        slot.setPhoneScale(scale);
    else
        slot.setHeadlineScale(scale);
}

void PanelGestures::pinchEnded(PreviewSlot& slot, Element element)
{
    Bases& b = bases(element);
    const bool hadBase = b.scale.has_value();
    b.scale.reset();
    finish(slot, hadBase);
}

void PanelGestures::finish(PreviewSlot& slot, bool hadBase)
{
    // An end without a preceding change leaves updatedAt alone and reports nothing.
    if (!m_interactive || !hadBase)
        return;
    slot.setUpdatedAt(QDateTime::currentDateTimeUtc());
    if (m_onChange)
        m_onChange();
}
