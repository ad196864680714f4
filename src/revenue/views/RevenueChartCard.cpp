/*
 * Builds the stacked chart of daily proceeds and the card around it. chartModel() turns a snapshot
 * and a query into a chart model; setContent() hands that to the view and then refills the row of
 * annotation chips. The card keeps no copy of the figures, so its owner must call setContent()
 * again after a change. User input goes the other way: the annotation switch writes a preference
 * and the split buttons emit splitChosen(), and neither redraws the chart here.
 */
#include "revenue/views/RevenueChartCard.h"

#include "overview/ActivityStyle.h"
#include "platform/prefs/PrefKeys.h"
#include "platform/prefs/Prefs.h"
#include "platform/text/DateText.h"
#include "revenue/RevenueFormat.h"
#include "ui/chart/StackedBarChartView.h"
#include "ui/theme/Symbols.h"
#include "ui/widgets/ClearLayout.h"
#include "ui/widgets/ScrollPage.h"
#include "ui/widgets/SidewaysStrip.h"
#include "ui/widgets/StyledLabel.h"
#include "ui/widgets/SymbolLabel.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QMap>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace revenuechart {

// Rows are summed into one list of daily values per series key, then moved into the model. The
// formatters capture the first day and the currency by value, because the model outlives this
// call.
StackedBarChartModel chartModel(const revenue::RevenueSnapshot& snapshot, const revenue::RevenueQuery& query,
                                const revenue::Annotations* annotations, const QString& currency)
{
    // The columns end at today whatever the store or the activity log holds: a row dated in the year 9999 must
    // not ask for millions of columns.
    const QDate last = query.today;
    const QDate first = query.firstDay;
    // Both ends count, hence the added one: from 1 March to 7 March is a distance of 6 days and
    // gives 7 columns.
    const int columns = int(first.daysTo(last)) + 1;

    QMap<QString, QList<double>> values;
    for (const revenue::SeriesDay& s : snapshot.chart) {
        // The distance from the first day is the column index: with a first day of 1 March, a row
        // of 3 March lands in column 2. Rows outside the range are dropped before they can index
        // past the list.
        const qint64 column = first.daysTo(s.day);
        if (column < 0 || column >= columns)
            continue;
        // operator[] adds an empty list at a key's first row. It is then sized to the full width
        // with zeros, so a day without rows counts as 0 and every series has one value per column.
        QList<double>& series = values[s.series];
        if (series.isEmpty())
            series.resize(columns);
        series[column] += s.proceeds;
    }
    QList<StackedBarChartModel::Series> series;
    // QMap walks its keys in sorted order, so the order of the series does not depend on the order
    // of the rows. The lists are moved out, so the map must not be read after this.
    for (auto it = values.begin(); it != values.end(); ++it)
        series.append({it.key(), std::move(it.value())});

    QList<StackedBarChartModel::Rule> rules;
    if (annotations) {
        for (const revenue::AnnotationMark& mark : annotations->marks) {
            // Marks pass the same range check as the rows, so one that lies after today gets no
            // rule.
            const qint64 column = first.daysTo(mark.day);
            if (column >= 0 && column < columns)
                rules.append({int(column), activitystyle::color(mark.type), activitystyle::icon(mark.type),
                              revenue::annotationTooltip(mark)});
        }
    }
    StackedBarChartModel::Options options;
    options.stride = revenue::axisStride(query.range);
    options.columnLabel = [first](int column) { return datetext::monthDay(first.addDays(column)); };
    options.valueLabel = [currency](double value) { return revenueformat::formatCurrency(value, currency); };
    options.axisLabels = [currency](const QList<double>& values) {
        return revenueformat::formatAxis(values, currency);
    };
    options.valueStep = revenueformat::minorUnit(currency);
    return StackedBarChartModel(columns, std::move(series), std::move(rules), std::move(options));
}

} // namespace revenuechart

