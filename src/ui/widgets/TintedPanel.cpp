#include "ui/widgets/TintedPanel.h"

#include <QLayout>
#include <QPainter>
#include <QPainterPath>

namespace {

// Drops what `item` and everything inside it measured, as a layout does for itself when it is activated.
void forgetMeasures(QLayoutItem* item)
{
    item->invalidate();
    if (QLayout* layout = item->layout()) {
        for (int i = 0; QLayoutItem* child = layout->itemAt(i); ++i)
            forgetMeasures(child);
    }
}

// Whether `layout`, or a layout inside it, holds `widget`.
bool holds(const QLayout& layout, const QWidget* widget)
{
    for (int i = 0; QLayoutItem* item = layout.itemAt(i); ++i) {
        if (item->widget() == widget || (item->layout() && holds(*item->layout(), widget)))
            return true;
    }
    return false;
}

} // namespace

TintedPanel::TintedPanel(const Look& look, QWidget* parent)
    : QWidget(parent)
    , m_look(look)
{
}

void TintedPanel::setLook(const Look& look)
{
    m_look = look;
    update();
}

void TintedPanel::remeasureWhileFloatingUnseen() const
{
    if (testAttribute(Qt::WA_WState_Visible) || !layout())
        return;
    // One in a layout is measured afresh by that layout when it shows; only its owner sizes a floating one.
    const QWidget* parent = parentWidget();
    if (parent && parent->layout() && holds(*parent->layout(), this))
        return;
    forgetMeasures(layout());
}

QSize TintedPanel::sizeHint() const
{
    remeasureWhileFloatingUnseen();
    return QWidget::sizeHint();
}

QSize TintedPanel::minimumSizeHint() const
{
    remeasureWhileFloatingUnseen();
    return QWidget::minimumSizeHint();
}

int TintedPanel::heightForWidth(int width) const
{
    remeasureWhileFloatingUnseen();
    return QWidget::heightForWidth(width);
}

void TintedPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = m_look.fill ? colors::color(*m_look.fill, palette()) : palette().color(QPalette::Base);
    fill.setAlphaF(fill.alphaF() * m_look.fillOpacity);
    // Stroked inside the edge: half a line in from the widget's rectangle.
    const qreal inset = m_look.borderOpacity > 0 ? m_look.borderWidth / 2 : 0.5;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    QPainterPath path;
    path.addRoundedRect(box, m_look.radius, m_look.radius);
    if (m_look.overBase)
        painter.fillPath(path, palette().color(QPalette::Base));
    painter.fillPath(path, fill);
    if (m_look.borderOpacity <= 0)
        return;
    QColor border = colors::color(m_look.border, palette());
    border.setAlphaF(border.alphaF() * m_look.borderOpacity);
    painter.setPen(QPen(border, m_look.borderWidth));
    painter.drawPath(path);
}
