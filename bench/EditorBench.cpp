// One keystroke's work in a 4,000-unit description, for an app of 80 locales against the same for an app of one,
// measured in one run with the ratio printed at the end: the strict count and the visible characters, the
// counter and the fill bar, the field's dirty test, the baseline hint, and the context's announcement reaching
// the app's issue tracker with its change key. The work must not grow with the number of locales; a full pass
// over the 80 locales for the key, as the tracker would otherwise make at every keystroke, is shown beside it.
#include "editor/AttentionSets.h"
#include "editor/AttentionTracker.h"
#include "editor/BaselineHintRule.h"
#include "model/ModelContainer.h"
#include "model/ModelContext.h"
#include "model/records/AppRecord.h"
#include "model/records/Localization.h"
#include "platform/text/Text.h"
#include "ui/widgets/CharacterBudgetLook.h"

#include "BenchRecords.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

constexpr qint64 kDescriptionBudget = 4000;

struct World {
    std::unique_ptr<ModelContainer> container;
    AppRecord* small = nullptr;  // 1 locale
    AppRecord* large = nullptr;  // 80 locales
} g_world;

QString description(int seed)
{
    static const QString words[] = {QStringLiteral("photo"), QStringLiteral("caf\u00E9"), QStringLiteral("editor"),
                                    QStringLiteral("filters"), QString::fromUtf16(u"\U0001F4F8"),
                                    QStringLiteral("\u00FCber"), QStringLiteral("share"), QStringLiteral("albums")};
    QString text;
    text.reserve(4100);
    for (int i = seed; text.size() < kDescriptionBudget; ++i)
        text += words[i % 8] + u' ';
    return text.left(kDescriptionBudget - 1);
}

AppRecord* addApp(ModelContext& ctx, const QString& id, int locales)
{
    AppRecord* app = addBenchApp(ctx, id, id + QStringLiteral(".bundle"), id, QStringLiteral("l0"));
    for (int l = 0; l < locales; ++l) {
        addBenchLocale(ctx, app, QStringLiteral("l%1").arg(l),
                       {QStringLiteral("Title %1").arg(l), QStringLiteral("Subtitle"), QStringLiteral("photo,editor"),
                        description(l), QStringLiteral("Promo"), QStringLiteral("Fixes")});
    }
    // The locale being typed in has an edit already, so its description is compared in full at each key.
    Localization* typed = app->localizations().first();
    typed->setAppDescription(typed->appDescription() + u'!');
    return app;
}

// What a description's field input and the locale list do for one key: the record is written, the counts,
// the fill, the dirty dot and the hint are worked out, and the announcement brings the issue key up to date.
void typeInto(benchmark::State& state, AppRecord* app)
{
    AttentionTracker tracker(*app);
    Localization* loc = app->localizations().first();
    const QString base = loc->appDescription();
    QString hintBaseline;
    int i = 0;
    for (auto _ : state) {
        const QString text = ++i % 2 ? base + u'x' : base;  // a key typed, then taken back
        loc->setAppDescription(text);

        const qint64 count = text::budgetLength(text);
        benchmark::DoNotOptimize(budget::counterLook(count, kDescriptionBudget, text::graphemeCount(text)));
        benchmark::DoNotOptimize(budget::fillBarLook(count, kDescriptionBudget));
        const bool dirty = loc->isAppDescriptionDirty();
        if (loc->baseline(ListingField::appDescription) != hintBaseline) {
            hintBaseline = loc->baseline(ListingField::appDescription);
            benchmark::DoNotOptimize(baselinehint::hasToggle(hintBaseline));
        }
        benchmark::DoNotOptimize(dirty);

        QCoreApplication::sendPostedEvents();
        benchmark::DoNotOptimize(tracker.key());
    }
}

void BM_Keystroke_OneLocale(benchmark::State& state)
{
    typeInto(state, g_world.small);
}

void BM_Keystroke_EightyLocales(benchmark::State& state)
{
    typeInto(state, g_world.large);
}

// The key from a full pass over every locale (dirty tests, out-of-sync tests, health), for comparison.
void BM_FullKey_EightyLocales(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(AttentionSets::keyOf(*g_world.large));
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    g_world.container = ModelContainer::open(dir.filePath(QStringLiteral("Quorvix.store")));
    ModelContext& ctx = g_world.container->mainContext();
    g_world.small = addApp(ctx, QStringLiteral("small"), 1);
    g_world.large = addApp(ctx, QStringLiteral("large"), 80);
    ctx.save();
    QCoreApplication::sendPostedEvents();

    benchmark::RegisterBenchmark("Editor/KeystrokeOneLocale", BM_Keystroke_OneLocale)
        ->Unit(benchmark::kMicrosecond)->UseRealTime();
    benchmark::RegisterBenchmark("Editor/KeystrokeEightyLocales", BM_Keystroke_EightyLocales)
        ->Unit(benchmark::kMicrosecond)->UseRealTime();
    benchmark::RegisterBenchmark("Editor/FullKeyEightyLocales", BM_FullKey_EightyLocales)
        ->Unit(benchmark::kMicrosecond)->UseRealTime();

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.ratio("keystroke in a 4,000-unit description: 80 locales vs 1", "Editor/KeystrokeEightyLocales/real_time",
                   "Editor/KeystrokeOneLocale/real_time", 1.5);
    reporter.note("full pass for the key at 80 locales vs a keystroke at 1", "Editor/FullKeyEightyLocales/real_time",
                  "Editor/KeystrokeOneLocale/real_time", "what a full pass would add to every key");
    benchmark::Shutdown();
    g_world = {};
    return reporter.exitCode();
}
