#include "model/records/ActivityEvent.h"
#include "model/records/AppSettings.h"
#include "model/records/RevenueDay.h"
#include "model/records/SubscriptionEventDay.h"
#include "platform/prefs/PrefKeys.h"
#include "platform/prefs/Prefs.h"
#include "revenue/providers/RevenueDays.h"
#include "revenue/views/KpiTile.h"
#include "revenue/views/RevenueChartCard.h"
#include "revenue/views/RevenueContent.h"
#include "support/Click.h"
#include "support/ClippedText.h"
#include "support/FindChild.h"
#include "support/Shot.h"
#include "support/StoreFixture.h"
#include "support/Wait.h"
#include "ui/chart/StackedBarChartView.h"

#include "support/QStringPrinter.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

namespace {

using namespace revenue;
using testsupport::child;
using testsupport::StoreTest;

class RevenueContentTest : public StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        today = QDate::currentDate();
    }

    void revenue(int daysAgo, const QString& sku, const QString& title, const QString& country, double proceeds,
                 qint64 units, const QString& app = QStringLiteral("com.example.pocket"))
    {
        ctx().insert(std::make_unique<RevenueDay>(dayInstant(today.addDays(-daysAgo)), app, RevenueSource::playStore,
                                                  sku, title, sku.isEmpty() ? RevenueDay::ProductKind::app
                                                                            : RevenueDay::ProductKind::subscription,
                                                  country, QStringLiteral("USD"), proceeds, units));
    }
    void event(ActivityType type, int daysAgo, const QString& summary)
    {
        ctx().insert(std::make_unique<ActivityEvent>(type, QStringLiteral("6447"), summary, QString(),
                                                     ActivitySeverity::info,
                                                     QDateTime(today.addDays(-daysAgo), QTime(10, 0))));
    }
    RevenueQuery query(TimeRange range = TimeRange::days30) const
    {
        return RevenueQuery::forRange(QStringLiteral("com.example.pocket"), QStringLiteral("6447"),
                                      RevenueSource::playStore, range, today);
    }
    QStringList legend(const RevenueContent& content) const
    {
        QStringList names;
        for (const StackedBarChartModel::Series& s : child<StackedBarChartView>(content, "proceedsChart")->model().series())
            names.append(s.name);
        return names;
    }
    QStringList tileValues(const RevenueContent& content) const
    {
        QStringList values;
        for (const KpiTile* tile : content.findChildren<KpiTile*>())
            values.append(tile->accessibleName());
        return values;
    }
    void seed()
    {
        const char* countries[] = {"US", "DE", "GB", "JP", "FR", "BR"};
        for (int ago = 0; ago <= 30; ++ago) {
            revenue(ago, {}, {}, QString::fromLatin1(countries[ago % 6]), 12.5 + ago % 5, 9 + ago % 4);
            revenue(ago, QStringLiteral("pro.monthly"), QStringLiteral("Pocket Pro"), QString::fromLatin1(countries[ago % 3]),
                    40 + (ago * 7) % 23, 3);
            if (ago % 4 == 0)
                revenue(ago, QStringLiteral("pro.yearly"), QStringLiteral("Pocket Pro Yearly"), QStringLiteral("US"), 89.99, 1);
        }
        for (int ago = 0; ago < 30; ago += 3) {
            auto* subs = ctx().insert(std::make_unique<SubscriptionEventDay>(
                dayInstant(today.addDays(-ago)), QStringLiteral("com.example.pocket"), RevenueSource::playStore,
                QStringLiteral("pro.monthly"), QStringLiteral("Pocket Pro"), QStringLiteral("US")));
            subs->setNewSubscriptions(4);
            subs->setRenewals(9);
            subs->setCancellations(1);
            subs->setTrialStarts(3);
            subs->setTrialConversions(ago % 2);
            subs->setActiveAtEndOfDay(310 - ago);
        }
        event(ActivityType::push, 4, QStringLiteral("Pushed 3 locales"));
        event(ActivityType::push, 4, QStringLiteral("Pushed German (Germany)"));
        event(ActivityType::localeCreate, 4, QStringLiteral("Added Japanese"));
        event(ActivityType::versionCreate, 17, QStringLiteral("Created version 2.4"));
        event(ActivityType::sync, 2, QStringLiteral("Pulled listings"));
        ctx().save();
    }

    QDate today;
};

