#include "ui/widgets/StyledLabel.h"

#include "ui/widgets/Tint.h"

#include <QLabel>

QLabel* styledLabel(const QString& text, TextStyle style, ColorRole role, QWidget* parent, QFont::Weight weight)
{
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    QFont font = textstyle::font(style);
    if (weight != QFont::Normal)
        font.setWeight(weight);
    label->setFont(font);
    tint::text(label, role);
    return label;
}
