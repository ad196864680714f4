// The tracked-keywords list against plain references measured in the same run, with the ratios printed at the
// end, over 10,000 keywords with 1,000,000 scans: the first showing of the keywords screen from the store (the
// store opened, its rows read from the keywords, their metrics, the 12 newest positions and the newest top apps
// of each, then the table shown and painted) against a bare SQLite read of the same keywords, metrics and
// positions put as texts into a bare QTableView over a QStandardItemModel; one search keystroke through the
// filter and sort against a loop that lower-cases and matches the same term, notes, country and tag texts; one
// keyword's row built again against the whole list.
#include "BareSqlite.h"
#include "BenchKeywordStore.h"
#include "BenchRanks.h"
#include "RatioReporter.h"

#include "keywords/engine/KeywordList.h"
#include "keywords/engine/KeywordRow.h"
#include "model/ModelContainer.h"
#include "model/ModelContext.h"
#include "model/records/AppRecord.h"
#include "model/records/Keyword.h"
#include "model/records/KeywordMetrics.h"
#include "model/records/Localization.h"
#include "nav/AppNavigationModel.h"
#include "support/TempHome.h"
#include "keywords/views/KeywordTableModel.h"
#include "keywords/views/KeywordsView.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimeZone>

#include <sqlite3.h>

#include <cstdio>

namespace {

constexpr int kKeywords = 10000;
constexpr int kScansPerKeyword = 100;
const QDateTime kNow(QDate(2024, 6, 1), QTime(12, 0), QTimeZone::utc());
const QString kKeystroke = QStringLiteral("photo e");

QString g_store;

// The keywords, their metrics and each one's 12 newest positions, read with one prepared statement per
// keyword through the same index: the least a first showing must read.
void BM_FirstShow_BareSqlite(benchmark::State& state)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(g_store).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* newest = nullptr;
    sqlite3_prepare_v2(db, "SELECT position FROM KeywordRank WHERE keyword = ? ORDER BY scannedAt DESC LIMIT 12", -1,
                       &newest, nullptr);
    for (auto _ : state) {
        qint64 total = readEveryColumn(db, "SELECT pk, term, country, tags, isFavorite, notes, addedAt, app FROM Keyword")
                       + readEveryColumn(db, "SELECT popularity, difficulty, keyword FROM KeywordMetrics");
        for (int k = 1; k <= kKeywords; ++k) {
            sqlite3_bind_int64(newest, 1, k);
            while (sqlite3_step(newest) == SQLITE_ROW)
                total += sqlite3_column_int64(newest, 0);
            sqlite3_reset(newest);
        }
        benchmark::DoNotOptimize(total);
    }
    sqlite3_finalize(newest);
    sqlite3_close(db);
}

void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

template <typename View>
void showAndPaint(View& view)
{
    view.resize(1400, 900);
    view.show();
    settle();
    view.repaint();
}

QString fromColumn(sqlite3_stmt* stmt, int column)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)),
                             sqlite3_column_bytes(stmt, column));
}

