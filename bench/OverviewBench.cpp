// The overview of one app with 82 locales, 500 keywords of 200 daily scans each and 50,000 activity events:
// a keystroke in a locale that is already dirty, typed in another window while the overview shows, against one
// full recompute of the figures; and the overview's first recompute on a store just opened, which reads every
// scan history from the file, against a bare SQLite read of the same scans and events with a walk over every
// character of the texts the linter reads.
#include "BenchRanks.h"
#include "BenchRecords.h"
#include "RatioReporter.h"

#include "model/ModelContainer.h"
#include "model/ModelContext.h"
#include "model/records/ActivityEvent.h"
#include "model/records/Keyword.h"
#include "model/records/KeywordMetrics.h"
#include "overview/OverviewFigures.h"
#include "overview/views/AppHomeController.h"

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int kLocales = 82;
constexpr int kKeywords = 500;
constexpr int kScans = 200;
constexpr int kEvents = 50'000;

QString g_coldStore;  // a copy of the store that each cold recompute opens afresh
ModelContext* g_context = nullptr;
AppRecord* g_app = nullptr;
AppHomeController* g_overview = nullptr;
Localization* g_typedInto = nullptr;
QDateTime g_now;

// Listing descriptions as they come: 4,000 characters of sentences in several scripts, emoji included, which
// is what the linter's grapheme and word rules walk.
const char16_t* const kSentences[] = {
    u"Check the tides offline, even far out at sea. ",
    u"Таблицы приливов без сети, даже далеко в море. ",
    u"オフラインでも潮汐表を確認できます。",
    u"ตรวจสอบน้ำขึ้นน้ำลงแบบออฟไลน์ ",
    u"تحقق من المد والجزر دون اتصال. ",
    u"Sail \U0001F6A5\U0001F3FD and surf \U0001F3C4\u200D\u2640\uFE0F with \U0001F1F3\U0001F1F4 charts. ",
};

QString description(int l)
{
    const QString sentence = QString::fromUtf16(kSentences[l % std::size(kSentences)]);
    QString text;
    while (text.size() < 4000)
        text += sentence;
    text.truncate(4000);
    return text;
}

void fillListing(ModelContext& ctx)
{
    g_app = addBenchApp(ctx, QStringLiteral("1"), QStringLiteral("com.example.tides"), QStringLiteral("Tides"),
                        QStringLiteral("en-US"));
    g_app->setAppBrief(QStringLiteral("Tide tables for sailors."));
    // Keywords first, so that their row ids are the 1…500 the scan writer names.
    for (int k = 0; k < kKeywords; ++k) {
        auto* keyword = ctx.insert(std::make_unique<Keyword>(QStringLiteral("tide term %1").arg(k)));
        keyword->setApp(g_app);
        if (k % 3)
            ctx.insert(std::make_unique<KeywordMetrics>(k % 100, (k * 7) % 100, QStringLiteral("bench"), g_now))
                ->setKeyword(keyword);
    }
    for (int l = 0; l < kLocales; ++l) {
        BenchTexts t;
        t.title = QStringLiteral("Tides %1").arg(l);
        t.subtitle = QStringLiteral("Tide tables for sailors");
        t.keywords = QStringLiteral("tide,tides,sailing,moon,harbour,surf,fishing,coast,%1").arg(l);
        t.whatsNew = QStringLiteral("Bug fixes.");
        t.description = description(l);
        t.promo = QStringLiteral("Now with moon phases.");
        Localization* loc = addBenchLocale(ctx, g_app, l == 0 ? QStringLiteral("en-US")
                                                              : QStringLiteral("x%1-Y%2").arg(l).arg(l % 7),
                                           t);
        loc->markSynced();
    }
}

