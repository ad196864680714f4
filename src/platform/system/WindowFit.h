#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

// Where a window opens: the size and place of its contents, its frame excluded. Without a position the window
// manager chooses one.
struct WindowPlacement {
    QSize size;
    std::optional<QPoint> position;

    bool operator==(const WindowPlacement&) const = default;
};

namespace windowfit {

// The placement closest to `wanted` that keeps the whole window, its `frame` included, inside `available` (the
// screen less its panels): a size that fits is kept, a larger one shrinks to the room left once the frame is
// counted, and a position whose frame would spill over an edge moves in just far enough. A placement that fits
// comes back as it went in, so a window that fits never moves.
WindowPlacement fit(const QRect& available, const QMargins& frame, const WindowPlacement& wanted);

// Whether the window with contents at `contents` and that `frame` lies wholly inside `available`.
bool fits(const QRect& available, const QMargins& frame, const QRect& contents);

} // namespace windowfit