TEST_F(RevenueContentTest, ARangeWithRevenueShowsTilesChartTopListsAndSummary)
{
    prefs().set(pref::PerformanceShowAnnotations, true);
    seed();
    RevenueContent content(ctx());
    content.resize(900, 1200);
    content.show();
    QSignalSpy has(&content, &RevenueContent::hasRevenueChanged);
    content.setQuery(query());
    EXPECT_TRUE(content.hasRevenue());
    EXPECT_EQ(has.count(), 1);

    const QStringList tiles = tileValues(content);
    ASSERT_EQ(tiles.size(), 6);
    EXPECT_TRUE(tiles[0].startsWith(QStringLiteral("Net proceeds: $"))) << tiles[0].toStdString();
    EXPECT_TRUE(tiles[2].startsWith(QStringLiteral("Active subscribers: 310, as of "))) << tiles[2].toStdString();
    EXPECT_EQ(legend(content), (QStringList{"Pocket Pro", "Pocket Pro Yearly", "App"}));
    EXPECT_EQ(child<StackedBarChartView>(content, "proceedsChart")->model().rules().size(), 3);
    QStringList chips;
    for (const QLabel* label : content.findChildren<QLabel*>(QStringLiteral("chipLabel")))
        chips.append(label->text());
    EXPECT_EQ(chips, (QStringList{"Push (2)", "Locale added (1)", "Version created (1)"}));
    EXPECT_TRUE(child<QWidget>(content, "subscriptionSummaryCard")->isVisible());

    EXPECT_GT(child<QScrollArea>(content, "chipRow")->height(), 0);
    testsupport::shoot(&content, QStringLiteral("revenue-content-chart-annotations.png"));
}

TEST_F(RevenueContentTest, TheChartHasADayPerColumnAndMarksEveryStrideOfTheRange)
{
    const struct {
        TimeRange range;
        int columns;
        int stride;
    } cases[] = {{TimeRange::days7, 8, 1}, {TimeRange::days30, 31, 3}, {TimeRange::days90, 91, 11}};
    for (const auto& c : cases) {
        RevenueSnapshot snapshot;
        snapshot.hasRevenue = true;
        snapshot.lastDay = today;
        snapshot.chart = {{QStringLiteral("App"), today.addDays(-rangeDays(c.range)), 5}, {QStringLiteral("App"), today, 7}};
        Annotations ahead;
        ahead.marks = {{today.addDays(2), ActivityType::push, 1, QStringLiteral("Pushed")}};
        const StackedBarChartModel model = revenuechart::chartModel(snapshot, query(c.range), nullptr, "USD");
        EXPECT_EQ(model.columnCount(), c.columns);
        const QList<int> marked = model.markedColumns();
        ASSERT_GE(marked.size(), 2);
        EXPECT_EQ(marked[1] - marked[0], c.stride);
        EXPECT_EQ(model.columnTotal(0), 5);
        EXPECT_EQ(model.columnTotal(c.columns - 1), 7);
        // The columns end at today whatever lies ahead: an event, or a row dated in the year 9999.
        snapshot.chart.append({QStringLiteral("App"), QDate(9999, 12, 31), 3});
        snapshot.lastDay = QDate(9999, 12, 31);
        const StackedBarChartModel withAhead = revenuechart::chartModel(snapshot, query(c.range), &ahead, "USD");
        EXPECT_EQ(withAhead.columnCount(), c.columns);
        EXPECT_TRUE(withAhead.rules().isEmpty());
        EXPECT_EQ(withAhead.columnTotal(c.columns - 1), 7);
    }
}

TEST_F(RevenueContentTest, ATileReadsAsOneSentenceWithItsChange)
{
    const struct {
        KpiTileFace face;
        const char* text;
    } cases[] = {
        {{"Units", "1,204", -0.08, ColorRole::Blue, "cart.fill", {}}, "Units: 1,204, down 8 percent vs. prior period"},
        {{"Net proceeds", "$12", -0.004, ColorRole::Green, "dollarsign.circle.fill", {}},
         "Net proceeds: $12, down 0 percent vs. prior period"},
        {{"Net proceeds", "$12", 0.0, ColorRole::Green, "dollarsign.circle.fill", {}},
         "Net proceeds: $12, up 0 percent vs. prior period"},
        {{"Active subscribers", "40", std::nullopt, ColorRole::Purple, "person.2.fill", "as of Jan 5, 2024"},
         "Active subscribers: 40, as of Jan 5, 2024"},
    };
    for (const auto& c : cases) {
        const KpiTile tile(c.face);
        EXPECT_EQ(tile.accessibleName(), QString::fromUtf8(c.text));
        const QLabel* delta = tile.findChild<QLabel*>(QStringLiteral("deltaLabel"));
        EXPECT_EQ(delta != nullptr, c.face.delta.has_value()) << c.text;
        if (delta) {
            EXPECT_EQ(delta->text(), deltaFace(*c.face.delta).text);
        }
    }
}

TEST_F(RevenueContentTest, EveryTileShowsItsWholeTitleBesideItsChangeAtEveryWidth)
{
    seed();
    RevenueContent content(ctx());
    content.show();
    content.setQuery(query());
    // Every width from a narrow window to a 1440×900 one: each count of columns is met at its narrowest.
    for (int width = 700; width <= 1200; width += 8) {
        content.resize(width, 1200);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        const QList<KpiTile*> tiles = content.findChildren<KpiTile*>();
        ASSERT_FALSE(tiles.isEmpty());
        ASSERT_NE(tiles.first()->findChild<QLabel*>(QStringLiteral("deltaLabel")), nullptr);  // "Net proceeds" changed
        for (const KpiTile* tile : tiles) {
            const QStringList cut = testsupport::clippedTexts(tile);
            EXPECT_TRUE(cut.isEmpty()) << width << ": " << cut.join(u'\n').toStdString();
            EXPECT_GE(tile->width(), tile->minimumSizeHint().width()) << width << ": " << tile->accessibleName().toStdString();
        }
        if (width == 940)  // seven columns at their narrowest
            testsupport::shoot(&content, QStringLiteral("revenue-tiles-%1.png").arg(width));
    }
}

