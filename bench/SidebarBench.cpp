// The sidebar after one keystroke-sized change to one locale, against a full rebuild of its list (how the
// sidebar answered every change before its list became an item model), measured in one run with 200 apps of
// 82 locales each, the ratios printed at the end. Both include the event processing that follows (the store's
// announcement, the model, the rows, layout and painting), all on the main thread.
#include "app/sidebar/AppListQuery.h"
#include "app/sidebar/AppRowFacts.h"
#include "app/sidebar/views/AppRow.h"
#include "app/sidebar/views/SidebarView.h"
#include "model/ModelContainer.h"
#include "model/ModelContext.h"
#include "model/records/AppRecord.h"
#include "model/records/Localization.h"
#include "nav/AppNavigationModel.h"
#include "support/TempHome.h"

#include "BenchRecords.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QListWidget>

#include <cstdio>
#include <memory>

namespace {

constexpr int kApps = 200;
constexpr int kLocalesPerApp = 82;

struct World {
    std::unique_ptr<ModelContainer> container;
    QList<Localization*> cleanLocales;   // one per app, with no edit
    QList<Localization*> editedLocales;  // one per app, already edited
} g_world;

void fill(ModelContext& ctx)
{
    for (int a = 0; a < kApps; ++a) {
        AppRecord* app = addBenchApp(ctx, QStringLiteral("id-%1").arg(a), QStringLiteral("com.example.app%1").arg(a),
                                     QStringLiteral("App %1").arg(a), QStringLiteral("l0"));
        for (int l = 0; l < kLocalesPerApp; ++l) {
            addBenchLocale(ctx, app, QStringLiteral("l%1").arg(l),
                           {QStringLiteral("Title %1").arg(l), QStringLiteral("Subtitle"),
                            QStringLiteral("photo,editor"), QStringLiteral("A description"), QStringLiteral("Promo"),
                            QStringLiteral("Fixes")});
        }
        g_world.cleanLocales.append(app->localizations().at(1));
        Localization* edited = app->localizations().at(2);
        edited->setSubtitle(QStringLiteral("Edited"));
        g_world.editedLocales.append(edited);
    }
    ctx.save();
}

void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// A window's sidebar over the store, shown.
struct ShownSidebar {
    ShownSidebar()
    {
        sidebar.resize(260, 900);
        sidebar.show();
        settle();
    }
    AppNavigationModel nav;
    SidebarView sidebar{nav, g_world.container->mainContext()};
};

// The first edit of a clean locale, then undone: the app's pending pill appears and goes, so its row is
// redrawn on every step.
void BM_Keystroke_CountChanges(benchmark::State& state)
{
    const ShownSidebar shown;
    Localization* loc = g_world.cleanLocales.at(kApps / 2);
    int i = 0;
    for (auto _ : state) {
        loc->setSubtitle(++i % 2 ? QStringLiteral("Subtitles") : QStringLiteral("Subtitle"));
        settle();
    }
}

// Typing on in a locale that already has an edit: no count changes, so no row is touched.
void BM_Keystroke_SameCount(benchmark::State& state)
{
    const ShownSidebar shown;
    Localization* loc = g_world.editedLocales.at(kApps / 2);
    QString text = loc->subtitle();
    for (auto _ : state) {
        text += u'x';
        if (text.size() > 60)
            text = QStringLiteral("Edited");
        loc->setSubtitle(text);
        settle();
    }
}

// The reference: every row made again from its app, as the list was rebuilt on any change before.
void BM_FullRebuild(benchmark::State& state)
{
    QWidget window;
    window.resize(260, 900);
    auto* list = new QListWidget(&window);
    list->resize(260, 900);
    window.show();
    QList<AppRecord*> apps = g_world.container->mainContext().fetch<AppRecord>();
    for (auto _ : state) {
        AppListQuery::sortByName(apps);
        list->clear();
        for (AppRecord* app : std::as_const(apps)) {
            auto* item = new QListWidgetItem(list);
            item->setData(Qt::AccessibleTextRole, app->name());
            auto* row = new AppRow(*app, approw::pendingCounts(*app), list);
            item->setSizeHint(row->sizeHint());
            list->setItemWidget(item, row);
        }
        settle();
    }
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const testsupport::TempHome home;  // the sidebar reads preferences and the secret store
    g_world.container = ModelContainer::open(home.dataHome() + QStringLiteral("/Quorvix.store"));
    std::printf("Generating %d apps x %d localizations...\n", kApps, kLocalesPerApp);
    std::fflush(stdout);
    fill(g_world.container->mainContext());
    settle();

    benchmark::RegisterBenchmark("Sidebar/KeystrokeCountChanges", BM_Keystroke_CountChanges)
        ->Unit(benchmark::kMicrosecond)->UseRealTime();
    benchmark::RegisterBenchmark("Sidebar/KeystrokeSameCount", BM_Keystroke_SameCount)
        ->Unit(benchmark::kMicrosecond)->UseRealTime();
    benchmark::RegisterBenchmark("Sidebar/FullRebuild", BM_FullRebuild)->Unit(benchmark::kMillisecond)->UseRealTime();

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.ratio("keystroke that changes a pending count vs full list rebuild",
                   "Sidebar/KeystrokeCountChanges/real_time", "Sidebar/FullRebuild/real_time", 0.05);
    reporter.ratio("keystroke that leaves the counts vs full list rebuild", "Sidebar/KeystrokeSameCount/real_time",
                   "Sidebar/FullRebuild/real_time", 0.05);
    benchmark::Shutdown();
    g_world = {};
    return reporter.exitCode();
}
