// The store against bare SQLite on the same files, measured in one run, with the ratios printed at the end:
// opening and reading every app and localization, opening with and without the growing tables, and saving
// one changed field.
#include "model/ModelContainer.h"
#include "model/ModelContext.h"
#include "model/records/AppRecord.h"
#include "model/records/Keyword.h"
#include "model/records/KeywordRank.h"
#include "model/records/Localization.h"
#include "model/records/RevenueDay.h"
#include "BareSqlite.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include <sqlite3.h>

#include <cstdio>

namespace {

// These counts give 8,000 localizations and 1,000 keywords. BM_SaveOneField_Store takes the
// localization at index 1234, so kApps times kLocalesPerApp must stay above that.
constexpr int kApps = 200;
constexpr int kLocalesPerApp = 40;
constexpr int kKeywordsPerApp = 5;
constexpr int kRanks = 100000;
constexpr int kRevenueRows = 300000;

// Filled once by generate(). BM_Open_Store is registered with pointers to these members, so they
// have to live as long as the benchmarks run.
struct Files {
    QString plain;    // apps, localizations, keywords
    QString history;  // the same plus the ranks and revenue rows
    QString bare;     // a copy of plain for the bare update
} g_files;

// Returns exactly 4,000 UTF-16 units, cycling through the eight words from index seed % 8. Seeds 8
// apart therefore give the same text, and a negative seed would index before the array.
QString description(int seed)
{
    static const QString words[] = {QStringLiteral("photo"), QStringLiteral("caf\u00E9"), QStringLiteral("editor"),
                                    QStringLiteral("filters"), QStringLiteral("light"), QStringLiteral("\u00FCber"),
                                    QStringLiteral("share"), QStringLiteral("albums")};
    QString text;
    text.reserve(4100);
    // The loop stops at the first length of 4,000 or more. The longest word adds 8 units with its
    // space, so the text never passes 4,007 and the reserved 4,100 is enough.
    for (int i = seed; text.size() < 4000; ++i)
        text += words[i % 8] + u' ';
    return text.left(4000);
}

void generate(const QTemporaryDir& dir)
{
    g_files = {dir.filePath(QStringLiteral("plain/Quorvix.store")), dir.filePath(QStringLiteral("history/Quorvix.store")),
               dir.filePath(QStringLiteral("bare/Quorvix.store"))};
    {
        // This container lives only to the end of the block, so it is gone before the plain file
        // is copied below.
        auto container = ModelContainer::open(g_files.plain);
        ModelContext& ctx = container->mainContext();
        for (int a = 0; a < kApps; ++a) {
            auto* app = ctx.insert(std::make_unique<AppRecord>());
            app->setAscId(QString::number(1000000 + a));
            app->setName(QStringLiteral("App %1").arg(a));
            for (int l = 0; l < kLocalesPerApp; ++l) {
                auto* loc = ctx.insert(std::make_unique<Localization>(
                    QStringLiteral("xx-%1").arg(l), QStringLiteral("Title %1").arg(l), QStringLiteral("Subtitle"),
                    QStringLiteral("photo,editor,filters"), description(a + l), QStringLiteral("Promo"),
                    QStringLiteral("Fixes"), QStringLiteral("v%1").arg(l), QStringLiteral("i%1").arg(l),
                    QDateTime::currentDateTimeUtc()));
                loc->setApp(app);
            }
            for (int k = 0; k < kKeywordsPerApp; ++k)
                ctx.insert(std::make_unique<Keyword>(QStringLiteral("term %1").arg(k)))->setApp(app);
        }
        ctx.save();
    }
    // QFile::copy creates no folders, so both target folders must exist first.
    QDir().mkpath(QFileInfo(g_files.history).absolutePath());
    QDir().mkpath(QFileInfo(g_files.bare).absolutePath());
    QFile::copy(g_files.plain, g_files.history);
    QFile::copy(g_files.plain, g_files.bare);

    auto container = ModelContainer::open(g_files.history);
    ModelContext& ctx = container->mainContext();
    const QList<Keyword*> keywords = ctx.fetch<Keyword>();
    const QDateTime start = QDateTime::fromSecsSinceEpoch(1700000000, QTimeZone::utc());
    // With 1,000 keywords, each one gets 100 ranks, 1,000 seconds apart. Positions run from 1 to
    // 50; r = 1049 gives keyword index 49 and position 50.
    for (int r = 0; r < kRanks; ++r) {
        auto* rank = ctx.insert(std::make_unique<KeywordRank>(start.addSecs(r), r % 50 + 1, QStringLiteral("[]")));
        rank->setKeyword(keywords[r % keywords.size()]);
    }
    // Integer division puts 1,000 rows on each of 300 days. The ids cycle through the 200
    // generated apps, so each app has five rows a day.
    for (int r = 0; r < kRevenueRows; ++r) {
        ctx.insert(std::make_unique<RevenueDay>(start.addDays(r / 1000), QString::number(1000000 + r % kApps),
                                                RevenueSource::appStore, QStringLiteral("sku"), QStringLiteral("Pro"),
                                                RevenueDay::ProductKind::iap, QStringLiteral("US"), QStringLiteral("USD"),
                                                0.99, 1));
    }
    ctx.save();
}

// The container is opened and destroyed inside the loop, so each iteration pays for both and no
// objects fetched earlier are reused.
void BM_OpenAndFetchAll_Store(benchmark::State& state)
{
    for (auto _ : state) {
        auto container = ModelContainer::open(g_files.plain);
        const auto apps = container->mainContext().fetch<AppRecord>();
        const auto locs = container->mainContext().fetch<Localization>();
        benchmark::DoNotOptimize(apps.size() + locs.size());
    }
}

// Reads the same file and the same two tables as the store benchmark. Adding the results and
// passing them to DoNotOptimize keeps the reads from being dropped.
void BM_OpenAndFetchAll_BareSqlite(benchmark::State& state)
{
    for (auto _ : state) {
        sqlite3* db = openBare(g_files.plain);
        benchmark::DoNotOptimize(readEveryColumn(db, "SELECT * FROM AppRecord") + readEveryColumn(db, "SELECT * FROM Localization"));
        sqlite3_close(db);
    }
}

// Fetches nothing, so a gap between the two registered paths comes from opening alone.
void BM_Open_Store(benchmark::State& state, const QString* path)
{
    for (auto _ : state) {
        auto container = ModelContainer::open(*path);
        benchmark::DoNotOptimize(container.get());
    }
}

void BM_SaveOneField_Store(benchmark::State& state)
{
    auto container = ModelContainer::open(g_files.plain);
    // The container owns the record and is opened outside the loop, so neither opening nor
    // fetching is timed.
    Localization* loc = container->mainContext().fetch<Localization>().at(1234);
    int i = 0;
    for (auto _ : state) {
        // The title alternates, A on odd and B on even iterations, so every save has a real change
        // to write. A fixed title would differ only once.
        loc->setTitle(++i % 2 ? QStringLiteral("Title A") : QStringLiteral("Title B"));
        container->mainContext().save();
    }
}

void BM_SaveOneField_BareSqlite(benchmark::State& state)
{
    sqlite3* db = openBare(g_files.bare);
    sqlite3_stmt* update = nullptr;
    // Prepared once, so the loop times the transaction and not the parsing of the SQL.
    sqlite3_prepare_v2(db, "UPDATE Localization SET title = ? WHERE pk = ?", -1, &update, nullptr);
    int i = 0;
    for (auto _ : state) {
        // An explicit transaction around the single UPDATE makes each iteration pay for its own
        // commit.
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        // SQLITE_STATIC tells SQLite not to copy the text, which is right here because string
        // literals outlive the statement.
        sqlite3_bind_text(update, 1, ++i % 2 ? "Title A" : "Title B", -1, SQLITE_STATIC);
        sqlite3_bind_int64(update, 2, 1235);
        sqlite3_step(update);
        // A stepped statement must be reset before it can be bound again in the next iteration.
        sqlite3_reset(update);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    // sqlite3_close refuses to close a connection that still has unfinalized statements, so this
    // comes first.
    sqlite3_finalize(update);
    sqlite3_close(db);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // The folder and the stores in it are deleted when this object is destroyed, so it has to
    // outlive the benchmark run.
    QTemporaryDir dir;
    std::printf("Generating %d apps x %d localizations, %d ranks, %d revenue rows...\n", kApps, kLocalesPerApp, kRanks,
                kRevenueRows);
    std::fflush(stdout);
    generate(dir);

    // UseRealTime counts time spent waiting on the disk, and it adds "/real_time" to the reported
    // name. The ratio calls below need that suffix to find their results.
    benchmark::RegisterBenchmark("OpenAndFetchAll/Store", BM_OpenAndFetchAll_Store)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("OpenAndFetchAll/BareSqlite", BM_OpenAndFetchAll_BareSqlite)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("Open/WithoutHistory", BM_Open_Store, &g_files.plain)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("Open/WithHistory", BM_Open_Store, &g_files.history)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("SaveOneField/Store", BM_SaveOneField_Store)->Unit(benchmark::kMicrosecond)->UseRealTime();
    benchmark::RegisterBenchmark("SaveOneField/BareSqlite", BM_SaveOneField_BareSqlite)->Unit(benchmark::kMicrosecond)->UseRealTime();

    // The command line is read only here, after the data is generated, so a run filtered to one
    // benchmark still builds all the files.
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.ratio("open + fetch every app and localization vs bare SELECT", "OpenAndFetchAll/Store/real_time",
                   "OpenAndFetchAll/BareSqlite/real_time", 2.0);
    reporter.ratio("open with ranks and revenue rows vs without", "Open/WithHistory/real_time",
                   "Open/WithoutHistory/real_time", 1.2);
    reporter.ratio("save one changed field vs bare one-row UPDATE transaction", "SaveOneField/Store/real_time",
                   "SaveOneField/BareSqlite/real_time", 3.0);
    benchmark::Shutdown();
    return reporter.exitCode();
}
