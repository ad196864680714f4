/*
 * Draws a stacked bar chart whose positions all come from the model, and keeps two derived things
 * between paints: the geometry for one width and a pixmap of the legend. geometry() fills the
 * first on demand, for painting and for tooltips alike, and paintEvent fills the second. A new
 * model, a resize and a palette or font change drop both, so the next paint rebuilds them. Height
 * queries run the layout afresh and leave the cached geometry alone.
 */
#include "ui/chart/StackedBarChartView.h"

#include "ui/theme/ColorRole.h"
#include "ui/theme/Symbols.h"
#include "ui/theme/TextStyle.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

#include <cmath>

StackedBarChartView::StackedBarChartView(QWidget* parent) : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void StackedBarChartView::setModel(StackedBarChartModel model)
{
    m_model = std::move(model);
    m_geometry.reset();
    m_legend = QPixmap();
    // Another model may need another height, so the parent layout has to ask again; update() alone
    // would repaint at the old size.
    updateGeometry();
    update();
}

StackedBarChartModel::Geometry StackedBarChartView::layoutFor(int width) const
{
    // The same font that paintEvent and paintLegend draw with: measured in another, the text would
    // not fit the places laid out for it.
    const QFontMetricsF metrics(textstyle::font(TextStyle::Caption2, font()));
    return m_model.layout(QRectF(0, 0, width, 0), kPlotHeight, metrics);
}

const StackedBarChartModel::Geometry& StackedBarChartView::geometry() const
{
    // The width test also covers a call made after the width has changed but before resizeEvent
    // has run, which Qt puts off while a widget is hidden. The returned reference holds only until
    // the next reset or new layout.
    if (!m_geometry || m_geometryWidth != width()) {
        m_geometry = layoutFor(width());
        m_geometryWidth = width();
    }
    return *m_geometry;
}

int StackedBarChartView::heightForWidth(int width) const
{
    // Rounded up, so a fraction of a pixel at the bottom is not cut off: 310.2 gives 311.
    return int(std::ceil(layoutFor(width).height));
}

QSize StackedBarChartView::sizeHint() const
{
    return {480, heightForWidth(480)};
}

void StackedBarChartView::resizeEvent(QResizeEvent* event)
{
    // Also for a change of height alone: the legend pixmap reaches down to the widget's bottom
    // edge.
    m_geometry.reset();
    m_legend = QPixmap();
    QWidget::resizeEvent(event);
}

void StackedBarChartView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange) {
        m_geometry.reset();
        m_legend = QPixmap();
    }
    QWidget::changeEvent(event);
}

// Works in the widget's coordinates, so a painter on another surface must be translated first. The
// items index the model's series, so the geometry must come from the current model.
void StackedBarChartView::paintLegend(QPainter& painter, const StackedBarChartModel::Geometry& g) const
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(textstyle::font(TextStyle::Caption2, font()));
    const QColor text = colors::color(ColorRole::Secondary, palette());
    for (const StackedBarChartModel::LegendItem& item : g.legend) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(StackedBarChartModel::seriesColor(item.series, palette()));
        painter.drawEllipse(item.swatch);
        painter.setPen(text);
        painter.drawText(item.textOrigin, m_model.series()[item.series].name);
    }
}

bool StackedBarChartView::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QString text = m_model.tooltipAt(geometry(), help->pos());
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this);
        // Handled even with no text, after the old tip has been hidden.
        return true;
    }
    return QWidget::event(event);
}