RevenueChartCard::RevenueChartCard(QWidget* parent)
    : TintedPanel(Look{std::nullopt, 1.0, ColorRole::Secondary, 0.2, 10}, parent)
{
    setObjectName(QStringLiteral("chartCard"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(6);

    auto* header = new QHBoxLayout;
    header->addWidget(styledLabel(tr("Daily proceeds"), TextStyle::Headline, ColorRole::Primary, this));
    header->addStretch(1);
    auto* annotations = new QToolButton(this);
    annotations->setObjectName(QStringLiteral("annotationsButton"));
    annotations->setCheckable(true);
    annotations->setText(tr("Annotations"));
    annotations->setIcon(symbols::icon(QStringLiteral("flag"), ColorRole::Primary));
    annotations->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    annotations->setFont(textstyle::font(TextStyle::Caption, font()));
    annotations->setToolTip(tr("Overlay pushes / version creates / locale changes onto the chart so revenue moves "
                               "can be attributed to specific events."));
    // Set before the connection below, so that showing the stored preference does not write it
    // back.
    annotations->setChecked(prefs().get(pref::PerformanceShowAnnotations));
    // The switch stores the preference and nothing more. RevenueContent listens for that key,
    // reads the annotations again and comes back through setContent().
    connect(annotations, &QToolButton::toggled, this,
            [](bool on) { prefs().set(pref::PerformanceShowAnnotations, on); });
    header->addWidget(annotations);
    m_annotationsButton = annotations;

    auto* picker = new QWidget(this);
    picker->setObjectName(QStringLiteral("splitPicker"));
    picker->setAccessibleName(tr("Split"));
    auto* segments = new QHBoxLayout(picker);
    segments->setContentsMargins(0, 0, 0, 0);
    segments->setSpacing(0);
    m_splits = new QButtonGroup(picker);
    m_splits->setExclusive(true);
    const std::pair<revenue::SplitDimension, QString> splits[] = {
        {revenue::SplitDimension::product, tr("Product")},
        {revenue::SplitDimension::country, tr("Country")},
        {revenue::SplitDimension::kind, tr("Type")}};
    for (const auto& [split, label] : splits) {
        auto* segment = new QToolButton(picker);
        // The list is indexed by the enum's number, so its order must follow the values of
        // SplitDimension. The same number is the button's id in the group, which the click handler
        // casts back.
        segment->setObjectName(QStringList{QStringLiteral("product"), QStringLiteral("country"),
                                           QStringLiteral("kind")}[int(split)] + QStringLiteral("SplitButton"));
        segment->setCheckable(true);
        segment->setText(label);
        m_splits->addButton(segment, int(split));
        segments->addWidget(segment);
    }
    // idClicked comes from a click, not from setChecked(), so setContent() can select a segment
    // without an echo. A click on the segment already chosen is still reported, and the receiver
    // has to compare.
    connect(m_splits, &QButtonGroup::idClicked, this,
            [this](int id) { emit splitChosen(revenue::SplitDimension(id)); });
    header->addWidget(picker);
    column->addLayout(header);

    m_chart = new StackedBarChartView(this);
    m_chart->setObjectName(QStringLiteral("proceedsChart"));
    column->addWidget(m_chart);

    m_chipScroll = new QScrollArea(this);
    m_chipScroll->setObjectName(QStringLiteral("chipRow"));
    m_chipScroll->setFrameShape(QFrame::NoFrame);
    m_chipScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollpage::setUp(*m_chipScroll);
    sidewaysstrip::setUp(*m_chipScroll);
    m_chipScroll->viewport()->setAutoFillBackground(false);
    m_chips = new QWidget(m_chipScroll);
    m_chipLayout = new QHBoxLayout(m_chips);
    m_chipLayout->setContentsMargins(0, 0, 0, 0);
    m_chipLayout->setSpacing(8);
    m_chipScroll->setWidget(m_chips);
    // The scroll area fills its widget's background; the chips sit on the card's own.
    m_chips->setAutoFillBackground(false);
    column->addWidget(m_chipScroll);
}

void RevenueChartCard::setContent(const revenue::RevenueSnapshot& snapshot, const revenue::RevenueQuery& query,
                            const revenue::Annotations& annotations, bool showAnnotations, const QString& currency)
{
    {
        // Without the blocker, setChecked() would emit toggled and write the shown state back into
        // the preferences.
        const QSignalBlocker block(m_annotationsButton);
        m_annotationsButton->setChecked(showAnnotations);
    }
    if (QAbstractButton* button = m_splits->button(int(query.split)))
        button->setChecked(true);
    m_chart->setModel(revenuechart::chartModel(snapshot, query, showAnnotations ? &annotations : nullptr, currency));
    showChips(annotations, showAnnotations);
}

void RevenueChartCard::showChips(const revenue::Annotations& annotations, bool visible)
{
    // Emptied before the early return, so a hidden row keeps no chips of an earlier query. The
    // trailing stretch is added anew whenever the row is filled.
    clearLayout(m_chipLayout);
    const bool shown = visible && !annotations.marks.isEmpty();
    m_chipScroll->setVisible(shown);
    if (!shown)
        return;
    int height = 0;
    for (const ActivityType type : activitytype::allCases()) {
        const qint64 count = annotations.counts.value(type);
        if (count <= 0)
            continue;
        auto* chip = new TintedPanel(Look{activitystyle::color(type), 0.1, ColorRole::Secondary, 0.0, 4}, m_chips);
        chip->setObjectName(QStringLiteral("annotationChip"));
        auto* row = new QHBoxLayout(chip);
        row->setContentsMargins(6, 3, 6, 3);
        row->setSpacing(4);
        row->addWidget(new SymbolLabel(activitystyle::icon(type), activitystyle::color(type), TextStyle::Caption2, chip));
        QLabel* text = styledLabel(tr("%1 (%2)").arg(activitystyle::label(type)).arg(count), TextStyle::Caption2,
                                   ColorRole::Secondary, chip);
        text->setObjectName(QStringLiteral("chipLabel"));
        row->addWidget(text);
        m_chipLayout->addWidget(chip);
        // The chips are shown with the next turn of the event loop, so the row's own hint does not count them yet.
        height = std::max(height, chip->sizeHint().height());
    }
    m_chipLayout->addStretch(1);
    // The row is pinned to the tallest chip: chips of 18 and 20 pixels give a height of 20. Both
    // scroll bars are off, so a lower row would cut the chips.
    m_chipScroll->setFixedHeight(height);
}
