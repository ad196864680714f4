/*
 * Turns a colour role into a concrete colour for a given palette. Text roles and the accent come
 * from the palette itself, the named hues from a table with one shade per background. Nothing is
 * cached, so a changed palette shows at the next call.
 */
#include "ui/theme/ColorRole.h"

#include <QGuiApplication>

#include <array>

namespace colors {

namespace {

struct Tint {
    ColorRole role;
    QRgb light;  // on a light background: darker shades keep their contrast
    QRgb dark;   // on a dark background: lighter shades
};

// A role with neither a row here nor a case in `color()` comes out in the text colour. The values
// carry no alpha: QColor ignores it in a QRgb and makes them opaque.
constexpr std::array kTints{
    Tint{ColorRole::Red, 0xD32F2F, 0xEF5350},
    Tint{ColorRole::Orange, 0xE65100, 0xFFA726},
    Tint{ColorRole::Yellow, 0xC79100, 0xFFD54F},
    Tint{ColorRole::Green, 0x2E7D32, 0x66BB6A},
    Tint{ColorRole::Mint, 0x00A693, 0x64DCC8},
    Tint{ColorRole::Teal, 0x00838F, 0x4DD0E1},
    Tint{ColorRole::Blue, 0x1976D2, 0x64B5F6},
    Tint{ColorRole::Indigo, 0x3949AB, 0x8C9EFF},
    Tint{ColorRole::Purple, 0x8E24AA, 0xCE93D8},
    Tint{ColorRole::Pink, 0xD81B60, 0xF48FB1},
    Tint{ColorRole::Gray, 0x757575, 0x9E9E9E},
};

QColor faded(QColor colour, qreal opacity)
{
    // Multiplied, not set, so a translucent text colour keeps its share: 0.5 faded by 0.62 gives
    // 0.31.
    colour.setAlphaF(colour.alphaF() * opacity);
    return colour;
}

} // namespace

bool isDark(const QPalette& palette)
{
    return palette.color(QPalette::Window).lightness() < 128;
}

QColor color(ColorRole role, const QPalette& palette)
{
    const QColor text = palette.color(QPalette::WindowText);
    switch (role) {
    case ColorRole::Primary:
        return text;
    case ColorRole::Secondary:
        return faded(text, 0.62);
    case ColorRole::Tertiary:
        return faded(text, 0.38);
    case ColorRole::Accent:
        return palette.color(QPalette::Highlight);
    default:
        break;
    }
    for (const Tint& tint : kTints) {
        if (tint.role == role)
            return QColor(isDark(palette) ? tint.dark : tint.light);
    }
    return text;
}

QColor color(ColorRole role)
{
    return color(role, QGuiApplication::palette());
}

} // namespace colors
