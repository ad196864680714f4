// The command palette's rows for a one-letter query over 200 apps of 39 locales each and 500 tracked keywords,
// against a plain loop that only lower-cases the texts those rows are scored on, measured in one run with the
// ratios printed at the end. Two cases: nothing selected (every app's locales, 7,800 locale rows) and the app
// with the keywords selected (its locales, 500 keyword rows and their 500 scan rows, all 22 commands).
#include "RatioReporter.h"

#include "app/palette/CommandPalette.h"
#include "keywords/engine/LocaleCatalog.h"
#include "model/ModelContainer.h"
#include "model/ModelContext.h"
#include "model/records/AppRecord.h"
#include "model/records/Keyword.h"
#include "model/records/Localization.h"
#include "platform/text/LocaleNames.h"

#include "BenchRecords.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

constexpr int kApps = 200;
constexpr int kKeywords = 500;
const QString kQuery = QStringLiteral("e");

const char* const kWords[] = {"photo", "tide", "ledger", "garden", "budget", "habit", "sleep", "recipe", "meal",
                              "workout", "timer", "scanner", "weather", "planner", "journal", "camera", "notes",
                              "music", "travel", "focus"};
constexpr int kWordCount = int(std::size(kWords));

QString words(int seed, int count)
{
    QStringList picked;
    for (int i = 0; i < count; ++i)
        picked.append(QString::fromLatin1(kWords[(seed * 7 + i * 13) % kWordCount]));
    return picked.join(u' ');
}

struct World {
    std::unique_ptr<ModelContainer> container;
    QList<AppRecord*> apps;
    AppRecord* keywordApp = nullptr;
} g_world;

void fill(ModelContext& ctx)
{
    const QList<localecatalog::Entry>& locales = localecatalog::appStoreEntries();
    for (int a = 0; a < kApps; ++a) {
        const QString name = words(a, 2) + QStringLiteral(" %1").arg(a);
        AppRecord* app = addBenchApp(ctx, QStringLiteral("id-%1").arg(a), QStringLiteral("com.example.app%1").arg(a),
                                     name, QStringLiteral("en-US"));
        for (int l = 0; l < locales.size(); ++l) {
            Localization* loc = addBenchLocale(ctx, app, locales.at(l).code,
                                               {words(a + l, 3), words(l, 2), QStringLiteral("photo,editor"),
                                                QStringLiteral("A description"), QStringLiteral("Promo"),
                                                QStringLiteral("Fixes")});
            if ((a + l) % 9 == 0)
                loc->setSubtitle(QStringLiteral("Edited"));
        }
        g_world.apps.append(app);
    }
    g_world.keywordApp = g_world.apps.first();
    for (int k = 0; k < kKeywords; ++k) {
        auto* keyword = ctx.insert(std::make_unique<Keyword>(words(k, 2) + QStringLiteral(" %1").arg(k),
                                                             QStringLiteral("us"),
                                                             QStringList{words(k + 1, 1), words(k + 2, 1)},
                                                             k % 3 ? QString() : words(k + 3, 4), k % 5 == 0));
        keyword->setApp(g_world.keywordApp);
    }
    ctx.save();
}

// The texts each row of a build is scored on, as the builder reads them.
QStringList rowTexts(const AppRecord* selected)
{
    QStringList texts;
    for (const AppRecord* app : std::as_const(g_world.apps))
        texts << app->name() << app->bundleId();
    for (const AppRecord* app : std::as_const(g_world.apps)) {
        if (selected && app != selected)
            continue;
        for (const Localization* loc : app->localizations())
            texts << loc->locale() << localenames::englishName(loc->locale());
    }
    if (selected) {
        for (const Keyword* keyword : selected->keywords()) {
            texts << keyword->term() << keyword->notes() << keyword->tags();
            texts << QStringLiteral("scan ") + keyword->term() << keyword->term();
        }
    }
    for (const PaletteItem& command : CommandPalette::actionItems(selected, PaletteRowSet::all()))
        texts << command.title << command.subtitle;
    return texts;
}

void lowerCaseEvery(benchmark::State& state, const AppRecord* selected)
{
    const QStringList texts = rowTexts(selected);
    for (auto _ : state) {
        for (const QString& text : texts)
            benchmark::DoNotOptimize(text.toLower());
    }
    state.counters["texts"] = double(texts.size());
}

void buildRows(benchmark::State& state, const AppRecord* selected)
{
    const std::optional<AppId> id = selected ? std::optional<AppId>(selected) : std::nullopt;
    int matches = 0;
    for (auto _ : state) {
        const PaletteResults results = CommandPalette::buildResults(g_world.apps, id, kQuery, PaletteRowSet::all());
        matches = results.totalMatches;
        benchmark::DoNotOptimize(results);
    }
    state.counters["matches"] = double(matches);
}

void BM_LowerCase_NoSelection(benchmark::State& state)
{
    lowerCaseEvery(state, nullptr);
}

void BM_Build_NoSelection(benchmark::State& state)
{
    buildRows(state, nullptr);
}

void BM_LowerCase_KeywordApp(benchmark::State& state)
{
    lowerCaseEvery(state, g_world.keywordApp);
}

void BM_Build_KeywordApp(benchmark::State& state)
{
    buildRows(state, g_world.keywordApp);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    g_world.container = ModelContainer::open(dir.filePath(QStringLiteral("Quorvix.store")));
    fill(g_world.container->mainContext());

    using benchmark::RegisterBenchmark;
    RegisterBenchmark("NoSelection/LowerCase", BM_LowerCase_NoSelection)->Unit(benchmark::kMicrosecond)->UseRealTime();
    RegisterBenchmark("NoSelection/Build", BM_Build_NoSelection)->Unit(benchmark::kMicrosecond)->UseRealTime();
    RegisterBenchmark("KeywordApp/LowerCase", BM_LowerCase_KeywordApp)->Unit(benchmark::kMicrosecond)->UseRealTime();
    RegisterBenchmark("KeywordApp/Build", BM_Build_KeywordApp)->Unit(benchmark::kMicrosecond)->UseRealTime();

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.ratio("palette rows for \"e\", nothing selected, vs lower-casing", "NoSelection/Build/real_time",
                   "NoSelection/LowerCase/real_time", 4.0);
    reporter.ratio("palette rows for \"e\", 500-keyword app selected, vs lower-casing", "KeywordApp/Build/real_time",
                   "KeywordApp/LowerCase/real_time", 4.0);
    benchmark::Shutdown();
    g_world = {};  // closes the store while its folder still exists
    return reporter.exitCode();
}
