// Records whose texts are far longer than any store takes (from an older version, a damaged pull or a bad
// import), against the same views over ordinary texts, in one run: opening a locale whose description is 50 MB
// without a break opportunity against one whose description is 4,000 characters; and the sidebar, the tracked
// keywords of Research, the overview and Markets each over a store whose texts it shows run to 10 MB (the app
// name; the keyword term; three activity summaries; four short fields in three locales), against the same view
// over ordinary texts.
#include "app/sidebar/views/SidebarView.h"
#include "editor/views/ListingEditorView.h"
#include "markets/views/LocaleSectionCards.h"
#include "markets/views/MarketsView.h"
#include "model/ModelContainer.h"
#include "model/ModelContext.h"
#include "model/records/ActivityEvent.h"
#include "model/records/AppRecord.h"
#include "model/records/Keyword.h"
#include "model/records/Localization.h"
#include "nav/AppNavigationModel.h"
#include "overview/OverviewAction.h"
#include "overview/views/AppHomeView.h"
#include "research/views/ResearchView.h"
#include "support/TempHome.h"

#include "BenchRecords.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdio>
#include <functional>
#include <memory>

namespace {

// Used as a number of characters. QString holds two bytes for each UTF-16 unit, so a text of 10 *
// kMegabyte letters takes about 20 MB in memory.
constexpr qsizetype kMegabyte = 1 << 20;

// A store of one app, filled by fill().
struct Store {
    // Owns the records; `app` below merely points into it and must not be used once the container
    // is reset.
    std::unique_ptr<ModelContainer> container;
    AppRecord* app = nullptr;
};

// Which of a store's texts run to 10 MB.
enum class Huge { none, appName, keywordTerm, activitySummaries, shortFields };

// Kept at namespace scope because the benchmarks are registered with addresses of its members,
// which have to stay valid until the last run has ended. main() fills it before registering and
// empties it before returning.
struct World {
    std::unique_ptr<AppNavigationModel> nav;
    AppRecord* fourThousand = nullptr;  // one locale whose description is 4,000 characters
    AppRecord* fiftyMegabytes = nullptr;  // one locale whose description is 50 MB without a break
    Store ordinary;
    Store hugeName;
    Store hugeTerm;
    Store hugeSummaries;
    Store hugeShortFields;
} g_world;

// `length` letters without a space or any other break opportunity.
QString unbroken(qsizetype length, char16_t first = u'a')
{
    // Left uninitialised to spare a pass over up to 50 million characters; the loop below must
    // therefore write each position.
    QString out(length, Qt::Uninitialized);
    for (qsizetype i = 0; i < length; ++i)
        out[i] = QChar(char16_t(first + i % 26));
    return out;
}

// Ordinary text with spaces, exactly `length` characters long. Whole phrases are added until there
// is enough and the surplus is cut, possibly inside a word: words(30) is "tides harbour moon 0
// tides har".
QString words(qsizetype length)
{
    QString out;
    for (int i = 0; out.size() < length; ++i)
        out += QStringLiteral("tides harbour moon %1 ").arg(i);
    return out.left(length);
}

// Handling the first round of events can post further ones, such as layout and paint requests; the
// second call picks those up.
void settle()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// The store's app, its keyword, its three activity events and its three locales, with the `huge` texts 10 MB
// long.
void fill(Store& store, const QString& path, Huge huge)
{
    store.container = ModelContainer::open(path);
    ModelContext& ctx = store.container->mainContext();
    // Gives the 10 MB text to the one kind of field that `huge` names and the ordinary text to the
    // others. No call passes Huge::none as `which`, so a store filled with it keeps ordinary texts
    // throughout.
    const auto text = [huge](Huge which, const QString& ordinary, char16_t first) {
        return which == huge ? unbroken(10 * kMegabyte, first) : ordinary;
    };
    store.app = addBenchApp(ctx, QStringLiteral("1"), QStringLiteral("com.example.tides"),
                            text(Huge::appName, QStringLiteral("Tides"), u'n'), QStringLiteral("en-US"));
    ctx.insert(std::make_unique<Keyword>(text(Huge::keywordTerm, QStringLiteral("tide tables"), u'k')))->setApp(store.app);
    // Dated now, 10 and 20 minutes ago, so the three have a definite order in time. Their "1" is
    // the id the app was given above.
    for (int e = 0; e < 3; ++e)
        ctx.insert(std::make_unique<ActivityEvent>(
            ActivityType::push, QStringLiteral("1"), text(Huge::activitySummaries, QStringLiteral("Pushed 3 locales to ASC"), u's'),
            QStringLiteral("de-DE, en-US, fr-FR"), ActivitySeverity::info, QDateTime::currentDateTimeUtc().addSecs(-600 * e)));
    for (const QString& code : {QStringLiteral("en-US"), QStringLiteral("de-DE"), QStringLiteral("fr-FR")}) {
        // The first three texts and the fifth follow `huge`; the fourth and sixth keep their 4,000
        // and 200 characters in all stores. With shortFields that makes 4 x 3 = 12 texts of 10 MB.
        Localization* loc = addBenchLocale(
            ctx, store.app, code,
            {text(Huge::shortFields, QStringLiteral("Tides"), u't'), text(Huge::shortFields, QStringLiteral("Tide tables"), u'u'),
             text(Huge::shortFields, QStringLiteral("tide,moon,harbour"), u'v'), words(4000),
             text(Huge::shortFields, QStringLiteral("Now with moon phases."), u'w'), words(200)});
        loc->markSynced();
    }
    ctx.save();
}

// Takes the address of a slot in g_world rather than the record, and follows it when the benchmark
// runs.
void BM_OpenLocale(benchmark::State& state, AppRecord* const* app)
{
    for (auto _ : state) {
        // The pinned code has to be the one main() gives both editor apps, "l00", so that the
        // locale with the long description is the one opened.
        auto view = std::make_unique<ListingEditorView>(**app, *g_world.nav, localecards::sectionFactory(),
                                                        ListingEditorOptions{.pinnedLocale = QStringLiteral("l00")});
        view->resize(1100, 800);
        view->show();
        // Inside the timing on purpose: show() leaves work to the event loop, and without this the
        // layout and painting of the long text could go unmeasured.
        settle();
        state.PauseTiming();
        view.reset();
        // Runs while the clock is stopped, so that events left by the closed view are not charged
        // to the next iteration.
        settle();
        state.ResumeTiming();
    }
}

// A view of the store built and shown, then closed outside the timing.
void BM_ShowView(benchmark::State& state, Store* store, std::function<std::unique_ptr<QWidget>(Store&)> make)
{
    for (auto _ : state) {
        // Building the view is part of the measured time, as is the settling after show(); the
        // timer stops before the view is destroyed.
        std::unique_ptr<QWidget> view = make(*store);
        view->resize(1100, 800);
        view->show();
        settle();
        state.PauseTiming();
        view.reset();
        settle();
        state.ResumeTiming();
    }
}

std::unique_ptr<QWidget> sidebar(Store& store)
{
    // Takes the context and no single app, unlike the three views below.
    return std::make_unique<SidebarView>(*g_world.nav, store.container->mainContext());
}

std::unique_ptr<QWidget> research(Store& store)
{
    return std::make_unique<ResearchView>(*store.app, store.container->mainContext(), *g_world.nav);
}

std::unique_ptr<QWidget> overview(Store& store)
{
    AppHomeView::Actions actions{[](const OverviewAction&) {},
                                 [](const OverviewAction&) { return std::optional<QString>(); }};
    return std::make_unique<AppHomeView>(*store.app, store.container->mainContext(), *g_world.nav, actions);
}

std::unique_ptr<QWidget> markets(Store& store)
{
    return std::make_unique<MarketsView>(*store.app, store.container->mainContext(), *g_world.nav,
                                         MarketsView::Environment{});
}

// Registers a pair of runs that differ in the store alone, so their ratio shows what the long
// texts cost. The name parts are put together again in main() to look up the results, so both
// places must agree.
void registerView(const char* name, Store* huge, std::unique_ptr<QWidget> (*make)(Store&))
{
    const std::string base = std::string("Views/") + name;
    benchmark::RegisterBenchmark((base + "/OrdinaryTexts").c_str(), BM_ShowView, &g_world.ordinary, make)
        ->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark((base + "/10MBTexts").c_str(), BM_ShowView, huge, make)
        ->Unit(benchmark::kMillisecond)->UseRealTime();
}

} // namespace

