// Capture and restore of one 40-locale app against bare SQLite doing the same writes and reads in the same run:
// the snapshot row with the same payload inserted and read back, and the restored rows updated.
#include "model/ModelContainer.h"
#include "model/ModelContext.h"
#include "model/records/AppRecord.h"
#include "model/records/Localization.h"
#include "model/records/MetadataSnapshot.h"
#include "review/SnapshotManager.h"
#include "BareSqlite.h"
#include "BenchRecords.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <cstdio>

namespace {

constexpr int kLocales = 40;

QString g_store;
QString g_bare;

// 4,000 characters of one script per locale: Latin with accents, Cyrillic, Japanese, Arabic, and emoji.
QString description(int seed)
{
    static const QString words[] = {QStringLiteral("caf\u00E9 route"), QStringLiteral("\u043A\u0430\u0440\u0442\u0430"),
                                    QStringLiteral("\u5730\u56F3\u30A2\u30D7\u30EA"),
                                    QStringLiteral("\u062E\u0631\u064A\u0637\u0629"),
                                    QStringLiteral("\U0001F5FA\uFE0F maps \U0001F3D4\uFE0F")};
    QString text;
    text.reserve(4100);
    while (text.size() < 4000)
        text += words[seed % 5] + u' ';
    return text.left(4000);
}

BenchTexts textsOf(int l)
{
    return {QStringLiteral("Atlas %1").arg(l), QStringLiteral("Maps offline"), QStringLiteral("maps,hiking,trails"),
            description(l), QStringLiteral("Now with trails"), QStringLiteral("Fixes and speed")};
}

void generate(const QTemporaryDir& dir)
{
    g_store = dir.filePath(QStringLiteral("store/Quorvix.store"));
    g_bare = dir.filePath(QStringLiteral("bare/Quorvix.store"));
    {
        auto container = ModelContainer::open(g_store);
        ModelContext& ctx = container->mainContext();
        AppRecord* app = addBenchApp(ctx, QStringLiteral("1000"), QStringLiteral("com.example.atlas"),
                                     QStringLiteral("Atlas"), QStringLiteral("en-US"));
        for (int l = 0; l < kLocales; ++l) {
            Localization* loc = addBenchLocale(ctx, app, QStringLiteral("xx-%1").arg(l), textsOf(l));
            loc->setPrivacyPolicyUrl(QStringLiteral("https://example.com/privacy"));
            loc->setSupportUrl(QStringLiteral("https://example.com/support"));
        }
        ctx.save();
    }
    QDir().mkpath(QFileInfo(g_bare).absolutePath());
    QFile::copy(g_store, g_bare);
}

// Each iteration captures the app, then (untimed) edits every title, saves and checkpoints the log, then restores
// the capture, which writes every locale back.
//
// The checkpoint is where the bare side's are: both write the same 384 log pages an iteration, so SQLite's
// automatic checkpoint at 1,000 pages falls every third iteration, and always in the bare side's untimed edit.
// Without one here the store's log would be copied during its timed capture and restore instead, and the figure
// would weigh where each side's checkpoint happens to fall rather than the work each does for the same statements.
void BM_CaptureRestore_Store(benchmark::State& state)
{
    auto container = ModelContainer::open(g_store);
    ModelContext& ctx = container->mainContext();
    AppRecord* app = ctx.fetchFirst<AppRecord>();
    sqlite3* checkpointer = openBare(g_store);
    int i = 0;
    for (auto _ : state) {
        MetadataSnapshot* snapshot = SnapshotManager::capture(*app, QStringLiteral("bench"), ctx).snapshot;
        state.PauseTiming();
        ++i;
        for (Localization* loc : app->localizations())
            loc->setTitle(QStringLiteral("Edited %1").arg(i));
        ctx.save();
        int logged = 0;
        int copied = 0;
        sqlite3_wal_checkpoint_v2(checkpointer, "main", SQLITE_CHECKPOINT_PASSIVE, &logged, &copied);
        state.ResumeTiming();
        if (logged != copied) {
            state.SkipWithError("the store's log could not be copied whole");
            break;
        }
        const SnapshotManager::Restored restored = SnapshotManager::restore(*snapshot, *app, ctx);
        benchmark::DoNotOptimize(restored.locales.size());
    }
    sqlite3_close(checkpointer);
}

void BM_CaptureRestore_BareSqlite(benchmark::State& state)
{
    QList<LocalizationSnapshotPayload> payloads;
    QList<qint64> keys;
    {
        auto container = ModelContainer::open(g_bare);
        for (const Localization* loc : container->mainContext().fetchFirst<AppRecord>()->localizations())
            payloads.append(LocalizationSnapshotPayload::of(*loc));
        sqlite3* db = openBare(g_bare);
        sqlite3_stmt* pks = nullptr;
        sqlite3_prepare_v2(db, "SELECT pk FROM Localization ORDER BY pk", -1, &pks, nullptr);
        while (sqlite3_step(pks) == SQLITE_ROW)
            keys.append(sqlite3_column_int64(pks, 0));
        sqlite3_finalize(pks);
        sqlite3_close(db);
    }
    // The payload made once: the bare side pays for no JSON at all.
    const QByteArray payload = MetadataSnapshot::encodePayloads(payloads).toUtf8();
    QList<QByteArray> titles;
    for (const LocalizationSnapshotPayload& p : payloads)
        titles.append(p.title.toUtf8());

    sqlite3* db = openBare(g_bare);
    sqlite3_stmt *insert = nullptr, *read = nullptr, *update = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO MetadataSnapshot (name, appAscId, createdAt, payloadJSON) VALUES (?, ?, ?, ?)",
                       -1, &insert, nullptr);
    sqlite3_prepare_v2(db, "SELECT payloadJSON FROM MetadataSnapshot WHERE pk = ?", -1, &read, nullptr);
    sqlite3_prepare_v2(db, "UPDATE Localization SET title = ?, updatedAt = ? WHERE pk = ?", -1, &update, nullptr);
    const auto writeTitles = [&](const QList<QByteArray>& values, qint64 stamp) {
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        for (qsizetype l = 0; l < keys.size(); ++l) {
            sqlite3_bind_text(update, 1, values[l].constData(), int(values[l].size()), SQLITE_STATIC);
            sqlite3_bind_int64(update, 2, stamp);
            sqlite3_bind_int64(update, 3, keys[l]);
            sqlite3_step(update);
            sqlite3_reset(update);
        }
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    };
    int i = 0;
    for (auto _ : state) {
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_bind_text(insert, 1, "bench", -1, SQLITE_STATIC);
        sqlite3_bind_text(insert, 2, "1000", -1, SQLITE_STATIC);
        sqlite3_bind_int64(insert, 3, 1700000000000000 + i);
        sqlite3_bind_text(insert, 4, payload.constData(), int(payload.size()), SQLITE_STATIC);
        sqlite3_step(insert);
        sqlite3_reset(insert);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        const qint64 row = sqlite3_last_insert_rowid(db);

        state.PauseTiming();
        ++i;
        QList<QByteArray> edited;
        for (qsizetype l = 0; l < keys.size(); ++l)
            edited.append(QStringLiteral("Edited %1").arg(i).toUtf8());
        writeTitles(edited, i);
        state.ResumeTiming();

        sqlite3_bind_int64(read, 1, row);
        if (sqlite3_step(read) == SQLITE_ROW) {
            sqlite3_column_text(read, 0);
            benchmark::DoNotOptimize(sqlite3_column_bytes(read, 0));
        }
        sqlite3_reset(read);
        writeTitles(titles, i);
    }
    sqlite3_finalize(insert);
    sqlite3_finalize(read);
    sqlite3_finalize(update);
    sqlite3_close(db);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    std::printf("Generating one app with %d locales of 4,000-character descriptions...\n", kLocales);
    std::fflush(stdout);
    generate(dir);

    benchmark::RegisterBenchmark("CaptureRestore/Store", BM_CaptureRestore_Store)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("CaptureRestore/BareSqlite", BM_CaptureRestore_BareSqlite)->Unit(benchmark::kMillisecond)->UseRealTime();

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.ratio("capture + restore of a 40-locale app vs bare insert, read and update", "CaptureRestore/Store/real_time",
                   "CaptureRestore/BareSqlite/real_time", 3.0);
    benchmark::Shutdown();
    return reporter.exitCode();
}
