#pragma once

#include "revenue/RevenueAnnotations.h"
#include "revenue/RevenueFigures.h"
#include "revenue/RevenueQuery.h"
#include "ui/chart/StackedBarChartModel.h"
#include "ui/widgets/TintedPanel.h"

class QAbstractButton;
class QButtonGroup;
class QHBoxLayout;
class QScrollArea;
class StackedBarChartView;

namespace revenuechart {

// The chart of a snapshot: one column per day from the query's first day to its last (or the latest marked
// day, when an event lies ahead), one series per key of the query's split, proceeds in `currency`, the axis
// marked every stride of the range, and one rule per annotation mark when `annotations` is given.
StackedBarChartModel chartModel(const revenue::RevenueSnapshot& snapshot, const revenue::RevenueQuery& query,
                                const revenue::Annotations* annotations, const QString& currency);

} // namespace revenuechart

// "Daily proceeds": the annotation switch and the split picker, the stacked chart, and a chip per annotated
// event type with its count. The switch writes its preference; the picker says which split was chosen.
class RevenueChartCard : public TintedPanel {
    Q_OBJECT
    Q_DISABLE_COPY(RevenueChartCard)
public:
    explicit RevenueChartCard(QWidget* parent = nullptr);

    void setContent(const revenue::RevenueSnapshot& snapshot, const revenue::RevenueQuery& query,
              const revenue::Annotations& annotations, bool showAnnotations, const QString& currency);
    StackedBarChartView* chart() const { return m_chart; }

signals:
    void splitChosen(revenue::SplitDimension split);

private:
    void showChips(const revenue::Annotations& annotations, bool visible);

    QAbstractButton* m_annotationsButton = nullptr;
    QButtonGroup* m_splits = nullptr;
    StackedBarChartView* m_chart = nullptr;
    QScrollArea* m_chipScroll = nullptr;
    QWidget* m_chips = nullptr;
    QHBoxLayout* m_chipLayout = nullptr;
};