void insertEvents(const QString& path)
{
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(path).constData(), &db);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO ActivityEvent (typeRaw, appAscId, summary, detail, timestamp, severityRaw, kindRaw) "
                       "VALUES ('push', ?, ?, '', ?, 'info', '')",
                       -1, &insert, nullptr);
    const qint64 start = g_now.toMSecsSinceEpoch() * 1000;
    for (int e = 0; e < kEvents; ++e) {
        const QByteArray app = e % 5 ? QByteArray("1") : QByteArray("2");  // most of the log is this app's
        const QByteArray summary = QStringLiteral("Pushed %1 locales").arg(e % 82).toUtf8();
        sqlite3_bind_text(insert, 1, app.constData(), int(app.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, summary.constData(), int(summary.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert, 3, start - qint64(kEvents - e) * 60'000'000);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// The overview's first figures for the app on a store just opened (its records in memory, as every view finds
// them): no scan history is read yet, nor kept from an earlier recompute.
void BM_RecomputeCold(benchmark::State& state)
{
    for (auto _ : state) {
        state.PauseTiming();
        auto container = ModelContainer::open(g_coldStore);
        AppRecord* app = container->mainContext().fetchFirst<AppRecord>();
        state.ResumeTiming();
        {
            AppHomeController overview(*app, container->mainContext(), [] { return g_now; });
            overview.recompute();
            benchmark::DoNotOptimize(overview.derived().feedItems.size());
        }
        state.PauseTiming();
        container.reset();
        state.ResumeTiming();
    }
}

// The least such a recompute could cost: each keyword's scans (time and position) read straight from SQLite
// through the same index, the app's events counted and its three newest read through theirs, and every
// character of the nine texts of every locale walked, as the linter's own reference does.
void BM_BareReadAndWalk(benchmark::State& state)
{
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(g_coldStore).constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* scans = nullptr;
    sqlite3_prepare_v2(db, "SELECT scannedAt, position FROM KeywordRank WHERE keyword = ?", -1, &scans, nullptr);
    sqlite3_stmt* count = nullptr;
    sqlite3_prepare_v2(db, "SELECT count(*) FROM ActivityEvent WHERE appAscId = '1'", -1, &count, nullptr);
    sqlite3_stmt* newest = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT typeRaw, summary, detail, timestamp, severityRaw FROM ActivityEvent "
                       "WHERE appAscId = '1' ORDER BY timestamp DESC LIMIT 3",
                       -1, &newest, nullptr);
    for (auto _ : state) {
        qint64 sum = 0;
        for (int k = 1; k <= kKeywords; ++k) {
            sqlite3_bind_int64(scans, 1, k);
            while (sqlite3_step(scans) == SQLITE_ROW)
                sum += sqlite3_column_int64(scans, 0) + sqlite3_column_int64(scans, 1);
            sqlite3_reset(scans);
        }
        while (sqlite3_step(count) == SQLITE_ROW)
            sum += sqlite3_column_int64(count, 0);
        sqlite3_reset(count);
        while (sqlite3_step(newest) == SQLITE_ROW) {
            for (int c = 0; c < sqlite3_column_count(newest); ++c)
                sum += sqlite3_column_bytes(newest, c);
        }
        sqlite3_reset(newest);
        for (const Localization* loc : g_app->localizations()) {
            for (const QString* s : {&loc->locale(), &loc->title(), &loc->subtitle(), &loc->keywords(),
                                     &loc->appDescription(), &loc->promoText(), &loc->privacyPolicyUrl(),
                                     &loc->marketingUrl(), &loc->supportUrl()}) {
                for (QChar c : *s)
                    sum += c.unicode();
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    sqlite3_finalize(newest);
    sqlite3_finalize(count);
    sqlite3_finalize(scans);
    sqlite3_close(db);
}

// The recompute the overview runs when its key moves, with the scan histories it keeps between runs.
void BM_Recompute(benchmark::State& state)
{
    for (auto _ : state) {
        g_overview->recompute();
        benchmark::DoNotOptimize(g_overview->derived().feedItems.size());
    }
}

// One key typed into a locale that already has unpushed edits, with the change announced to the overview as it
// would be on the next turn of the event loop.
void BM_KeystrokeInDirtyLocale(benchmark::State& state)
{
    qint64 n = 0;
    const int before = g_overview->recomputeCount();  // the recompute benchmark runs first
    for (auto _ : state) {
        g_typedInto->setTitle(QStringLiteral("Gezeiten %1").arg(++n % 1000));
        QCoreApplication::processEvents();
    }
    if (g_overview->recomputeCount() != before)
        state.SkipWithError("a keystroke that leaves the key as it was recomputed the figures");
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Quorvix.store"));
    g_now = QDateTime::currentDateTimeUtc();
    std::printf("Making one app of %d locales, %d keywords x %d scans and %d events...\n", kLocales, kKeywords, kScans,
                kEvents);
    std::fflush(stdout);
    {
        auto container = ModelContainer::open(path);
        fillListing(container->mainContext());
        container->mainContext().save();
        g_app = nullptr;
    }
    insertBenchRanks(path, kKeywords, kScans, g_now);
    insertEvents(path);
    g_coldStore = dir.filePath(QStringLiteral("cold/Quorvix.store"));
    QDir().mkpath(QFileInfo(g_coldStore).absolutePath());
    QFile::copy(path, g_coldStore);

    auto container = ModelContainer::open(path);
    g_context = &container->mainContext();
    g_app = g_context->fetchFirst<AppRecord>();
    g_typedInto = g_app->localizations().at(5);
    g_typedInto->setTitle(QStringLiteral("Gezeiten"));  // dirty before the first keystroke is measured
    AppHomeController overview(*g_app, *g_context, [] { return g_now; });
    g_overview = &overview;
    overview.start();
    overview.recompute();  // reads every scan history once, as the first showing does
    QCoreApplication::processEvents();

    benchmark::RegisterBenchmark("Overview/BareReadAndWalk", BM_BareReadAndWalk)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("Overview/RecomputeCold", BM_RecomputeCold)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("Overview/Recompute", BM_Recompute)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("Overview/KeystrokeInDirtyLocale", BM_KeystrokeInDirtyLocale)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.ratio("a keystroke in a dirty locale vs a full recompute of the overview",
                   "Overview/KeystrokeInDirtyLocale/real_time", "Overview/Recompute/real_time", 1.0 / 20);
    reporter.ratio("the overview's first recompute vs a bare read of its scans and a walk of its texts",
                   "Overview/RecomputeCold/real_time", "Overview/BareReadAndWalk/real_time", 3.0);
    reporter.note("a recompute with the scan histories kept vs the first", "Overview/Recompute/real_time",
                  "Overview/RecomputeCold/real_time", "what keeping the histories between recomputes saves");
    benchmark::Shutdown();
    g_overview = nullptr;
    g_typedInto = nullptr;
    g_app = nullptr;
    return reporter.exitCode();
}
