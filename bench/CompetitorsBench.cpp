// Aggregating the competitors of an app that tracks 10,000 keywords with 1,000,000 scans, against a bare SQLite
// read of each keyword's newest scan's top-apps text parsed by QJsonDocument, measured in the same run.
#include "BenchKeywordStore.h"
#include "RatioReporter.h"

#include "model/ModelContainer.h"
#include "model/ModelContext.h"
#include "model/records/AppRecord.h"
#include "research/Competitors.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTimeZone>

#include <sqlite3.h>

#include <cstdio>

namespace {

constexpr int kKeywords = 10000;
constexpr int kScansPerKeyword = 100;
// A fixed time instead of the clock, so the scans get the same dates in each run.
const QDateTime kNow(QDate(2024, 6, 1), QTime(12, 0), QTimeZone::utc());

QString g_store;

// The connection is opened and the statement prepared before the loop, so only the lookups and the
// parsing are timed. One prepared statement serves all 10,000 keywords.
void BM_BareNewestTopApps(benchmark::State& state)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(g_store).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* newest = nullptr;
    sqlite3_prepare_v2(db, "SELECT topAppsJSON FROM KeywordRank WHERE keyword = ? ORDER BY scannedAt DESC LIMIT 1", -1,
                       &newest, nullptr);
    for (auto _ : state) {
        qsizetype apps = 0;
        for (int k = 1; k <= kKeywords; ++k) {
            sqlite3_bind_int64(newest, 1, k);
            if (sqlite3_step(newest) == SQLITE_ROW) {
                // The bytes are copied, as SQLite's own text is valid only until the statement is
                // stepped again, reset or finalized.
                const QByteArray json(reinterpret_cast<const char*>(sqlite3_column_text(newest, 0)),
                                      sqlite3_column_bytes(newest, 0));
                apps += QJsonDocument::fromJson(json).array().size();
            }
            // A statement that has been stepped must be reset before the next id can be bound to
            // it.
            sqlite3_reset(newest);
        }
        benchmark::DoNotOptimize(apps);
    }
    sqlite3_finalize(newest);
    sqlite3_close(db);
}

// On a store just opened, as the research workspace finds it (keywords in memory, no scan read yet).
void BM_Aggregate(benchmark::State& state)
{
    // Opening the store and fetching the app happen with the clock stopped. Each pass needs a new
    // container, since scans read by an earlier pass could still be in memory and make the later
    // ones look faster.
    for (auto _ : state) {
        state.PauseTiming();
        auto container = ModelContainer::open(g_store);
        AppRecord* app = container->mainContext().fetchFirst<AppRecord>();
        state.ResumeTiming();
        benchmark::DoNotOptimize(competitors::aggregateCompetitors(*app).size());
        state.PauseTiming();
        // Closed with the clock stopped, so that freeing the records isn't counted. The app
        // pointer is of no use after this.
        container.reset();
        state.ResumeTiming();
    }
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    std::printf("Generating %d keywords and %d scans...\n", kKeywords, kKeywords * kScansPerKeyword);
    std::fflush(stdout);
    g_store = dir.filePath(QStringLiteral("Quorvix.store"));
    // The writer closes the store before it returns, so both benchmarks start from a finished file
    // and open it on their own.
    writeKeywordStore(g_store, kKeywords, kScansPerKeyword, kNow);

    benchmark::RegisterBenchmark("Competitors/BareNewestTopApps", BM_BareNewestTopApps)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("Competitors/Aggregate", BM_Aggregate)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    // The names must match the registered ones, with the "/real_time" that UseRealTime adds. The
    // exit code is read only after this comparison.
    reporter.ratio("competitors of 10,000 keywords vs bare newest top-apps read and parse",
                   "Competitors/Aggregate/real_time", "Competitors/BareNewestTopApps/real_time", 3.0);
    benchmark::Shutdown();
    return reporter.exitCode();
}
