// The activity log over 50,000 events against a plain reference measured in the same run, with the ratio printed
// at the end: the sheet opened on one app (the store's events read, their texts lower-cased once, the first rows
// made) and one letter typed into its search field, against a loop that lower-cases the same summaries, details
// and app ids and searches them for the letter. The events are loaded into the context beforehand on both
// sides, as a window that has shown its overview has them.
#include "RatioReporter.h"

#include "model/ModelContainer.h"
#include "model/ModelContext.h"
#include "model/records/ActivityEvent.h"
#include "model/records/AppRecord.h"
#include "overview/ActivityTimeline.h"
#include "overview/views/ActivityLogSheet.h"
#include "support/TempHome.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

// Also sets the plain loop's work: three texts are lower-cased for each event, so 150,000 strings
// in one pass.
constexpr int kEvents = 50000;

// The container holds what the two raw pointers lead to, so app and events may be used only while
// it is open. Main fills all three after the store has been written, and empties them together at
// the end.
struct Loaded {
    std::unique_ptr<ModelContainer> container;
    AppRecord* app = nullptr;
    QList<ActivityEvent*> events;
};
Loaded g_loaded;

// Writes the store through a container of its own, which closes when the function returns. Main
// then opens the file again, so the benchmarks work on records read from the store and not on the
// objects made here.
void generate(const QString& path)
{
    auto container = ModelContainer::open(path);
    ModelContext& ctx = container->mainContext();
    ctx.insert(std::make_unique<AppRecord>(QStringLiteral("1000000001"), QStringLiteral("com.example.atlas"),
                                           QStringLiteral("Atlas"), QStringLiteral("en-US"), std::nullopt,
                                           std::nullopt, Storefront::appStore, std::nullopt,
                                           QDateTime::currentDateTimeUtc()));
    static const char* const summaries[] = {"Pushed %1 locales to App Store Connect", "Synced Atlas from App Store Connect",
                                            "Added German (Germany) %1", "Removed Japanese %1",
                                            "Created version 2.%1", "AI batch: Translated %1 fields"};
    // A fixed start in UTC makes the timestamps the same in each run and on each machine.
    const QDateTime start(QDate(2025, 1, 1), QTime(0, 0), Qt::UTC);
    const QList<ActivityType> types = activitytype::allCases();
    for (int i = 0; i < kEvents; ++i) {
        // Every third event belongs to the app the sheet is opened on, 16,667 in all. The others
        // are spread over made-up ids that can't equal it, as they are shorter: i = 1 gives
        // 1000003 and i = 38 gives 10000040.
        const QString appId = i % 3 == 0 ? QStringLiteral("1000000001") : QStringLiteral("100000%1").arg(i % 40 + 2);
        // Even events carry a long detail, odd ones a null string, so both cases are searched. For
        // i = 36 the text ends in "run 36 took 2 s", as 36 % 17 is 2.
        const QString detail = i % 2 == 0 ? QStringLiteral("de-DE, fr-FR, ja, ko, pt-BR, Subtitle and Keywords "
                                                           "changed; run %1 took %2 s")
                                                .arg(i)
                                                .arg(i % 17)
                                          : QString();
        // Events are ten minutes apart, so no two share a timestamp and newest first has just one
        // right order: the reverse of insertion. Event 144 falls exactly one day after the start,
        // and the last one about 347 days after it.
        ctx.insert(std::make_unique<ActivityEvent>(types[i % types.size()], appId,
                                                   QString::fromLatin1(summaries[i % 6]).arg(i % 12),
                                                   detail, ActivitySeverity::info, start.addSecs(i * 600)));
    }
    ctx.save();
}

