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

} // namespace textstyle
