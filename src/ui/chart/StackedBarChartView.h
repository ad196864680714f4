#pragma once

#include "ui/chart/StackedBarChartModel.h"

#include <QPixmap>
#include <QWidget>

#include <optional>

// Paints a StackedBarChartModel: value labels and grid lines at the leading edge, the stacked bars, the column
// marks underneath, the dashed rules with their badges and the legend; tooltips for badges and segments. The
// geometry is worked out once per width and model, so a repaint only draws.
class StackedBarChartView : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(StackedBarChartView)
public:
    explicit StackedBarChartView(QWidget* parent = nullptr);

    void setModel(StackedBarChartModel model);
    const StackedBarChartModel& model() const { return m_model; }
    // The geometry of the current width (for tests and the tooltip).
    const StackedBarChartModel::Geometry& geometry() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

    static constexpr qreal kPlotHeight = 240;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    StackedBarChartModel::Geometry layoutFor(int width) const;
    void paintLegend(QPainter& painter, const StackedBarChartModel::Geometry& geometry) const;

    StackedBarChartModel m_model;
    mutable std::optional<StackedBarChartModel::Geometry> m_geometry;
    mutable int m_geometryWidth = -1;
    // The legend drawn once per geometry: at 175 series its names cost more than every bar together.
    QPixmap m_legend;
    QPointF m_legendOrigin;
};
