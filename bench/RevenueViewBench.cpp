// The Revenue workspace's two costs that grow with the data, each against the least a bare program would do in
// the same run: one app's figures (90 days, product split) from a store of 5 years × 200 apps of daily rows
// against bare SQLite GROUP BY statements of the same sums, and a repaint of the daily chart at 90 days × 175
// series against bare QPainter calls filling the same rectangles and drawing a polyline of the day totals.
#include "BareSqlite.h"
#include "RatioReporter.h"

#include "model/ModelContainer.h"
#include "model/ModelContext.h"
#include "model/store/Database.h"
#include "revenue/RevenueAggregates.h"
#include "revenue/providers/RevenueDays.h"
#include "ui/chart/StackedBarChartView.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>

namespace {

// 200 apps over 1,825 days give 730,000 revenue rows, two a day per app, and 365,000 subscription
// rows.
constexpr int kApps = 200;
constexpr int kDays = 5 * 365;
constexpr int kSeries = 175;

QString g_store;
// Read once and shared by the generated rows and the query, so a run that passes midnight still
// asks for the days it wrote.
QDate g_today;

// The rows and the query both take their key from here, which keeps them matching.
QString appKey(int a)
{
    return QStringLiteral("com.example.app%1").arg(a);
}

// Every app sells itself and one subscription in one of six countries each day, and reports one subscription
// row a day; rows go in through SQLite directly, as a long history of pulls would have left them.
void generate(const QTemporaryDir& dir)
{
    g_store = dir.filePath(QStringLiteral("Quorvix.store"));
    g_today = QDate::currentDate();
    // Opening the container first provides the tables that the INSERTs below name. The raw handle
    // belongs to the container, so it is used while the container lives and isn't closed here.
    auto container = ModelContainer::open(g_store);
    sqlite3* db = container->database().handle();
    // Over a million inserts share this transaction; committing them one at a time would make the
    // setup far slower.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* revenue = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO RevenueDay (date, appKey, sourceRaw, productSku, productTitle, productKindRaw, "
                       "country, currency, proceeds, units) VALUES (?, ?, 'appStore', ?, ?, ?, ?, 'USD', ?, ?)",
                       -1, &revenue, nullptr);
    sqlite3_stmt* subs = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO SubscriptionEventDay (date, appKey, sourceRaw, productSku, productTitle, country, "
                       "newSubscriptions, renewals, refunds, cancellations, billingRetries, trialStarts, "
                       "trialConversions, activeAtEndOfDay) VALUES (?, ?, 'appStore', 'pro', 'Pro', 'US', 3, 5, 0, 1, "
                       "0, 2, 1, ?)",
                       -1, &subs, nullptr);
    static const char* countries[] = {"US", "DE", "GB", "JP", "FR", "BR"};
    for (int a = 0; a < kApps; ++a) {
        // Bound without a copy, so the bytes are kept in a variable that outlives the day loop.
        const QByteArray key = appKey(a).toUtf8();
        for (int d = 0; d < kDays; ++d) {
            // Days count back from today: d = 0 is today and d = 1824 the oldest.
            const qint64 date = toMicroseconds(revenue::dayInstant(g_today.addDays(-d)));
            for (int product = 0; product < 2; ++product) {
                sqlite3_bind_int64(revenue, 1, date);
                sqlite3_bind_text(revenue, 2, key.constData(), int(key.size()), SQLITE_STATIC);
                sqlite3_bind_text(revenue, 3, product ? "pro" : "", -1, SQLITE_STATIC);
                sqlite3_bind_text(revenue, 4, product ? "Pro" : "", -1, SQLITE_STATIC);
                sqlite3_bind_text(revenue, 5, product ? "subscription" : "app", -1, SQLITE_STATIC);
                // The day's two products land in neighbouring countries: on d = 5 the app is in BR
                // and the subscription, at 6 % 6 = 0, in US.
                sqlite3_bind_text(revenue, 6, countries[(d + product) % 6], -1, SQLITE_STATIC);
                // Proceeds run from 10 to 22 and shift with the app: day 2 of app 100 gives (14 +
                // 100) % 13 = 10, so 20.
                sqlite3_bind_double(revenue, 7, 10.0 + (d * 7 + a) % 13);
                sqlite3_bind_int64(revenue, 8, 1 + d % 5);
                sqlite3_step(revenue);
                sqlite3_reset(revenue);
            }
            sqlite3_bind_int64(subs, 1, date);
            sqlite3_bind_text(subs, 2, key.constData(), int(key.size()), SQLITE_STATIC);
            // Stays between 100 and 106, so the bare statement that asks for activeAtEndOfDay > 0
            // matches each subscription row in its range.
            sqlite3_bind_int64(subs, 3, 100 + d % 7);
            sqlite3_step(subs);
            sqlite3_reset(subs);
        }
    }
    sqlite3_finalize(revenue);
    sqlite3_finalize(subs);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    // Run after the rows are in, so the statistics describe the full tables. They are saved in the
    // file, where the planner of a later connection finds them as well.
    sqlite3_exec(db, "ANALYZE", nullptr, nullptr, nullptr);
}