// The same read as above, with each keyword's texts put into a bare table that is shown and painted: the least
// a first showing of the screen could cost.
void BM_FirstShow_BareSqliteAndTable(benchmark::State& state)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(g_store).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* keywords = nullptr;
    sqlite3_prepare_v2(db, "SELECT pk, term, country, tags, isFavorite, notes, addedAt, app FROM Keyword", -1,
                       &keywords, nullptr);
    sqlite3_stmt* metrics = nullptr;
    sqlite3_prepare_v2(db, "SELECT popularity, difficulty, keyword FROM KeywordMetrics", -1, &metrics, nullptr);
    sqlite3_stmt* newest = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT position, scannedAt, topAppsJSON FROM KeywordRank WHERE keyword = ? "
                       "ORDER BY scannedAt DESC LIMIT 12",
                       -1, &newest, nullptr);
    for (auto _ : state) {
        QHash<qint64, std::pair<double, double>> scores;
        while (sqlite3_step(metrics) == SQLITE_ROW)
            scores.insert(sqlite3_column_int64(metrics, 2),
                          {sqlite3_column_double(metrics, 0), sqlite3_column_double(metrics, 1)});
        sqlite3_reset(metrics);

        auto model = std::make_unique<QStandardItemModel>(0, KeywordTableModel::kColumnCount);
        while (sqlite3_step(keywords) == SQLITE_ROW) {
            const qint64 pk = sqlite3_column_int64(keywords, 0);
            QList<QStandardItem*> row(KeywordTableModel::kColumnCount, nullptr);
            row[KeywordTableModel::tier] = new QStandardItem;
            row[KeywordTableModel::keyword] = new QStandardItem(fromColumn(keywords, 1));
            row[KeywordTableModel::notes] = new QStandardItem(fromColumn(keywords, 5));
            row[KeywordTableModel::country] = new QStandardItem(fromColumn(keywords, 2).toUpper());
            const auto score = scores.constFind(pk);
            row[KeywordTableModel::popularity]
                = new QStandardItem(score == scores.cend() ? QString() : QString::number(score->first, 'f', 0));
            row[KeywordTableModel::difficulty]
                = new QStandardItem(score == scores.cend() ? QString() : QString::number(score->second, 'f', 0));
            QString rank;
            QString topApps;
            QString lastScan;
            sqlite3_bind_int64(newest, 1, pk);
            for (int scan = 0; sqlite3_step(newest) == SQLITE_ROW; ++scan) {
                const qint64 position = sqlite3_column_int64(newest, 0);
                if (scan == 0) {
                    rank = QStringLiteral("#%1").arg(position);
                    topApps = fromColumn(newest, 2);
                    lastScan = QDateTime::fromMSecsSinceEpoch(sqlite3_column_int64(newest, 1) / 1000, QTimeZone::utc())
                                   .date()
                                   .toString(Qt::ISODate);
                }
            }
            sqlite3_reset(newest);
            row[KeywordTableModel::rank] = new QStandardItem(rank);
            row[KeywordTableModel::topApps] = new QStandardItem(topApps);
            row[KeywordTableModel::lastScan] = new QStandardItem(lastScan);
            row[KeywordTableModel::actions] = new QStandardItem;
            model->appendRow(row);
        }
        sqlite3_reset(keywords);
        auto view = std::make_unique<QTableView>();
        view->setModel(model.get());
        showAndPaint(*view);
        state.PauseTiming();
        view.reset();
        model.reset();
        settle();
        state.ResumeTiming();
    }
    sqlite3_finalize(newest);
    sqlite3_finalize(metrics);
    sqlite3_finalize(keywords);
    sqlite3_close(db);
}

std::unique_ptr<AppNavigationModel> g_nav;

// The keywords screen shown and painted from the store, as the reference reads it: the store's opening, which
// reads the keywords and their metrics, is timed with the screen.
void BM_FirstShow_Screen(benchmark::State& state)
{
    for (auto _ : state) {
        auto container = ModelContainer::open(g_store);
        AppRecord* app = container->mainContext().fetchFirst<AppRecord>();
        auto view = std::make_unique<KeywordsView>(*app, container->mainContext(), *g_nav);
        showAndPaint(*view);
        state.PauseTiming();
        view.reset();
        settle();
        container.reset();
        state.ResumeTiming();
    }
}

// Context: the scans' read alone, on a store just opened.
void BM_FirstShow_ScansOnly(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto container = ModelContainer::open(g_store);
        AppRecord* app = container->mainContext().fetchFirst<AppRecord>();
        state.ResumeTiming();
        benchmark::DoNotOptimize(keywords::recentScans(app->keywords()).size());
        state.PauseTiming();
        container.reset();
        state.ResumeTiming();
    }
}

// The rows of a first showing, sorted by rank, read from the store as the bare read is: the store's opening
// (reading every resident record) inside the timing.
void BM_FirstShow_OpenAndRows(benchmark::State& state)
{
    for (auto _ : state) {
        auto container = ModelContainer::open(g_store);
        AppRecord* app = container->mainContext().fetchFirst<AppRecord>();
        benchmark::DoNotOptimize(keywords::buildSortedRows(*app, {}, keywords::SortMode::rank).size());
        state.PauseTiming();
        container.reset();
        state.ResumeTiming();
    }
}

struct Shown {
    std::unique_ptr<ModelContainer> container;
    AppRecord* app = nullptr;
    QList<keywords::KeywordRow> rows;
};
Shown g_shown;

void BM_Keystroke_PlainLoop(benchmark::State& state)
{
    const QString needle = kKeystroke.toLower();
    for (auto _ : state) {
        qsizetype kept = 0;
        for (const Keyword* keyword : g_shown.app->keywords()) {
            bool match = keyword->term().toLower().contains(needle) || keyword->notes().toLower().contains(needle)
                         || keyword->country().toLower().contains(needle);
            for (qsizetype t = 0; !match && t < keyword->tags().size(); ++t)
                match = keyword->tags()[t].toLower().contains(needle);
            kept += match ? 1 : 0;
        }
        benchmark::DoNotOptimize(kept);
    }
}

