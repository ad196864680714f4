/*
 * Draws a line chart from its model each time the widget repaints. The plot rectangle is worked
 * out afresh from the widget's size, its font and the model's value labels, and ticks, curve and
 * dots are all placed by the model's mapping into that one rectangle. Painting goes from back to
 * front: grid and labels, then the curve, then the dots on top.
 */
#include "ui/chart/LineChartView.h"

#include "ui/theme/ColorRole.h"
#include "ui/theme/TextStyle.h"

#include <QPainter>

namespace {

constexpr qreal kDot = 3.5;

} // namespace

LineChartView::LineChartView(QWidget* parent) : QWidget(parent)
{
    setMinimumHeight(120);
}

void LineChartView::setModel(LineChartModel model)
{
    m_model = std::move(model);
    update();
}

QRectF LineChartView::plotRect() const
{
    // This must be the font paintEvent draws with, or the left margin would not fit the value
    // labels. The top margin includes half a line because the highest tick's label is centred on
    // the plot's upper edge.
    const QFontMetrics metrics(textstyle::font(TextStyle::Caption2, font()));
    qreal labelWidth = 0;
    for (const LineChartModel::Tick& tick : m_model.yTicks())
        labelWidth = std::max<qreal>(labelWidth, metrics.horizontalAdvance(tick.label));
    const qreal left = labelWidth + 8;
    const qreal bottom = metrics.height() + 6;
    // Room for half a dot and half the last label at the right.
    return QRectF(left, kDot + metrics.height() / 2.0, width() - left - kDot - 24, height() - bottom - kDot * 2);
}

void LineChartView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF plot = plotRect();
    const QFont labels = textstyle::font(TextStyle::Caption2, font());
    const QFontMetrics metrics(labels);
    painter.setFont(labels);
    QColor grid = colors::color(ColorRole::Secondary, palette());
    grid.setAlphaF(0.2f);
    const QColor text = colors::color(ColorRole::Secondary, palette());
    for (const LineChartModel::Tick& tick : m_model.yTicks()) {
        const qreal y = m_model.map({m_model.xMin(), tick.value}, plot).y();
        painter.setPen(QPen(grid, 1));
        painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        if (!tick.label.isEmpty()) {
            painter.setPen(text);
            painter.drawText(QRectF(0, y - metrics.height() / 2.0, plot.left() - 6, metrics.height()),
                             Qt::AlignRight | Qt::AlignVCenter, tick.label);
        }
    }
    const qreal labelTop = plot.bottom() + kDot + 2;
    for (const LineChartModel::Tick& tick : m_model.xTicks()) {
        const qreal x = m_model.map({tick.value, m_model.yMin()}, plot).x();
        const qreal w = metrics.horizontalAdvance(tick.label);
        // Labels are centred on their tick but slide inwards at the edges: the last tick lies 27.5
        // from the widget's right side, so a centred label wider than 55 would be cut off.
        const qreal left = std::clamp<qreal>(x - w / 2, 0, width() - w);
        painter.setPen(text);
        painter.drawText(QPointF(left, labelTop + metrics.ascent()), tick.label);
    }
    if (m_model.points().isEmpty())
        return;
    const QColor accent = colors::color(ColorRole::Accent, palette());
    painter.setPen(QPen(accent, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    // A single point yields a path with nothing to stroke; its dot below is then all that shows.
    painter.drawPath(m_model.smoothLine(plot));
    painter.setPen(Qt::NoPen);
    painter.setBrush(accent);
    for (const LineChartModel::Point& point : m_model.points())
        painter.drawEllipse(m_model.map(point, plot), kDot, kDot);
}
