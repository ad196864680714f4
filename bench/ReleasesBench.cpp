// The readiness grid of an App Store app in every Google Play locale (82) with 4,000-unit descriptions and
// release notes: the ready set, the grid order, the filter and the counts, against measuring every locale's
// health alone, in one run with the ratio printed at the end. The grid reads values the ready set already holds
// (codes and cached English names), so it must stay a small part of the measuring.
#include "editor/LocaleHealth.h"
#include "keywords/engine/LocaleCatalog.h"
#include "model/ModelContainer.h"
#include "model/ModelContext.h"
#include "model/records/AppRecord.h"
#include "model/records/Localization.h"
#include "releases/ReleasesRules.h"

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

// Long texts everywhere; some locales without notes or over a budget, so both groups of the grid are filled.
AppRecord* addApp(ModelContext& ctx)
{
    const QList<localecatalog::Entry>& entries = localecatalog::googlePlayEntries();
    AppRecord* app = addBenchApp(ctx, QStringLiteral("bench"), QStringLiteral("bench.bundle"), QStringLiteral("Bench"),
                                 entries.first().code);
    const QString longText(4000, u'é');
    int i = 0;
    for (const localecatalog::Entry& entry : entries) {
        addBenchLocale(ctx, app, entry.code,
                       {i % 7 ? QStringLiteral("Title %1").arg(i) : QString(31, u'x'), QStringLiteral("Subtitle"),
                        QStringLiteral("photo,editor"), longText, QString(), i % 4 ? longText : QString()});
        ++i;
    }
    return app;
}

void BM_ReadyGrid(benchmark::State& state)
{
    for (auto _ : state) {
        const QSet<QString> ready = releases::readySet(*g_app);
        benchmark::DoNotOptimize(releases::visibleLocalizations(*g_app, ready, releases::LocaleFilter::needsAttention));
        benchmark::DoNotOptimize(releases::readinessCounts(*g_app, ready));
    }
}

void BM_HealthAlone(benchmark::State& state)
{
    for (auto _ : state) {
        for (const Localization* loc : g_app->localizations())
            benchmark::DoNotOptimize(LocaleHealth(Storefront::appStore, *loc).fields());
    }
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

    benchmark::RegisterBenchmark("Releases/ReadyGrid82", BM_ReadyGrid)->Unit(benchmark::kMicrosecond)->UseRealTime();
    benchmark::RegisterBenchmark("Releases/HealthAlone82", BM_HealthAlone)->Unit(benchmark::kMicrosecond)->UseRealTime();

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.ratio("ready set and grid of 82 locales vs their health alone", "Releases/ReadyGrid82/real_time",
                   "Releases/HealthAlone82/real_time", 2.0);
    benchmark::Shutdown();
    g_app = nullptr;
    g_container.reset();
    return reporter.exitCode();
}