void BM_Keystroke_Pipeline(benchmark::State& state)
{
    keywords::KeywordFilter filter;
    filter.search = kKeystroke;
    for (auto _ : state)
        benchmark::DoNotOptimize(keywords::listOrder(g_shown.rows, filter, keywords::SortMode::rank).size());
}

void BM_OneRow(benchmark::State& state)
{
    const keywords::KeywordRowContext context = keywords::KeywordRowContext::make(*g_shown.app);
    const Keyword* keyword = g_shown.app->keywords()[4321];
    for (auto _ : state)
        benchmark::DoNotOptimize(keywords::makeRow(*keyword, context).history.size());
}

void BM_AllRows(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(keywords::buildRows(*g_shown.app).size());
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const testsupport::TempHome home;  // the screen reads preferences
    g_nav = std::make_unique<AppNavigationModel>();
    QTemporaryDir dir;
    std::printf("Generating %d keywords and %d scans...\n", kKeywords, kKeywords * kScansPerKeyword);
    std::fflush(stdout);
    g_store = dir.filePath(QStringLiteral("Quorvix.store"));
    writeKeywordStore(g_store, kKeywords, kScansPerKeyword, kNow);

    // The first-show runs open and close the store themselves; the shown list keeps a copy of its own open.
    QDir().mkpath(dir.filePath(QStringLiteral("shown")));
    const QString shownStore = dir.filePath(QStringLiteral("shown/Quorvix.store"));
    QFile::copy(g_store, shownStore);
    g_shown.container = ModelContainer::open(shownStore);
    g_shown.app = g_shown.container->mainContext().fetchFirst<AppRecord>();
    g_shown.rows = keywords::buildRows(*g_shown.app);

    using benchmark::RegisterBenchmark;
    RegisterBenchmark("FirstShow/BareSqlite", BM_FirstShow_BareSqlite)->Unit(benchmark::kMillisecond)->UseRealTime();
    RegisterBenchmark("FirstShow/BareSqliteAndTable", BM_FirstShow_BareSqliteAndTable)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    RegisterBenchmark("FirstShow/Screen", BM_FirstShow_Screen)->Unit(benchmark::kMillisecond)->UseRealTime();
    RegisterBenchmark("FirstShow/ScansOnly", BM_FirstShow_ScansOnly)->Unit(benchmark::kMillisecond)->UseRealTime();
    RegisterBenchmark("FirstShow/OpenAndRows", BM_FirstShow_OpenAndRows)->Unit(benchmark::kMillisecond)->UseRealTime();
    RegisterBenchmark("Keystroke/PlainLoop", BM_Keystroke_PlainLoop)->Unit(benchmark::kMicrosecond)->UseRealTime();
    RegisterBenchmark("Keystroke/Pipeline", BM_Keystroke_Pipeline)->Unit(benchmark::kMicrosecond)->UseRealTime();
    RegisterBenchmark("Rows/One", BM_OneRow)->Unit(benchmark::kMicrosecond)->UseRealTime();
    RegisterBenchmark("Rows/All", BM_AllRows)->Unit(benchmark::kMicrosecond)->UseRealTime();

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.ratio("first show: the screen of 10,000 keywords vs bare read and table", "FirstShow/Screen/real_time",
                   "FirstShow/BareSqliteAndTable/real_time", 3.0);
    reporter.note("the rows read from the store vs the bare read alone", "FirstShow/OpenAndRows/real_time",
                  "FirstShow/BareSqlite/real_time", "the part of the first showing that reads the store");
    reporter.ratio("one search keystroke vs plain lower-case-and-match loop", "Keystroke/Pipeline/real_time",
                   "Keystroke/PlainLoop/real_time", 4.0);
    reporter.ratio("one keyword's row built again vs the whole list", "Rows/One/real_time", "Rows/All/real_time", 0.05);
    reporter.note("reading the newest scans alone vs bare SQLite read", "FirstShow/ScansOnly/real_time",
                  "FirstShow/BareSqlite/real_time", "the scans become records of the context, which other views share");
    benchmark::Shutdown();
    g_shown = {};  // closes the store while its folder still exists
    g_nav.reset();
    return reporter.exitCode();
}
