#pragma once

#include "revenue/RevenueAnnotations.h"
#include "revenue/RevenueQuery.h"

#include <QWidget>

class ModelContext;
class QBoxLayout;
class QLabel;
class RevenueChartCard;
class SubscriptionSummaryCard;
class TopListCard;

namespace revenue {
class RevenueAggregates;
}

// What the Revenue workspace shows below its header for a range that holds revenue: the key-figure tiles, the
// daily proceeds chart with its annotations, the top products and countries, and the subscription summary when
// the range holds subscription events. The figures are grouped reads kept per app, range and split, read again
// when the app's revenue records change; the annotations are read again when activity events come or go. A range
// without revenue shows nothing here: the frame shows its empty state instead (see hasRevenue()).
class RevenueContent : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(RevenueContent)
public:
    RevenueContent(ModelContext& context, QWidget* parent = nullptr);
    ~RevenueContent() override;

    void setQuery(const revenue::RevenueQuery& query);
    const revenue::RevenueQuery& query() const { return m_query; }
    // Whether the query's range holds any revenue record.
    bool hasRevenue() const { return m_hasRevenue; }
    // Why the figures of the query could not be read; empty when they were.
    const QString& failure() const { return m_failure; }

signals:
    void hasRevenueChanged(bool hasRevenue);
    // The figures could not be read, or can be again after a failure.
    void failureChanged();
    // The user picked another split in the chart card; the content already shows it.
    void splitChanged(revenue::SplitDimension split);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void reloadAnnotations();
    void render();

    ModelContext& m_context;
    revenue::RevenueAggregates* m_aggregates = nullptr;
    revenue::RevenueQuery m_query;
    revenue::Annotations m_annotations;
    bool m_hasQuery = false;
    bool m_hasRevenue = false;
    QString m_failure;

    QLabel* m_through = nullptr;
    QLabel* m_otherCurrencies = nullptr;
    QWidget* m_tiles = nullptr;
    RevenueChartCard* m_chartCard = nullptr;
    QWidget* m_topRow = nullptr;
    QBoxLayout* m_topLayout = nullptr;
    TopListCard* m_topProducts = nullptr;
    TopListCard* m_topCountries = nullptr;
    SubscriptionSummaryCard* m_subscriptions = nullptr;
};
