/*
 * Shows the figures of one revenue query and draws them again when something they depend on
 * changes. A new query, the aggregates, the activity events, the annotation preference and the
 * split picker all lead to render(), which takes a snapshot and fills the cards from it.
 * Annotations are kept apart in m_annotations and must be reloaded before render() wherever they
 * may have changed, because render() does not read them. The frame learns of the outcome through
 * hasRevenueChanged() and failureChanged().
 */
#include "revenue/views/RevenueContent.h"

#include "model/ModelContext.h"
#include "model/RecordWatch.h"
#include "model/StoreError.h"
#include "platform/prefs/PrefKeys.h"
#include "platform/prefs/Prefs.h"
#include "platform/system/Log.h"
#include "revenue/RevenueAggregates.h"
#include "revenue/views/KpiTile.h"
#include "revenue/views/RevenueChartCard.h"
#include "revenue/views/SubscriptionSummaryCard.h"
#include "revenue/views/TopListCard.h"
#include "platform/text/DateText.h"
#include "ui/widgets/AdaptiveGridLayout.h"
#include "ui/widgets/ClearLayout.h"
#include "ui/widgets/StyledLabel.h"

#include <QBoxLayout>
#include <QLabel>
#include <QResizeEvent>

namespace {

// Below this width the two top lists stack instead of standing side by side.
constexpr int kSideBySideWidth = 560;
// The narrowest key-figure column; a tile whose title and change need more widens every column.
constexpr int kTileMinimumWidth = 124;

} // namespace

