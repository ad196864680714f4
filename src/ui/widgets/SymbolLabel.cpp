/*
 * Paints one symbol in a square whose side is the line height of the text style's font. The
 * setters only store a value and ask for a repaint; the colour is looked up from the palette at
 * each paint, so no tinted copy can go stale.
 */
#include "ui/widgets/SymbolLabel.h"

#include "ui/theme/Symbols.h"

#include <QFontMetrics>
#include <QPainter>

SymbolLabel::SymbolLabel(const QString& symbol, ColorRole role, TextStyle style, QWidget* parent)
    : QWidget(parent)
    , m_symbol(symbol)
    , m_role(role)
    , m_style(style)
{
    if (!symbol.isEmpty())
        symbols::glyph(symbol);  // an unknown name is reported when the label is made
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SymbolLabel::setSymbol(const QString& symbol)
{
    if (symbol == m_symbol)
        return;
    m_symbol = symbol;
    update();
}

void SymbolLabel::setRole(ColorRole role)
{
    if (role == m_role)
        return;
    m_role = role;
    update();
}

void SymbolLabel::setStyle(TextStyle style)
{
    if (style == m_style)
        return;
    m_style = style;
    // The size hint depends on the style alone, so of the three setters only this one must tell
    // the layout.
    updateGeometry();
    update();
}

QSize SymbolLabel::sizeHint() const
{
    const int side = QFontMetrics(textstyle::font(m_style, font())).height();
    return {side, side};
}

void SymbolLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor colour = colors::color(isEnabled() ? m_role : ColorRole::Tertiary, palette());
    symbols::paint(painter, rect(), m_symbol, colour);
}
