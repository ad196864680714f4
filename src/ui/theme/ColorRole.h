#pragma once

#include <QColor>
#include <QPalette>

// Colours by what they mean, never by value: a view asks for `Red` or `Secondary`, and the value follows the
// palette, so a dark palette is a palette change and not a code change.
enum class ColorRole {
    Primary,    // the palette's text colour
    Secondary,  // quieter text and symbols
    Tertiary,   // hints, placeholders
    Accent,     // the palette's highlight colour
    Red,
    Orange,
    Yellow,
    Green,
    Mint,
    Teal,
    Blue,
    Indigo,
    Purple,
    Pink,
    Gray,
};

namespace colors {

// A palette is dark when its window background is.
bool isDark(const QPalette& palette);

// The colour of `role` against `palette`; the application palette when none is given.
QColor color(ColorRole role, const QPalette& palette);
QColor color(ColorRole role);

} // namespace colors
