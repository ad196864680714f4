#include "platform/system/WindowFit.h"

#include <algorithm>

namespace windowfit {

WindowPlacement fit(const QRect& available, const QMargins& frame, const WindowPlacement& wanted)
{
    if (!available.isValid())
        return wanted;
    const QSize room = available.marginsRemoved(frame).size().expandedTo(QSize(1, 1));
    WindowPlacement placed{wanted.size.boundedTo(room), wanted.position};
    if (placed.position) {
        // The frame's top-left corner, kept between the available area's top-left and the farthest point that
        // still leaves room for the whole frame.
        const QSize outer = placed.size.grownBy(frame);
        const QPoint corner = *placed.position - QPoint(frame.left(), frame.top());
        const auto within = [](int at, int first, int last) { return std::max(first, std::min(at, last)); };
        const QPoint clamped(within(corner.x(), available.left(), available.left() + available.width() - outer.width()),
                             within(corner.y(), available.top(), available.top() + available.height() - outer.height()));
        placed.position = clamped + QPoint(frame.left(), frame.top());
    }
    return placed;
}

bool fits(const QRect& available, const QMargins& frame, const QRect& contents)
{
    return available.contains(contents.marginsAdded(frame));
}

} // namespace windowfit
