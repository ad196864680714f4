// The revenue pull's store step against bare SQLite on a file of the same layout, measured in one run: replacing
// 60 days of 2,000 rows each (what a long pull of a busy app brings) over the same days already stored.
#include "model/ModelContainer.h"
#include "model/ModelContext.h"
#include "revenue/RevenueSyncService.h"
#include "revenue/providers/RevenueDays.h"
#include "revenue/providers/RevenueProvider.h"
#include "BareSqlite.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// 60 days of 2,000 rows make 120,000 rows an iteration. The ratio's label in main spells both
// numbers out, so it has to change along with them.
constexpr int kDays = 60;
constexpr int kRowsPerDay = 2000;
const QString kAppKey = QStringLiteral("1234567890");

// Two files with the same contents, one for each benchmark, so the writes of one side don't alter
// the table the other side measures.
struct Files {
    QString store;
    QString bare;
} g_files;

// Built once in generate, so neither benchmark pays for making the drafts; the bare rows are
// converted from it too.
revenue::RevenuePullResult g_pull;

// Rows are appended in day order, oldest first. Two later steps lean on that: coversThrough is
// read from the last row, and generate finds the distinct days by comparing neighbours.
revenue::RevenuePullResult makePull()
{
    static const char* const countries[] = {"US", "DE", "GB", "FR", "JP", "BR", "IN", "CA"};
    revenue::RevenuePullResult pull;
    pull.revenueRows.reserve(kDays * kRowsPerDay);
    for (int d = 0; d < kDays; ++d) {
        const QDateTime day = revenue::dayInstant(QDate(2024, 1, 1).addDays(d));
        for (int r = 0; r < kRowsPerDay; ++r) {
            revenue::RevenueRowDraft row;
            row.date = day;
            row.appKey = kAppKey;
            row.source = RevenueSource::appStore;
            // 250 products over 2,000 rows means each product comes up eight times a day. With
            // eight countries in rotation, the same product and country meet again after 1,000
            // rows: rows 0 and 1000 are both item0 in US.
            row.productSku = QStringLiteral("com.example.item%1").arg(r % 250);
            row.productTitle = QStringLiteral("Item %1").arg(r % 250);
            row.productKind = r % 3 == 0 ? RevenueDay::ProductKind::app : RevenueDay::ProductKind::iap;
            row.country = QString::fromLatin1(countries[r % 8]);
            row.currency = QStringLiteral("USD");
            row.proceeds = 0.7 + r % 10;
            row.units = 1 + r % 4;
            pull.revenueRows.append(row);
        }
    }
    // The last row is from day 59 counted from 1 January 2024, which is 29 February. last() needs
    // a non-empty list, so both constants must stay above zero.
    pull.coversThrough = pull.revenueRows.last().date;
    return pull;
}

// The rows as bare SQLite binds them: UTF-8 made once, before any measurement.
struct BareRow {
    qint64 date;
    std::string sku, title, kind, country, currency;
    double proceeds;
    qint64 units;
};
// The benchmark binds these strings without copying them, so the vector must not change while a
// statement is using its rows.
std::vector<BareRow> g_bareRows;
std::vector<qint64> g_bareDays;

// Stores the pull once before anything is timed, so the first iteration of either benchmark
// already replaces rows instead of filling an empty table.
void generate(const QTemporaryDir& dir)
{
    g_files = {dir.filePath(QStringLiteral("store/Quorvix.store")), dir.filePath(QStringLiteral("bare/Quorvix.store"))};
    g_pull = makePull();
    {
        // The inner scope closes the store before the file is copied. Pages still waiting in
        // SQLite's write-ahead log would be missing from a copy of the main file alone.
        auto container = ModelContainer::open(g_files.store);
        revenue::storePull(container->mainContext(), g_pull, kAppKey, RevenueSource::appStore);
    }
    // QFile::copy creates no directories, so the target's has to exist first.
    QDir().mkpath(QFileInfo(g_files.bare).absolutePath());
    QFile::copy(g_files.store, g_files.bare);
    for (const revenue::RevenueRowDraft& r : std::as_const(g_pull.revenueRows)) {
        g_bareRows.push_back({toMicroseconds(r.date), r.productSku.toStdString(), r.productTitle.toStdString(),
                              RevenueDay::rawValue(r.productKind).toStdString(), r.country.toStdString(),
                              r.currency.toStdString(), r.proceeds, r.units});
        // Looking at the last entry is enough because equal dates sit next to each other: 120,000
        // rows leave 60 entries. Rows in mixed order would list a day more than once.
        if (g_bareDays.empty() || g_bareDays.back() != g_bareRows.back().date)
            g_bareDays.push_back(g_bareRows.back().date);
    }
}

