#pragma once

#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <functional>

// What a small line chart shows, as plain geometry: the points, the value domains widened to round tick values
// (zero is never forced in), the ticks with their labels, where a value lands in a plot rectangle, and a smooth
// line through the points. A view paints it; tests read it without a display.
class LineChartModel {
public:
    struct Point {
        double x = 0;
        double y = 0;
    };
    struct Tick {
        double value = 0;
        QString label;  // empty: a grid line without a label
    };
    struct Options {
        bool reversedY = false;  // smaller values at the top (ranks)
        int yTickCount = 5;
        int xTickCount = 4;
        std::function<QString(double)> yLabel;  // none: the value as a number
        std::function<QString(double)> xLabel;
    };

    LineChartModel() = default;
    // `xMin`…`xMax` is the horizontal domain (the points may cover less of it).
    LineChartModel(QList<Point> points, double xMin, double xMax, Options options);

    const QList<Point>& points() const { return m_points; }
    double yMin() const { return m_yMin; }
    double yMax() const { return m_yMax; }
    double xMin() const { return m_xMin; }
    double xMax() const { return m_xMax; }
    const QList<Tick>& yTicks() const { return m_yTicks; }
    const QList<Tick>& xTicks() const { return m_xTicks; }

    QPointF map(const Point& point, const QRectF& plot) const;
    // A centripetal Catmull-Rom curve (alpha 0.5) through the points in order; straight for two points.
    QPainterPath smoothLine(const QRectF& plot) const;

    // Round tick values covering `low`…`high`: steps of 1, 2 or 5 times a power of ten, about `count` of them, and
    // never finer than `leastStep` when it is above 0 (a power of ten itself, such as a currency's minor unit).
    static QList<double> niceTicks(double low, double high, int count, double leastStep = 0);

private:
    QList<Point> m_points;
    double m_xMin = 0;
    double m_xMax = 1;
    double m_yMin = 0;
    double m_yMax = 1;
    bool m_reversedY = false;
    QList<Tick> m_yTicks;
    QList<Tick> m_xTicks;
};
