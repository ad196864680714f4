// The Markets keyword panel's refresh against a plain reference measured in the same run, with the ratio printed
// at the end: 10,000 keywords of one app, half of them in the storefront shown, with 1,000,000 scans. The panel
// (its keywords filtered, each one's newest position read, the list ordered and 20 chips built) against a bare
// SQLite read of the same keywords' terms and newest positions.
#include "BenchRanks.h"
#include "RatioReporter.h"

#include "markets/views/MarketsKeywordPanel.h"
#include "model/ModelContainer.h"
#include "model/ModelContext.h"
#include "model/records/AppRecord.h"
#include "model/records/Keyword.h"
#include "nav/AppNavigationModel.h"
#include "support/TempHome.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <sqlite3.h>

#include <cstdio>

namespace {

constexpr int kKeywords = 10000;
constexpr int kScansPerKeyword = 100;
const QDateTime kNow(QDate(2024, 6, 1), QTime(12, 0), QTimeZone::utc());

QString g_store;

struct Shown {
    std::unique_ptr<ModelContainer> container;
    AppRecord* app = nullptr;
};
Shown g_shown;
std::unique_ptr<AppNavigationModel> g_nav;

// Keywords alternate between us and jp, so the panel of en-US lists every second one.
void writeStore(const QString& path)
{
    {
        auto container = ModelContainer::open(path);
        ModelContext& ctx = container->mainContext();
        auto* app = ctx.insert(std::make_unique<AppRecord>(QStringLiteral("1"), QStringLiteral("com.example.lens"),
                                                           QStringLiteral("Lens"), QStringLiteral("en-US"), std::nullopt,
                                                           1000150, Storefront::appStore, std::nullopt, kNow));
        for (int i = 0; i < kKeywords; ++i) {
            auto* keyword = ctx.insert(std::make_unique<Keyword>(QStringLiteral("term %1").arg((i * 7919) % kKeywords),
                                                                 i % 2 ? QStringLiteral("jp") : QStringLiteral("us")));
            keyword->setApp(app);
        }
        ctx.save();
    }
    insertBenchRanks(path, kKeywords, kScansPerKeyword, kNow);
}

// The least a refresh must read: the storefront's keywords and the newest position of each, through the index
// on (keyword, scannedAt).
void BM_Refresh_BareSqlite(benchmark::State& state)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(g_store).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* keywords = nullptr;
    sqlite3_prepare_v2(db, "SELECT pk, term FROM Keyword WHERE app = 1 AND lower(country) = 'us'", -1, &keywords, nullptr);
    sqlite3_stmt* newest = nullptr;
    sqlite3_prepare_v2(db, "SELECT position FROM KeywordRank WHERE keyword = ? ORDER BY scannedAt DESC LIMIT 1", -1,
                       &newest, nullptr);
    for (auto _ : state) {
        qint64 total = 0;
        while (sqlite3_step(keywords) == SQLITE_ROW) {
            total += sqlite3_column_bytes(keywords, 1);
            sqlite3_bind_int64(newest, 1, sqlite3_column_int64(keywords, 0));
            if (sqlite3_step(newest) == SQLITE_ROW)
                total += sqlite3_column_int64(newest, 0);
            sqlite3_reset(newest);
        }
        sqlite3_reset(keywords);
        benchmark::DoNotOptimize(total);
    }
    sqlite3_finalize(newest);
    sqlite3_finalize(keywords);
    sqlite3_close(db);
}

void BM_Refresh_Panel(benchmark::State& state)
{
    MarketsKeywordPanel panel(*g_shown.app, g_shown.container->mainContext(), *g_nav, QStringLiteral("en-US"));
    if (panel.cachedKeywords().size() != kKeywords / 2)
        state.SkipWithError("the panel does not list the storefront's keywords");
    for (auto _ : state) {
        panel.refreshKeywords();
        benchmark::DoNotOptimize(panel.cachedKeywords().size());
    }
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const testsupport::TempHome home;
    g_nav = std::make_unique<AppNavigationModel>();
    QTemporaryDir dir;
    std::printf("Generating %d keywords and %d scans...\n", kKeywords, kKeywords * kScansPerKeyword);
    std::fflush(stdout);
    g_store = dir.filePath(QStringLiteral("Quorvix.store"));
    writeStore(g_store);
    g_shown.container = ModelContainer::open(g_store);
    g_shown.app = g_shown.container->mainContext().fetchFirst<AppRecord>();

    using benchmark::RegisterBenchmark;
    RegisterBenchmark("Refresh/BareSqlite", BM_Refresh_BareSqlite)->Unit(benchmark::kMillisecond)->UseRealTime();
    RegisterBenchmark("Refresh/Panel", BM_Refresh_Panel)->Unit(benchmark::kMillisecond)->UseRealTime();

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.ratio("panel refresh of 5,000 keywords vs bare read of their newest positions",
                   "Refresh/Panel/real_time", "Refresh/BareSqlite/real_time", 3.0);
    benchmark::Shutdown();
    g_shown = {};
    g_nav.reset();
    return reporter.exitCode();
}