void StackedBarChartView::paintEvent(QPaintEvent*)
{
    const StackedBarChartModel::Geometry& g = geometry();
    QPainter painter(this);
    const QFont labels = textstyle::font(TextStyle::Caption2, font());
    const QFontMetricsF metrics(labels);
    painter.setFont(labels);
    const QColor text = colors::color(ColorRole::Secondary, palette());
    QColor grid = text;
    grid.setAlphaF(0.2f);

    for (const StackedBarChartModel::Mark& mark : g.yMarks) {
        // A filled hairline: a stroked one goes through the rasteriser's threads for every line.
        painter.fillRect(QRectF(g.plot.left(), mark.position - 0.5, g.plot.width(), 1), grid);
        painter.setPen(text);
        // The box is centred on the mark and ends 6 pixels before the plot: with the plot starting
        // at 40, labels are right-aligned to 34.
        painter.drawText(QRectF(0, mark.position - metrics.height() / 2, g.plot.left() - 6, metrics.height()),
                         Qt::AlignRight | Qt::AlignVCenter, mark.label);
    }

    // Solid fills of axis-aligned rectangles take the raster engine's fastest path; a colour per series, looked
    // up once.
    QList<QColor> colours;
    colours.reserve(m_model.series().size());
    for (qsizetype s = 0; s < m_model.series().size(); ++s)
        colours.append(StackedBarChartModel::seriesColor(int(s), palette()));
    for (const StackedBarChartModel::Segment& segment : g.segments)
        painter.fillRect(segment.rect, colours[segment.series]);

    painter.setPen(text);
    const qreal labelBaseline = g.plot.bottom() + 4 + metrics.ascent();
    for (const StackedBarChartModel::Mark& mark : g.xMarks) {
        const qreal w = metrics.horizontalAdvance(mark.label);
        // Centred under its mark but kept inside the widget: a label 40 wide at mark 10 would
        // start at -10 and is moved to 0. The inner max keeps the upper bound from going below 0
        // when the label is wider than the widget, which std::clamp does not allow.
        painter.drawText(QPointF(std::clamp<qreal>(mark.position - w / 2, 0, std::max<qreal>(width() - w, 0)),
                                 labelBaseline),
                         mark.label);
    }

    for (const StackedBarChartModel::RuleShape& shape : g.rules) {
        const StackedBarChartModel::Rule& rule = m_model.rules()[shape.rule];
        const QColor colour = colors::color(rule.color, palette());
        QColor line = colour;
        line.setAlphaF(0.8f);
        // The dashes as small rectangles, 3 on and 3 off: a stroked dashed line goes through the rasteriser and
        // costs as much as all the bars.
        painter.setRenderHint(QPainter::Antialiasing, false);
        // The last dash is cut at the plot's bottom: a plot from 0 to 20 gets dashes at 0, 6, 12
        // and 18, the last one 2 high.
        for (qreal y = g.plot.top(); y < g.plot.bottom(); y += 6)
            painter.fillRect(QRectF(shape.x - 0.6, y, 1.2, std::min<qreal>(3, g.plot.bottom() - y)), line);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawEllipse(shape.badge);
        symbols::paint(painter, shape.badge.adjusted(3, 3, -3, -3), rule.symbol, Qt::white);
    }

    if (g.legend.isEmpty())
        return;
    if (m_legend.isNull()) {
        QRectF area;
        for (const StackedBarChartModel::LegendItem& item : g.legend)
            area |= item.swatch;
        // The swatches give only the top edge; the names beside them need the full width. With a
        // height of 400 and the first swatch at 350, the area starts at 348 and is 52 high.
        area = QRectF(0, area.top() - 2, width(), height() - area.top() + 2);
        if (area.height() < 1 || area.width() < 1)
            return;
        const qreal ratio = devicePixelRatioF();
        // Sized in device pixels to stay sharp: 480 by 52 at ratio 2 makes 960 by 104, while
        // drawing goes on in logical units.
        QPixmap legend((area.size() * ratio).toSize());
        legend.setDevicePixelRatio(ratio);
        legend.fill(Qt::transparent);
        QPainter onLegend(&legend);
        onLegend.translate(-area.topLeft());
        paintLegend(onLegend, g);
        // Ended before the assignment below, since copying a pixmap that is still being painted on
        // makes a deep copy.
        onLegend.end();
        m_legend = legend;
        m_legendOrigin = area.topLeft();
    }
    painter.drawPixmap(m_legendOrigin, m_legend);
}
