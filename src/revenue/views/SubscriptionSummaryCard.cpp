#include "revenue/views/SubscriptionSummaryCard.h"

#include "ui/widgets/StyledLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

SubscriptionSummaryCard::SubscriptionSummaryCard(QWidget* parent)
    : TintedPanel(Look{std::nullopt, 1.0, ColorRole::Secondary, 0.2, 10}, parent)
{
    setObjectName(QStringLiteral("subscriptionSummaryCard"));
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(8);
    QLabel* title = styledLabel(tr("Subscription summary"), TextStyle::Headline, ColorRole::Primary, this);
    title->setToolTip(tr("Counts of subscription events that happened in the selected date range — new starts, "
                         "renewals, cancellations, refunds, free-trial starts and conversions."));
    column->addWidget(title);
    auto* row = new QHBoxLayout;
    row->setSpacing(18);
    const std::pair<QString, ColorRole> stats[] = {
        {tr("New"), ColorRole::Green},      {tr("Renewals"), ColorRole::Blue}, {tr("Cancels"), ColorRole::Orange},
        {tr("Refunds"), ColorRole::Red},    {tr("Trials"), ColorRole::Teal},   {tr("Conversions"), ColorRole::Purple}};
    for (const auto& [label, role] : stats) {
        auto* stat = new QVBoxLayout;
        stat->setSpacing(2);
        QLabel* value = styledLabel(QStringLiteral("0"), TextStyle::Title2, role, this, QFont::Bold);
        value->setObjectName(QStringLiteral("cohortValueLabel"));
        stat->addWidget(value);
        stat->addWidget(styledLabel(label, TextStyle::Caption2, ColorRole::Secondary, this));
        row->addLayout(stat);
        m_values.append(value);
    }
    column->addLayout(row);
}

void SubscriptionSummaryCard::setTotals(const revenue::SubscriptionTotals& totals)
{
    // Plain digits without grouping, as a count in a stat cell reads.
    const qint64 values[] = {totals.newSubscriptions, totals.renewals,    totals.cancellations,
                             totals.refunds,          totals.trialStarts, totals.trialConversions};
    for (qsizetype i = 0; i < m_values.size(); ++i)
        m_values[i]->setText(QString::number(values[i]));
}
