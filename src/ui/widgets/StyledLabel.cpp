/*
 * Both builders send a new label through one helper that sets its format, font and colour, so they
 * differ only in the class they create and in the tooltip.
 */
#include "ui/widgets/StyledLabel.h"

#include "ui/widgets/ElidedLabel.h"
#include "ui/widgets/PlainToolTip.h"
#include "ui/widgets/Tint.h"

#include <QLabel>

namespace {

QLabel* styled(QLabel* label, TextStyle style, ColorRole role, QFont::Weight weight)
{
    label->setTextFormat(Qt::PlainText);
    QFont font = textstyle::font(style);
    // Normal means "as the style has it": a weight the style brings itself is kept, not reset.
    if (weight != QFont::Normal)
        font.setWeight(weight);
    label->setFont(font);
    tint::text(label, role);
    return label;
}

} // namespace

QLabel* styledLabel(const QString& text, TextStyle style, ColorRole role, QWidget* parent, QFont::Weight weight)
{
    return styled(new QLabel(text, parent), style, role, weight);
}

QLabel* elidedStyledLabel(const QString& text, TextStyle style, ColorRole role, QWidget* parent, QFont::Weight weight)
{
    QLabel* label = styled(new ElidedLabel(text, parent), style, role, weight);
    label->setToolTip(plainToolTip(text));
    return label;
}
