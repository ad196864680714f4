#include "ui/widgets/PickerWidth.h"

#include <QComboBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace pickerwidth {

namespace {

// Laid out as it is drawn, with the fallback faces of the characters the font lacks (flags, "″", "×").
int drawnWidth(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    return int(std::ceil(line.naturalTextWidth()));
}

}  // namespace

void fitWidestItem(QComboBox* combo)
{
    int widest = 0;
    bool anyIcon = false;
    for (int i = 0; i < combo->count(); ++i) {
        widest = std::max(widest, drawnWidth(combo->itemText(i), combo->font()));
        anyIcon = anyIcon || !combo->itemIcon(i).isNull();
    }
    QStyleOptionComboBox option;
    option.initFrom(combo);
    const int icon = anyIcon ? combo->iconSize().width() + 4 : 0;
    // The edit field is what the label is drawn in; the rest of the box is frame and arrow.
    option.rect = QRect(0, 0, 1000, combo->sizeHint().height());
    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    const int chrome = option.rect.width() - field.width();
    combo->setMinimumWidth(widest + icon + chrome + combo->fontMetrics().averageCharWidth());
}

}  // namespace pickerwidth
