/*
 * Builds chips from a shape box whose own layout is a horizontal row, and wraps such a box in a
 * button. The free functions find the row again through the box, so nothing else has to be kept by
 * the caller. Symbols and texts are appended, which makes the order of the calls their order from
 * left to right.
 */
#include "ui/widgets/Chip.h"

#include "ui/theme/Symbols.h"
#include "ui/widgets/FocusRingStyle.h"
#include "ui/widgets/ShapeBox.h"
#include "ui/widgets/SymbolLabel.h"
#include "ui/widgets/StyledLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

namespace chip {

ShapeBox* box(const ChipLook& look, QWidget* parent)
{
    auto* shape = new ShapeBox(parent);
    auto* layout = new QHBoxLayout(shape);
    // Keeps the shape from being squeezed below what its row needs, also after more items are
    // added.
    layout->setSizeConstraint(QLayout::SetMinimumSize);
    restyle(shape, look);
    return shape;
}

// The cast is unchecked: the shape must come from box(), which gives it a QHBoxLayout.
QHBoxLayout* row(ShapeBox* box)
{
    return static_cast<QHBoxLayout*>(box->layout());
}

// Symbols and texts already in the row keep the role they were added with.
void restyle(ShapeBox* box, const ChipLook& look)
{
    box->setRadius(look.radius);
    box->setFill({look.role, look.fillOpacity});
    box->setStroke({look.role, look.strokeOpacity}, look.strokeWidth);
    row(box)->setContentsMargins(look.padding);
    row(box)->setSpacing(look.spacing);
}

SymbolLabel* addSymbol(ShapeBox* box, const QString& symbol, ColorRole role, TextStyle style)
{
    auto* label = new SymbolLabel(symbol, role, style, box);
    row(box)->addWidget(label, 0, Qt::AlignVCenter);
    return label;
}

QLabel* addText(ShapeBox* box, const QString& text, ColorRole role, TextStyle style, QFont::Weight weight)
{
    QLabel* label = styledLabel(text, style, role, box, weight);
    row(box)->addWidget(label, 0, Qt::AlignVCenter);
    return label;
}

QIcon whiteSymbol(const QString& symbol)
{
    constexpr int kSide = 32;
    QPixmap pixmap(kSide, kSide);
    // A new pixmap's pixels are uninitialised, so they are cleared before the symbol is drawn.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    symbols::paint(painter, QRectF(0, 0, kSide, kSide), symbol, Qt::white);
    return QIcon(pixmap);
}

} // namespace chip

ChipButton::ChipButton(const ChipLook& look, QWidget* parent)
    : QAbstractButton(parent)
    , m_box(chip::box(look, this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_box);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    // Tab reaches the button but a click does not focus it, so a mouse press brings up no focus
    // frame.
    setFocusPolicy(Qt::TabFocus);
}

void ChipButton::setLook(const ChipLook& look)
{
    chip::restyle(m_box, look);
}

void ChipButton::paintEvent(QPaintEvent*)
{
    if (!hasFocus())
        return;
    QPainter painter(this);
    FocusRingStyle::drawFocusFrame(painter, *this);
}
