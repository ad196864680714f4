#include "ui/widgets/FocusChain.h"

#include <QWidget>

namespace focuschain {

namespace {

bool isStop(const QWidget* widget)
{
    return (widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy();
}

} // namespace

QList<QWidget*> stopsIn(const QWidget* container)
{
    QList<QWidget*> stops;
    if (!container)
        return stops;
    for (QWidget* w = container->nextInFocusChain(); w != container; w = w->nextInFocusChain()) {
        if (container->isAncestorOf(w) && isStop(w))
            stops.append(w);
    }
    return stops;
}

void placeAfter(QWidget* previous, const QList<QWidget*>& stops)
{
    if (!previous)
        return;
    QWidget* anchor = nullptr;
    for (QWidget* inside : stopsIn(previous)) {
        if (!stops.contains(inside))
            anchor = inside;
    }
    if (!anchor && isStop(previous) && !stops.contains(previous))
        anchor = previous;
    // The stop before `previous` that is none of the ones placed (they may stand before it from an earlier call).
    for (QWidget* w = previous->previousInFocusChain(); !anchor && w != previous; w = w->previousInFocusChain()) {
        if (isStop(w) && !stops.contains(w) && !previous->isAncestorOf(w))
            anchor = w;
    }
    if (!anchor)
        return;
    // Qt leaves what is in place as it is. (The next stop after the anchor is no test of that: it may be the first
    // one of the list by way of the window's end, where a stop made later would come in between.)
    for (QWidget* stop : stops) {
        QWidget::setTabOrder(anchor, stop);
        anchor = stop;
    }
}

} // namespace focuschain