void BM_Upsert_Store(benchmark::State& state)
{
    auto container = ModelContainer::open(g_files.store);
    for (auto _ : state)
        revenue::storePull(container->mainContext(), g_pull, kAppKey, RevenueSource::appStore);
}

// SQLITE_STATIC makes SQLite keep the pointer instead of a copy, so the text must stay alive and
// unchanged until the statement has been stepped or bound anew. Parameter indexes start at 1.
void bindText(sqlite3_stmt* s, int index, const std::string& text)
{
    sqlite3_bind_text(s, index, text.data(), int(text.size()), SQLITE_STATIC);
}

void BM_Upsert_BareSqlite(benchmark::State& state)
{
    sqlite3* db = openBare(g_files.bare);
    sqlite3_stmt* removeRevenue = nullptr;
    sqlite3_stmt* removeEvents = nullptr;
    sqlite3_stmt* insert = nullptr;
    // Prepared ahead of the loop, so parsing and planning the SQL stay out of the measured time.
    sqlite3_prepare_v2(db, "DELETE FROM RevenueDay WHERE appKey = ? AND sourceRaw = ? AND date = ?", -1, &removeRevenue, nullptr);
    sqlite3_prepare_v2(db, "DELETE FROM SubscriptionEventDay WHERE appKey = ? AND sourceRaw = ? AND date = ?", -1,
                       &removeEvents, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO RevenueDay (date, appKey, sourceRaw, productSku, productTitle, productKindRaw, "
                           "country, currency, proceeds, units) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                       -1, &insert, nullptr);
    const std::string appKey = kAppKey.toStdString();
    // Has to equal the text the store writes to sourceRaw. If it differed, the deletes would miss
    // the rows from generate and the table would grow by 120,000 rows an iteration.
    const std::string source = "appStore";
    for (auto _ : state) {
        // One transaction around the deletes and inserts means one commit for the lot, and
        // IMMEDIATE takes the write lock at the start. The COMMIT is inside the loop too, so its
        // cost is counted.
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (qint64 day : g_bareDays) {
            for (sqlite3_stmt* remove : {removeRevenue, removeEvents}) {
                bindText(remove, 1, appKey);
                bindText(remove, 2, source);
                sqlite3_bind_int64(remove, 3, day);
                sqlite3_step(remove);
                // A stepped statement must be reset before it can be bound again.
                sqlite3_reset(remove);
            }
        }
        for (const BareRow& r : g_bareRows) {
            sqlite3_bind_int64(insert, 1, r.date);
            bindText(insert, 2, appKey);
            bindText(insert, 3, source);
            bindText(insert, 4, r.sku);
            bindText(insert, 5, r.title);
            bindText(insert, 6, r.kind);
            bindText(insert, 7, r.country);
            bindText(insert, 8, r.currency);
            sqlite3_bind_double(insert, 9, r.proceeds);
            sqlite3_bind_int64(insert, 10, r.units);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    }
    // sqlite3_close refuses to close a connection that still has unfinalized statements.
    sqlite3_finalize(removeRevenue);
    sqlite3_finalize(removeEvents);
    sqlite3_finalize(insert);
    sqlite3_close(db);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    std::printf("Generating %d days x %d revenue rows...\n", kDays, kRowsPerDay);
    std::fflush(stdout);
    generate(dir);

    // UseRealTime adds "/real_time" to the reported name, which is why the names passed to ratio
    // below end that way.
    benchmark::RegisterBenchmark("Upsert/Store", BM_Upsert_Store)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("Upsert/BareSqlite", BM_Upsert_BareSqlite)->Unit(benchmark::kMillisecond)->UseRealTime();

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.ratio("replace 60 days x 2,000 revenue rows vs bare DELETE and INSERT", "Upsert/Store/real_time",
                   "Upsert/BareSqlite/real_time", 2.0);
    benchmark::Shutdown();
    return reporter.exitCode();
}
