#pragma once

#include "ui/theme/ColorRole.h"
#include "ui/theme/TextStyle.h"

#include <QAbstractButton>
#include <QIcon>
#include <QMargins>

class QHBoxLayout;
class QLabel;
class ShapeBox;
class SymbolLabel;

// The look of the frame's small badges: a capsule (or a rounded box) filled and outlined in faded tones of one
// colour, around a row of a symbol and a text drawn in that colour.
struct ChipLook {
    ColorRole role = ColorRole::Secondary;
    qreal fillOpacity = 0.12;
    qreal strokeOpacity = 0.35;
    qreal strokeWidth = 1;
    qreal radius = -1;  // negative: a capsule
    QMargins padding{8, 4, 8, 4};
    int spacing = 4;
};

namespace chip {

// The shape with an empty row inside, for the caller to fill.
ShapeBox* box(const ChipLook& look, QWidget* parent);
QHBoxLayout* row(ShapeBox* box);
// Restyles a shape made by box().
void restyle(ShapeBox* box, const ChipLook& look);
// A symbol and a text in the look's colour, added to the box's row.
SymbolLabel* addSymbol(ShapeBox* box, const QString& symbol, ColorRole role, TextStyle style);
QLabel* addText(ShapeBox* box, const QString& text, ColorRole role, TextStyle style, QFont::Weight weight);
// A symbol drawn in white, for the filled orange of a locked version.
QIcon whiteSymbol(const QString& symbol);

} // namespace chip

// A chip that is a button: the header's store and version chips, the lock and the Overview badge. Clicks on
// its symbols and texts reach the button; it draws nothing but its chip.
class ChipButton : public QAbstractButton {
    Q_OBJECT
    Q_DISABLE_COPY(ChipButton)
public:
    ChipButton(const ChipLook& look, QWidget* parent = nullptr);

    ShapeBox* box() const { return m_box; }
    void setLook(const ChipLook& look);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ShapeBox* m_box;
};