// Asks for app 100, from the middle of the key range. The bare benchmark takes its key and first
// day from this same query, so both sides cover the same app from the same day.
revenue::RevenueQuery benchQuery()
{
    return revenue::RevenueQuery::forRange(appKey(kApps / 2), QStringLiteral("1"), RevenueSource::appStore,
                                           revenue::TimeRange::days90, g_today, revenue::SplitDimension::product);
}

// A fresh reader each time, so nothing kept is reused.
void BM_Aggregates_Store(benchmark::State& state)
{
    auto container = ModelContainer::open(g_store);
    ModelContext& ctx = container->mainContext();
    const revenue::RevenueQuery query = benchQuery();
    for (auto _ : state) {
        revenue::RevenueAggregates aggregates(ctx);
        benchmark::DoNotOptimize(aggregates.snapshot(query).stats.netProceeds);
    }
}

// The same four grouped statements, prepared once, every column of every row read.
void BM_Aggregates_BareSqlite(benchmark::State& state)
{
    sqlite3* db = openBare(g_store);
    // In order: sums per day and product, sums per country, subscription counts per day, and the
    // days with active subscribers. A lower date bound is enough because generate writes no day
    // later than today. All four take the same two parameters, so one loop can bind and run them.
    const char* sqls[] = {
        "SELECT date, productSku, productTitle, SUM(proceeds), SUM(units), COUNT(*) FROM RevenueDay WHERE appKey = ? "
        "AND sourceRaw = 'appStore' AND date >= ? GROUP BY date, productSku, productTitle",
        "SELECT country, SUM(proceeds), SUM(units), COUNT(*) FROM RevenueDay WHERE appKey = ? AND sourceRaw = "
        "'appStore' AND date >= ? GROUP BY country",
        "SELECT date, SUM(newSubscriptions), SUM(renewals), SUM(cancellations), SUM(refunds), SUM(trialStarts), "
        "SUM(trialConversions), SUM(activeAtEndOfDay), COUNT(*) FROM SubscriptionEventDay WHERE appKey = ? AND "
        "sourceRaw = 'appStore' AND date >= ? GROUP BY date",
        "SELECT date, COUNT(*) FROM SubscriptionEventDay WHERE appKey = ? AND sourceRaw = 'appStore' AND date >= ? "
        "AND activeAtEndOfDay > 0 GROUP BY date"};
    std::vector<sqlite3_stmt*> statements;
    for (const char* sql : sqls) {
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &s, nullptr);
        statements.push_back(s);
    }
    const revenue::RevenueQuery query = benchQuery();
    const QByteArray key = query.appKey.toUtf8();
    // Converted by the same two calls that generate uses, so rows of the first day equal the bound
    // and >= takes them in.
    const qint64 from = toMicroseconds(revenue::dayInstant(query.firstDay));
    for (auto _ : state) {
        // Adds proceeds, counts and dates together; the total means nothing and is there so that
        // the numbers are really read.
        double sum = 0;
        for (sqlite3_stmt* s : statements) {
            sqlite3_bind_text(s, 1, key.constData(), int(key.size()), SQLITE_STATIC);
            sqlite3_bind_int64(s, 2, from);
            while (sqlite3_step(s) == SQLITE_ROW) {
                for (int c = 0; c < sqlite3_column_count(s); ++c) {
                    // The type is checked first because asking for a text column as a double would
                    // make SQLite parse the text, work the comparison doesn't want.
                    if (sqlite3_column_type(s, c) == SQLITE_TEXT)
                        sqlite3_column_text(s, c);
                    else
                        sum += sqlite3_column_double(s, c);
                }
            }
            // Rewinds the statement for the next iteration and ends its read of the database.
            sqlite3_reset(s);
        }
        benchmark::DoNotOptimize(sum);
    }
    for (sqlite3_stmt* s : statements)
        sqlite3_finalize(s);
    sqlite3_close(db);
}

