/*
 * Builds the font of each text style by scaling a body font, so all sizes follow the application
 * font unless a caller passes its own. The monospaced variants size the font the same way first,
 * then swap its families.
 */
#include "ui/theme/TextStyle.h"

#include <QFontDatabase>
#include <QGuiApplication>

namespace textstyle {

namespace {

// Sizes against a 13-point body.
qreal points(TextStyle style)
{
    switch (style) {
    case TextStyle::LargeTitle: return 26;
    case TextStyle::Title: return 22;
    case TextStyle::Title2: return 17;
    case TextStyle::Title3: return 15;
    case TextStyle::Headline: return 13;
    case TextStyle::Body: return 13;
    case TextStyle::Callout: return 12;
    case TextStyle::Subheadline: return 11;
    case TextStyle::Footnote: return 10;
    case TextStyle::Caption: return 10;
    case TextStyle::Caption2: return 9;
    }
    return 13;
}

} // namespace

QFont font(TextStyle style, const QFont& body)
{
    QFont result = body;
    // A font sized in pixels reports -1 points, so 10 stands in for it.
    const qreal base = body.pointSizeF() > 0 ? body.pointSizeF() : 10.0;
    // With a 10-point body, Title becomes 10 * 22 / 13, about 16.9 points.
    result.setPointSizeF(base * points(style) / 13.0);
    if (style == TextStyle::Headline)
        result.setWeight(QFont::DemiBold);
    return result;
}

QFont font(TextStyle style)
{
    return font(style, QGuiApplication::font());
}

QFont monospaced(QFont font)
{
    // Size and weight are left alone, so a monospaced Headline stays demi-bold.
    font.setFamilies(QFontDatabase::systemFont(QFontDatabase::FixedFont).families());
    font.setStyleHint(QFont::Monospace);
    return font;
}

QFont monospaced(TextStyle style, const QFont& body)
{
    return monospaced(font(style, body));
}

QFont monospaced(TextStyle style)
{
    return monospaced(font(style));
}

} // namespace textstyle
