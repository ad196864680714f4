#pragma once

#include "revenue/RevenueFigures.h"
#include "ui/widgets/TintedPanel.h"

class QLabel;

// Six totals of the range's subscription events, each a coloured count over its label; as wide as its content.
class SubscriptionSummaryCard : public TintedPanel {
    Q_OBJECT
    Q_DISABLE_COPY(SubscriptionSummaryCard)
public:
    explicit SubscriptionSummaryCard(QWidget* parent = nullptr);

    void setTotals(const revenue::SubscriptionTotals& totals);

private:
    QList<QLabel*> m_values;
};