RevenueContent::RevenueContent(ModelContext& context, QWidget* parent)
    : QWidget(parent), m_context(context), m_aggregates(new revenue::RevenueAggregates(context, this))
{
    setObjectName(QStringLiteral("revenueContent"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);

    m_through = styledLabel(QString(), TextStyle::Caption, ColorRole::Secondary, this);
    m_through->setObjectName(QStringLiteral("figuresThroughLabel"));
    column->addWidget(m_through);
    m_otherCurrencies = styledLabel(QString(), TextStyle::Caption, ColorRole::Secondary, this);
    m_otherCurrencies->setObjectName(QStringLiteral("otherCurrenciesLabel"));
    m_otherCurrencies->setWordWrap(true);
    column->addWidget(m_otherCurrencies);

    m_tiles = new QWidget(this);
    m_tiles->setObjectName(QStringLiteral("kpiGrid"));
    auto* grid = new AdaptiveGridLayout(kTileMinimumWidth, 12, 12, m_tiles);
    grid->setCentered(true);
    column->addWidget(m_tiles);

    m_chartCard = new RevenueChartCard(this);
    column->addWidget(m_chartCard);

    m_topRow = new QWidget(this);
    m_topLayout = new QBoxLayout(QBoxLayout::LeftToRight, m_topRow);
    m_topLayout->setContentsMargins(0, 0, 0, 0);
    m_topLayout->setSpacing(16);
    m_topProducts = new TopListCard(TopListCard::Kind::products, m_topRow);
    m_topCountries = new TopListCard(TopListCard::Kind::countries, m_topRow);
    m_topLayout->addWidget(m_topProducts, 1, Qt::AlignTop);
    m_topLayout->addWidget(m_topCountries, 1, Qt::AlignTop);
    column->addWidget(m_topRow);

    m_subscriptions = new SubscriptionSummaryCard(this);
    column->addWidget(m_subscriptions, 0, Qt::AlignLeft);
    column->addStretch(1);

    // The aggregates report by app key, so changes for another app, or before a query is set, are
    // ignored.
    connect(m_aggregates, &revenue::RevenueAggregates::changed, this, [this](const QString& appKey) {
        if (m_hasQuery && appKey == m_query.appKey)
            render();
    });
    // The annotations change with the number of events, not with edits of one.
    auto* events = new RecordWatch(m_context, RecordType::ActivityEvent, FieldSet(), this);
    connect(events, &RecordWatch::changed, this, [this] {
        reloadAnnotations();
        render();
    });
    // The switch in the chart card lands here too: it writes the preference, and this handler
    // redraws.
    connect(&prefs(), &Prefs::changed, this, [this](const pref::KeyBase& key) {
        if (key == pref::PerformanceShowAnnotations) {
            reloadAnnotations();
            render();
        }
    });
    // The new split is stored before the signal goes out. The dashboard answers splitChanged()
    // with a setQuery() for the same split, which then matches m_query and returns without a
    // second read, as long as nothing else in the query moved.
    connect(m_chartCard, &RevenueChartCard::splitChosen, this, [this](revenue::SplitDimension split) {
        if (split == m_query.split)
            return;
        m_query.split = split;
        render();
        emit splitChanged(split);
    });
    render();
}

RevenueContent::~RevenueContent() = default;

void RevenueContent::setQuery(const revenue::RevenueQuery& query)
{
    if (m_hasQuery && query == m_query)
        return;
    // Compared with the old query, so this must come before the assignment. Only the inputs of
    // readAnnotations() count: a new split or currency is drawn with the marks already held.
    const bool annotationsMoved = !m_hasQuery || query.appAscId != m_query.appAscId
                                  || query.firstDay != m_query.firstDay || query.zone != m_query.zone;
    m_query = query;
    m_hasQuery = true;
    if (annotationsMoved)
        reloadAnnotations();
    render();
}

void RevenueContent::reloadAnnotations()
{
    // Cleared first, so that a switched-off overlay or a failed read leaves no marks of an earlier
    // query behind. A failed read is only logged, and the chart is drawn without marks.
    m_annotations = {};
    if (!m_hasQuery || !prefs().get(pref::PerformanceShowAnnotations))
        return;
    try {
        m_annotations = revenue::readAnnotations(m_context, m_query.appAscId, m_query.firstDay, m_query.zone);
    } catch (const StoreError& e) {
        diag::log(QStringLiteral("Revenue"), QStringLiteral("annotations not read: %1").arg(e.description()));
    }
}

void RevenueContent::render()
{
    revenue::RevenueSnapshot snapshot;
    // The old text is kept so the end of this function can tell whether the failure changed; a
    // repeated failure with the same text emits nothing.
    const QString hadFailure = m_failure;
    m_failure.clear();
    if (m_hasQuery) {
        try {
            snapshot = m_aggregates->snapshot(m_query);
        } catch (const StoreError& e) {
            // The frame's empty state stands in and says why.
            m_failure = e.description();
            diag::log(QStringLiteral("Revenue"), QStringLiteral("figures not read: %1").arg(e.cause()));
        }
    }
    const bool hadRevenue = m_hasRevenue;
    m_hasRevenue = snapshot.hasRevenue;
    m_tiles->setVisible(m_hasRevenue);
    m_chartCard->setVisible(m_hasRevenue);
    m_topRow->setVisible(m_hasRevenue);
    m_subscriptions->setVisible(m_hasRevenue && snapshot.hasSubscriptions);
    const QString others = revenue::otherCurrenciesText(snapshot.otherCurrencies);
    m_otherCurrencies->setText(others);
    m_otherCurrencies->setVisible(m_hasRevenue && !others.isEmpty());
    const QDate through = m_query.figuresThrough();
    m_through->setText(tr("Figures through %1").arg(datetext::mediumDate(through)));
    // Shown just when the figures stop short of today: on 5 June, figures through 4 June make it
    // visible, figures through 5 June do not.
    m_through->setVisible(m_hasRevenue && through < m_query.today);
    if (m_hasRevenue) {
        const QString currency = m_query.currency;
        // The cast is unchecked and relies on the constructor having given m_tiles an
        // AdaptiveGridLayout.
        auto* grid = static_cast<AdaptiveGridLayout*>(m_tiles->layout());
        clearLayout(grid);
        // Columns as wide as the widest tile needs, so that no title or change is cut, whatever the language.
        int widest = kTileMinimumWidth;
        // Tiles are built anew on each pass. Tiles needing 110, 150 and 130 pixels set the column
        // to 150; if all need less than 124, it stays at 124.
        for (const revenue::KpiTileFace& face : revenue::kpiTiles(snapshot.stats, currency)) {
            auto* tile = new KpiTile(face, m_tiles);
            widest = std::max(widest, tile->minimumSizeHint().width());
            grid->addWidget(tile);
        }
        grid->setMinimumColumnWidth(widest);
        m_chartCard->setContent(snapshot, m_query, m_annotations, prefs().get(pref::PerformanceShowAnnotations),
                                currency);
        m_topProducts->setEntries(snapshot.topProducts, currency, snapshot.topProductsCurrencies);
        m_topCountries->setEntries(snapshot.topCountries, currency, snapshot.topCountriesCurrencies);
        m_subscriptions->setTotals(snapshot.subscriptions);
    }
    // Signals go out last, when m_hasRevenue and m_failure both hold the new state. A receiver may
    // call back into setQuery(), as the dashboard does on failureChanged(), and an unchanged query
    // returns at once, which ends the round.
    if (hadRevenue != m_hasRevenue)
        emit hasRevenueChanged(m_hasRevenue);
    if (hadFailure != m_failure)
        emit failureChanged();
}

void RevenueContent::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The limit itself counts as wide: 560 places the lists side by side, 559 stacks them.
    m_topLayout->setDirection(event->size().width() >= kSideBySideWidth ? QBoxLayout::LeftToRight
                                                                          : QBoxLayout::TopToBottom);
}
