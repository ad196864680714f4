#pragma once

#include "ui/chart/LineChartModel.h"

#include <QWidget>

// Paints a LineChartModel: value labels and grid lines at the leading edge, the horizontal labels underneath,
// the smooth line and a dot on each point in the accent colour.
class LineChartView : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(LineChartView)
public:
    explicit LineChartView(QWidget* parent = nullptr);

    void setModel(LineChartModel model);
    const LineChartModel& model() const { return m_model; }
    // Where the points are drawn, in the widget's coordinates.
    QRectF plotRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    LineChartModel m_model;
};
