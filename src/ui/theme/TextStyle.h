#pragma once

#include <QFont>

// Named text sizes, each a fixed ratio of the application's body font, so one font setting scales them all.
enum class TextStyle {
    LargeTitle,
    Title,
    Title2,
    Title3,
    Headline,  // body size, semibold
    Body,
    Callout,
    Subheadline,
    Footnote,
    Caption,
    Caption2,
};

namespace textstyle {

QFont font(TextStyle style, const QFont& body);
QFont font(TextStyle style);  // against the application font
// The style's size in the desktop's fixed-width family, for shortcuts, codes and typed examples. The one way the
// program asks for a fixed-width face: a family name such as "monospace" resolves differently per desktop.
QFont monospaced(TextStyle style, const QFont& body);
QFont monospaced(TextStyle style);  // against the application font
// The font as it is (size, weight), in the fixed-width family.
QFont monospaced(QFont font);

} // namespace textstyle