void BM_OpenAndFilter_Sheet(benchmark::State& state)
{
    for (auto _ : state) {
        {
            // The sheet is built anew in each pass and destroyed at the end of the inner block, so
            // both its opening and its closing are timed.
            ActivityLogSheet sheet(g_loaded.app, g_loaded.container->mainContext(), {});
            // The field is looked up by its object name, so renaming it in the sheet would leave a
            // null pointer here. Setting the text in code emits textChanged but not textEdited,
            // which Qt keeps for typing by the user.
            sheet.findChild<QLineEdit*>(QStringLiteral("searchField"))->setText(QStringLiteral("a"));
            benchmark::DoNotOptimize(sheet.shownEvents().size());
        }
        // The rows of the unfiltered list, which the keystroke replaced, are deleted once back in the event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The steps of the opening, for reading where its time goes.
void BM_Step_Fetch(benchmark::State& state)
{
    // The order is asked of the store here, while the next step reads without an order and sorts
    // afterwards. The two together show which way is quicker.
    for (auto _ : state)
        benchmark::DoNotOptimize(
            g_loaded.container->mainContext().fetch<ActivityEvent>({}, {descending("timestamp")}).size());
}

void BM_Step_FetchThenSort(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ActivityTimeline::newestFirst(g_loaded.container->mainContext().fetch<ActivityEvent>()).size());
}

void BM_Step_Timeline(benchmark::State& state)
{
    // Works on the events main has already fetched, so no store read is included. The timeline is
    // new in each pass, which keeps anything it prepared for an earlier search from shortening
    // this one.
    for (auto _ : state) {
        ActivityTimeline timeline(g_loaded.app->ascId());
        timeline.setEvents(g_loaded.events);
        benchmark::DoNotOptimize(timeline.filtered({std::nullopt, false, QStringLiteral("a")}).size());
    }
}

void BM_OpenAndFilter_PlainLoop(benchmark::State& state)
{
    // The needle must be lower case, because contains() is case-sensitive and the texts are
    // lowered before the test.
    const QString needle = QStringLiteral("a");
    for (auto _ : state) {
        qsizetype found = 0;
        for (const ActivityEvent* event : g_loaded.events) {
            // All three texts are lowered before any is searched, so the cost doesn't depend on
            // where the letter is found. Each of the six summaries has an "a", so found ends at
            // 50,000 and the later tests in the condition are not reached.
            const QString summary = event->summary().toLower();
            const QString detail = event->detail().toLower();
            const QString appId = event->appAscId().toLower();
            if (summary.contains(needle) || detail.contains(needle) || appId.contains(needle))
                ++found;
        }
        benchmark::DoNotOptimize(found);
    }
}

} // namespace

int main(int argc, char* argv[])
{
    // QApplication picks its platform plugin while it is constructed, so this has to come first. A
    // platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const testsupport::TempHome home;
    QTemporaryDir dir;
    std::printf("Generating %d activity events...\n", kEvents);
    std::fflush(stdout);
    const QString path = dir.filePath(QStringLiteral("Quorvix.store"));
    generate(path);
    // Opened once for all the benchmarks. The events are fetched here, outside any timing, and
    // stay loaded through the container kept in g_loaded.
    g_loaded.container = ModelContainer::open(path);
    ModelContext& ctx = g_loaded.container->mainContext();
    g_loaded.app = ctx.fetchFirst<AppRecord>();
    g_loaded.events = ctx.fetch<ActivityEvent>({}, {descending("timestamp")});

    using benchmark::RegisterBenchmark;
    // UseRealTime adds "/real_time" to the reported name, which is why the lookups further down
    // carry that ending. A name changed here must be changed there too.
    RegisterBenchmark("OpenAndFilter/PlainLoop", BM_OpenAndFilter_PlainLoop)->Unit(benchmark::kMillisecond)->UseRealTime();
    RegisterBenchmark("OpenAndFilter/Sheet", BM_OpenAndFilter_Sheet)->Unit(benchmark::kMillisecond)->UseRealTime();
    RegisterBenchmark("Step/Fetch", BM_Step_Fetch)->Unit(benchmark::kMillisecond)->UseRealTime();
    RegisterBenchmark("Step/FetchThenSort", BM_Step_FetchThenSort)->Unit(benchmark::kMillisecond)->UseRealTime();
    RegisterBenchmark("Step/Timeline", BM_Step_Timeline)->Unit(benchmark::kMillisecond)->UseRealTime();

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    // The reporter has to see the whole run before ratio and note are called, as they look results
    // up by name.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.ratio("opening the log and filtering one letter vs lower-casing and searching", "OpenAndFilter/Sheet/real_time",
                   "OpenAndFilter/PlainLoop/real_time", 3.0);
    reporter.note("of which reading the events, then ordering them", "Step/FetchThenSort/real_time",
                  "OpenAndFilter/PlainLoop/real_time", "one step of the opening");
    reporter.note("the store's own sorted read, for comparison", "Step/Fetch/real_time",
                  "OpenAndFilter/PlainLoop/real_time", "not used by the log");
    reporter.note("of which lower-casing once and filtering", "Step/Timeline/real_time",
                  "OpenAndFilter/PlainLoop/real_time", "one step of the opening");
    // g_loaded is global and would otherwise outlive main. Emptying it here closes the store while
    // the application object and the temporary directory still exist.
    g_loaded = {};
    benchmark::Shutdown();
    return reporter.exitCode();
}
