// The markets rail of an app in every Google Play locale (82), built and sorted in the health order, against
// the same snapshots built without sorting, measured in one run with the ratio printed at the end. The sort
// compares values the snapshots already hold (scores and English names), so it must stay a small part of the
// building, which measures every locale and tests it against the primary one.
#include "keywords/engine/LocaleCatalog.h"
#include "markets/MarketsRules.h"
#include "model/ModelContainer.h"
#include "model/ModelContext.h"
#include "model/records/AppRecord.h"
#include "model/records/Localization.h"

#include "BenchRecords.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

std::unique_ptr<ModelContainer> g_container;
AppRecord* g_app = nullptr;

// Every Google Play locale, some incomplete, over-long or edited, so the scores spread as in a real app.
AppRecord* addApp(ModelContext& ctx)
{
    const QList<localecatalog::Entry>& entries = localecatalog::googlePlayEntries();
    AppRecord* app = addBenchApp(ctx, QStringLiteral("bench"), QStringLiteral("bench.bundle"), QStringLiteral("Bench"),
                                 entries.first().code);
    int i = 0;
    for (const localecatalog::Entry& entry : entries) {
        Localization* loc = addBenchLocale(
            ctx, app, entry.code,
            {i % 7 ? QStringLiteral("Title %1").arg(i) : QString(31, u'x'), QStringLiteral("Subtitle"),
             i % 3 ? QStringLiteral("photo,editor") : QString(), QStringLiteral("A description."), QString(),
             QStringLiteral("Fixes")});
        if (i % 5 == 0)
            loc->setSubtitle(QStringLiteral("Edited"));
        ++i;
    }
    return app;
}

void BM_RailSorted(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(markets::sortedSnapshots(*g_app, RailSort::health));
}

void BM_RailUnsorted(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(markets::snapshots(*g_app));
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    g_container = ModelContainer::open(dir.filePath(QStringLiteral("Quorvix.store")));
    ModelContext& ctx = g_container->mainContext();
    g_app = addApp(ctx);
    ctx.save();
    QCoreApplication::sendPostedEvents();

    benchmark::RegisterBenchmark("Markets/RailSorted82", BM_RailSorted)->Unit(benchmark::kMicrosecond)->UseRealTime();
    benchmark::RegisterBenchmark("Markets/RailUnsorted82", BM_RailUnsorted)->Unit(benchmark::kMicrosecond)->UseRealTime();

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.ratio("rail of 82 locales: built and sorted vs built unsorted", "Markets/RailSorted82/real_time",
                   "Markets/RailUnsorted82/real_time", 2.0);
    benchmark::Shutdown();
    g_app = nullptr;
    g_container.reset();
    return reporter.exitCode();
}