TEST_F(RevenueContentTest, TopListsStandSideBySideWhenTheWidthAllowsAndStackOtherwise)
{
    seed();
    RevenueContent content(ctx());
    content.resize(900, 1400);
    content.show();
    content.setQuery(query());
    QWidget* products = child<QWidget>(content, "topProductsCard");
    QWidget* countries = child<QWidget>(content, "topCountriesCard");
    ASSERT_TRUE(testsupport::waitUntil([&] { return countries->x() > products->x(); }));
    EXPECT_EQ(countries->y(), products->y());
    content.resize(420, 2000);
    ASSERT_TRUE(testsupport::waitUntil([&] { return countries->y() > products->y(); }));
    EXPECT_EQ(countries->x(), products->x());
    EXPECT_EQ(products->findChildren<QWidget*>(QStringLiteral("topListRow")).size(), 3);
}

TEST_F(RevenueContentTest, SplitAndAnnotationControlsRedrawTheChart)
{
    prefs().set(pref::PerformanceShowAnnotations, true);
    seed();
    RevenueContent content(ctx());
    content.resize(900, 1200);
    content.show();
    content.setQuery(query(TimeRange::days7));
    QSignalSpy split(&content, &RevenueContent::splitChanged);

    ASSERT_TRUE(testsupport::click(child<QToolButton>(content, "countrySplitButton")));
    EXPECT_EQ(split.count(), 1);
    EXPECT_EQ(content.query().split, SplitDimension::country);
    EXPECT_EQ(legend(content).size(), 6);
    EXPECT_TRUE(legend(content).contains(QStringLiteral("JP")));

    ASSERT_TRUE(testsupport::click(child<QToolButton>(content, "annotationsButton")));
    EXPECT_FALSE(prefs().get(pref::PerformanceShowAnnotations));
    EXPECT_TRUE(child<StackedBarChartView>(content, "proceedsChart")->model().rules().isEmpty());
    EXPECT_FALSE(child<QScrollArea>(content, "chipRow")->isVisible());
    prefs().set(pref::PerformanceShowAnnotations, true);
    EXPECT_EQ(child<StackedBarChartView>(content, "proceedsChart")->model().rules().size(), 2);
}

TEST_F(RevenueContentTest, NewRowsOfTheAppShowAndARangeWithoutRevenueShowsNothing)
{
    RevenueContent content(ctx());
    content.resize(900, 1200);
    content.show();
    QSignalSpy has(&content, &RevenueContent::hasRevenueChanged);
    content.setQuery(query());
    EXPECT_FALSE(content.hasRevenue());
    EXPECT_FALSE(child<QWidget>(content, "chartCard")->isVisible());

    // Subscription rows alone leave the range without revenue.
    ctx().insert(std::make_unique<SubscriptionEventDay>(dayInstant(today), QStringLiteral("com.example.pocket"),
                                                        RevenueSource::playStore, QStringLiteral("pro"),
                                                        QStringLiteral("Pro"), QStringLiteral("US")));
    revenue(1, {}, {}, QStringLiteral("US"), 5, 1, QStringLiteral("another.app"));
    ctx().save();
    QCoreApplication::processEvents();
    EXPECT_FALSE(content.hasRevenue());

    revenue(1, {}, {}, QStringLiteral("US"), 1250, 3);
    ctx().save();
    ASSERT_TRUE(testsupport::waitUntil([&] { return content.hasRevenue(); }));
    EXPECT_EQ(has.count(), 1);
    EXPECT_TRUE(child<QWidget>(content, "chartCard")->isVisible());
    EXPECT_TRUE(tileValues(content).first().startsWith(QStringLiteral("Net proceeds: $1,250"))) << tileValues(content).first().toStdString();

    EXPECT_FALSE(child<QLabel>(content, "otherCurrenciesLabel")->isVisible());

    // In another display currency the dollars are named apart, never shown as euros.
    RevenueQuery euros = query();
    euros.currency = QStringLiteral("EUR");
    content.setQuery(euros);
    EXPECT_TRUE(tileValues(content).first().startsWith(QStringLiteral("Net proceeds: €0"))) << tileValues(content).first().toStdString();
    EXPECT_TRUE(child<QLabel>(content, "otherCurrenciesLabel")->isVisible());
    EXPECT_EQ(child<QLabel>(content, "otherCurrenciesLabel")->text(), QStringLiteral("Also USD 1,250, not converted"));
}

} // namespace
