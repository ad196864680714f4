/*
 * Turns a list of points into the geometry of a line chart. The constructor settles both domains
 * once: the vertical one runs from the first to the last of the round ticks that cover the points,
 * the horizontal one is taken as given unless it is empty or reversed. Mapping into a rectangle
 * reads those domains, and the curve is built on the mapped points, so line, ticks and dots agree.
 */
#include "ui/chart/LineChartModel.h"

#include <algorithm>
#include <cmath>

namespace {

// Splits the step into a power of ten and a fraction, then rounds the fraction: 23.75 is 10 ×
// 2.375 and gives 20. `rough` must be above 0 for the logarithm to be finite.
double niceStep(double rough)
{
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    const double fraction = rough / power;
    const double nice = fraction < 1.5 ? 1 : fraction < 3 ? 2 : fraction < 7 ? 5 : 10;
    return nice * power;
}

QString plainNumber(double value)
{
    return QString::number(value, 'g', 10);
}

} // namespace

LineChartModel::LineChartModel(QList<Point> points, double xMin, double xMax, Options options)
    : m_points(std::move(points)), m_xMin(xMin), m_xMax(xMax > xMin ? xMax : xMin + 1), m_reversedY(options.reversedY)
{
    double low = 0;
    double high = 1;
    if (!m_points.isEmpty()) {
        const auto [lowest, highest] = std::minmax_element(m_points.cbegin(), m_points.cend(),
                                                           [](const Point& a, const Point& b) { return a.y < b.y; });
        low = lowest->y;
        high = highest->y;
    }
    const QList<double> ticks = niceTicks(low, high, std::max(options.yTickCount, 2));
    m_yMin = ticks.first();
    m_yMax = ticks.last();
    for (const double value : ticks)
        m_yTicks.append({value, options.yLabel ? options.yLabel(value) : plainNumber(value)});
    // At least two ticks, so that the division by xCount - 1 below never meets 0.
    const int xCount = std::max(options.xTickCount, 2);
    for (int i = 0; i < xCount; ++i) {
        const double value = m_xMin + (m_xMax - m_xMin) * i / (xCount - 1);
        m_xTicks.append({value, options.xLabel ? options.xLabel(value) : plainNumber(value)});
    }
}

QList<double> LineChartModel::niceTicks(double low, double high, int count, double leastStep)
{
    if (high < low)
        std::swap(low, high);
    if (high - low < 1e-9) {
        // One value: a band of one step around it.
        low -= 1;
        high += 1;
    }
    // For 3…98 and a count of 5 the rough step 23.75 becomes 20, and the ticks run from 0 to 100:
    // six of them, one more than asked for.
    const double step = std::max(niceStep((high - low) / std::max(count - 1, 1)), leastStep);
    // Multiples of the step, counted rather than summed, so no error builds up along the axis.
    const double first = std::floor(low / step + 1e-9);
    const double last = std::ceil(high / step - 1e-9);
    QList<double> ticks;
    for (double k = first; k <= last; ++k)
        ticks.append(k == 0 ? 0.0 : k * step);
    // A range tiny beside `leastStep` can collapse to one multiple; the second tick keeps yMax
    // above yMin, which map divides by.
    if (ticks.size() < 2)
        ticks.append((last + 1) * step);
    return ticks;
}

QPointF LineChartModel::map(const Point& point, const QRectF& plot) const
{
    const double fx = (point.x - m_xMin) / (m_xMax - m_xMin);
    double fy = (point.y - m_yMin) / (m_yMax - m_yMin);
    // Widget y grows downwards, so larger values need the flip: 25 on an axis of 0…100 lands three
    // quarters of the way down.
    if (!m_reversedY)
        fy = 1 - fy;
    return {plot.left() + fx * plot.width(), plot.top() + fy * plot.height()};
}

QPainterPath LineChartModel::smoothLine(const QRectF& plot) const
{
    QPainterPath path;
    if (m_points.isEmpty())
        return path;
    QList<QPointF> p;
    for (const Point& point : m_points)
        p.append(map(point, plot));
    path.moveTo(p.first());
    if (p.size() == 2) {
        path.lineTo(p.last());
        return path;
    }
    // The square root of the length is the centripetal knot interval. The small addend keeps the
    // divisions by d1 and d3 finite when neighbouring points coincide.
    const auto distance = [](const QPointF& a, const QPointF& b) {
        return std::pow(std::hypot(b.x() - a.x(), b.y() - a.y()), 0.5) + 1e-6;
    };
    // Each segment p1→p2 as a Bézier curve of the centripetal Catmull-Rom spline through p0, p1, p2, p3 (the ends
    // repeat their neighbour).
    for (qsizetype i = 0; i + 1 < p.size(); ++i) {
        const QPointF p0 = p[std::max<qsizetype>(i - 1, 0)];
        const QPointF p1 = p[i];
        const QPointF p2 = p[i + 1];
        const QPointF p3 = p[std::min<qsizetype>(i + 2, p.size() - 1)];
        const double d1 = distance(p0, p1);
        const double d2 = distance(p1, p2);
        const double d3 = distance(p2, p3);
        const QPointF c1 = (p2 * (d1 * d1) - p0 * (d2 * d2) + p1 * (2 * d1 * d1 + 3 * d1 * d2 + d2 * d2))
                           / (3 * d1 * (d1 + d2));
        const QPointF c2 = (p1 * (d3 * d3) - p3 * (d2 * d2) + p2 * (2 * d3 * d3 + 3 * d3 * d2 + d2 * d2))
                           / (3 * d3 * (d3 + d2));
        // At the ends the repeated neighbour leaves d1 or d3 at only 1e-6, so the control point is
        // put a third of the way along the straight line to the other point instead.
        path.cubicTo(i == 0 ? p1 * 2.0 / 3 + p2 / 3.0 : c1, i + 2 == p.size() ? p2 * 2.0 / 3 + p1 / 3.0 : c2, p2);
    }
    return path;
}