int main(int argc, char* argv[])
{
    // Must come before QApplication, which picks its platform plugin when constructed. A platform
    // already set in the environment is respected.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    const testsupport::TempHome home;  // the views read preferences
    g_world.nav = std::make_unique<AppNavigationModel>();
    std::printf("Making the stores...\n");
    // Filling the stores takes a while and stdout may be buffered, so the message is pushed out
    // first.
    std::fflush(stdout);

    // Holds both apps that the editor benchmarks open, so it has to stay open until the runs are
    // over.
    auto editorStore = ModelContainer::open(home.dataHome() + QStringLiteral("/Editor.store"));
    ModelContext& ctx = editorStore->mainContext();
    // Pairs the slot to fill with its description. The first text is exactly 4,000 characters, so
    // the `> 4000` test gives it the id "plain", and the 52,428,800 character one gets "huge".
    for (const auto& [app, description] :
         {std::pair{&g_world.fourThousand, words(4000)}, std::pair{&g_world.fiftyMegabytes, unbroken(50 * kMegabyte)}}) {
        *app = addBenchApp(ctx, description.size() > 4000 ? QStringLiteral("huge") : QStringLiteral("plain"),
                           QStringLiteral("com.example.bench"), QStringLiteral("Bench"), QStringLiteral("l00"));
        Localization* loc = addBenchLocale(ctx, *app, QStringLiteral("l00"),
                                           {QStringLiteral("Tides"), QStringLiteral("Tide tables"),
                                            QStringLiteral("tide,moon"), description, words(170), words(4000)});
        loc->markSynced();
    }
    ctx.save();
    // One store file for each kind of long text, so that a slow view can be traced to the texts it
    // was given.
    fill(g_world.ordinary, home.dataHome() + QStringLiteral("/Ordinary.store"), Huge::none);
    fill(g_world.hugeName, home.dataHome() + QStringLiteral("/HugeName.store"), Huge::appName);
    fill(g_world.hugeTerm, home.dataHome() + QStringLiteral("/HugeTerm.store"), Huge::keywordTerm);
    fill(g_world.hugeSummaries, home.dataHome() + QStringLiteral("/HugeSummaries.store"), Huge::activitySummaries);
    fill(g_world.hugeShortFields, home.dataHome() + QStringLiteral("/HugeShortFields.store"), Huge::shortFields);
    // Clears events left from filling the stores before the first measurement.
    settle();

    // Registered at run time, once the slots are filled. UseRealTime counts wall-clock time and
    // adds "/real_time" to the reported name, which is why the lookups below end in it.
    benchmark::RegisterBenchmark("Editor/OpenLocaleWith4000CharacterDescription", BM_OpenLocale, &g_world.fourThousand)
        ->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("Editor/OpenLocaleWith50MBUnbrokenDescription", BM_OpenLocale, &g_world.fiftyMegabytes)
        ->Unit(benchmark::kMillisecond)->UseRealTime();
    registerView("Sidebar", &g_world.hugeName, sidebar);
    registerView("Research", &g_world.hugeTerm, research);
    registerView("Overview", &g_world.hugeSummaries, overview);
    registerView("Markets", &g_world.hugeShortFields, markets);

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    // The long description has about 13,107 times as many characters, yet may at most double the
    // time: 40 ms for the ordinary one allows 80 ms.
    reporter.ratio("a locale opened with a 50 MB unbroken description vs 4,000 characters",
                   "Editor/OpenLocaleWith50MBUnbrokenDescription/real_time",
                   "Editor/OpenLocaleWith4000CharacterDescription/real_time", 2.0);
    for (const char* view : {"Sidebar", "Research", "Overview", "Markets"}) {
        const std::string base = std::string("Views/") + view;
        const std::string what = std::string("the ") + view + " view over its 10 MB texts vs ordinary ones";
        // For "Sidebar" this compares "Views/Sidebar/10MBTexts/real_time" with
        // "Views/Sidebar/OrdinaryTexts/real_time".
        reporter.ratio(what.c_str(), base + "/10MBTexts/real_time", base + "/OrdinaryTexts/real_time", 2.0);
    }
    benchmark::Shutdown();
    // Drops the navigation model and the five stores while the QApplication still exists; as a
    // global, g_world would otherwise be destroyed after main() has returned.
    g_world = {};
    // Closed after g_world is cleared, so that its two editor pointers are gone before the records
    // they pointed to.
    editorStore.reset();
    return 0;
}
