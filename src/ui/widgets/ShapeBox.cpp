/*
 * Paints a rounded box from a few stored settings. The setters only record a value and ask for a
 * repaint; paintEvent then builds the outline, resolves the colours from the application's
 * palette, fills and, given a stroke width above zero, strokes. The layout's widgets are children
 * and so appear on top.
 */
#include "ui/widgets/ShapeBox.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr qreal kDividerOpacity = 0.22;

QColor faded(const ShapeBox::Paint& paint, const QPalette& palette)
{
    QColor colour = colors::color(paint.role, palette);
    // Multiplied rather than set, so a role that is already translucent stays so: alpha 0.5 at
    // opacity 0.22 gives 0.11.
    colour.setAlphaF(colour.alphaF() * paint.opacity);
    return colour;
}

} // namespace

ShapeBox::ShapeBox(QWidget* parent)
    : QWidget(parent)
{
}

ShapeBox* ShapeBox::divider(QWidget* parent)
{
    auto* rule = new ShapeBox(parent);
    rule->setObjectName(QStringLiteral("divider"));
    rule->setFixedHeight(1);
    rule->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    rule->setFill({ColorRole::Primary, kDividerOpacity});
    return rule;
}

void ShapeBox::setRadius(qreal radius)
{
    m_radius = radius;
    update();
}

void ShapeBox::setRoundedCorners(bool top, bool bottom)
{
    m_roundTop = top;
    m_roundBottom = bottom;
    update();
}

void ShapeBox::setFill(Paint fill)
{
    m_fill = fill;
    // The last of setFill and setControlFill to be called decides the fill.
    m_controlFill = false;
    update();
}

void ShapeBox::setControlFill()
{
    m_controlFill = true;
    update();
}

void ShapeBox::setStroke(Paint stroke, qreal width)
{
    m_stroke = stroke;
    m_strokeWidth = width;
    update();
}

void ShapeBox::paintEvent(QPaintEvent*)
{
    // The application's palette, not this widget's: a parent may have tinted the text colour it hands down.
    const QPalette palette = QApplication::palette(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half the outline, so the outline is drawn whole inside the widget.
    const qreal inset = m_strokeWidth / 2;
    const QRectF shape = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    // Capped at half the height: in a shape 20 high, a radius of 30 becomes 10, the same as a
    // capsule.
    const qreal radius = m_radius < 0 ? shape.height() / 2 : std::min(m_radius, shape.height() / 2);
    QPainterPath path;
    // The squared halves added below overlap the rounded rectangle; under the default odd-even
    // rule the overlap would be left unfilled.
    path.setFillRule(Qt::WindingFill);
    path.addRoundedRect(shape, radius, radius);
    const qreal half = shape.height() / 2;
    if (!m_roundTop)
        path.addRect(QRectF(shape.left(), shape.top(), shape.width(), half));
    if (!m_roundBottom)
        path.addRect(QRectF(shape.left(), shape.top() + half, shape.width(), half));
    // Merges the overlapping pieces into one contour, so the stroke follows the outer edge and
    // draws no line across the middle.
    path = path.simplified();
    painter.fillPath(path, m_controlFill ? palette.color(QPalette::Base) : faded(m_fill, palette));
    if (m_strokeWidth > 0)
        painter.strokePath(path, QPen(faded(m_stroke, palette), m_strokeWidth));
}