// Both chart benchmarks build their view from this model. Its 175 series of 91 values come to
// 15,925 values, none of them zero.
StackedBarChartModel chartModel()
{
    QList<StackedBarChartModel::Series> series;
    for (int s = 0; s < kSeries; ++s) {
        QList<double> values;
        // Values run from 1 to 23 and vary by series and day: series 2 on day 3 gives (62 + 51) %
        // 23 = 21, so 22.
        for (int d = 0; d < 91; ++d)
            values.append(1.0 + (s * 31 + d * 17) % 23);
        series.append({QStringLiteral("Product %1").arg(s), values});
    }
    StackedBarChartModel::Options options;
    options.stride = revenue::axisStride(revenue::TimeRange::days90);
    // The labels start over after 30 columns: column 29 is Mar 30 and column 30 is Mar 1 again.
    options.columnLabel = [](int column) { return QStringLiteral("Mar %1").arg(column % 30 + 1); };
    QList<StackedBarChartModel::Rule> rules{{12, ColorRole::Blue, QStringLiteral("icloud.and.arrow.up"), QString()},
                                            {40, ColorRole::Green, QStringLiteral("plus.circle"), QString()}};
    return StackedBarChartModel(91, series, rules, options);
}

// The model and size are set before the loop, leaving the repaint as the timed part. The view is
// never shown, as QWidget::render can draw a hidden widget into an image.
void BM_ChartRepaint_View(benchmark::State& state)
{
    StackedBarChartView view;
    view.setModel(chartModel());
    view.resize(1000, view.heightForWidth(1000));
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        view.render(&image);
        benchmark::DoNotOptimize(image.constBits());
    }
}

// The view here is not painted: it supplies the rectangles, totals and colours, which are gathered
// before the loop so that mostly fills and one polyline are timed.
void BM_ChartRepaint_BareQPainter(benchmark::State& state)
{
    StackedBarChartView view;
    view.setModel(chartModel());
    view.resize(1000, view.heightForWidth(1000));
    // A reference into the view, so the view must outlive the loop and keep its model and size.
    const StackedBarChartModel::Geometry& g = view.geometry();
    QList<QPointF> totals;
    // Each point sits at the middle of its column: on a plot 910 wide, column 0 is 5 from the left
    // edge and column 90 is 905. Painter y grows downward, so the height is taken off the bottom,
    // and a total equal to yMax reaches the top.
    for (int c = 0; c < 91; ++c)
        totals.append(QPointF(g.plot.left() + g.plot.width() * (c + 0.5) / 91,
                              g.plot.bottom() - view.model().columnTotal(c) / view.model().yMax() * g.plot.height()));
    QList<QColor> colours;
    for (int s = 0; s < kSeries; ++s)
        colours.append(StackedBarChartModel::seriesColor(s, view.palette()));
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // Covers the previous iteration's drawing, so each repaint starts from a plain background.
        image.fill(Qt::white);
        QPainter painter(&image);
        for (const StackedBarChartModel::Segment& segment : g.segments)
            painter.fillRect(segment.rect, colours[segment.series]);
        painter.setPen(QPen(Qt::black, 1));
        painter.drawPolyline(totals.constData(), int(totals.size()));
        // Ends the painting before the pixels are handed on and before the next iteration opens
        // another painter on the same image.
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

} // namespace

int main(int argc, char* argv[])
{
    // QApplication picks its platform plugin while it is constructed, so this has to come first. A
    // platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    // Only the two aggregate benchmarks read this store; the chart ones make their own data.
    generate(dir);
    using benchmark::RegisterBenchmark;
    RegisterBenchmark("Aggregates/BareSqlite", BM_Aggregates_BareSqlite)->Unit(benchmark::kMillisecond)->UseRealTime();
    RegisterBenchmark("Aggregates/Store", BM_Aggregates_Store)->Unit(benchmark::kMillisecond)->UseRealTime();
    RegisterBenchmark("ChartRepaint/BareQPainter", BM_ChartRepaint_BareQPainter)->Unit(benchmark::kMillisecond)->UseRealTime();
    RegisterBenchmark("ChartRepaint/View", BM_ChartRepaint_View)->Unit(benchmark::kMillisecond)->UseRealTime();

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    // The ratios come after the run because the reporter gets its times from it. The names must
    // match the registered ones plus "/real_time", so renaming a benchmark means changing it here
    // too.
    reporter.ratio("one app's figures, 90 days, product split vs bare GROUP BY", "Aggregates/Store/real_time",
                   "Aggregates/BareSqlite/real_time", 2.0);
    reporter.ratio("daily chart repaint, 90 days x 175 series vs bare QPainter", "ChartRepaint/View/real_time",
                   "ChartRepaint/BareQPainter/real_time", 2.0);
    benchmark::Shutdown();
    return reporter.exitCode();
}
