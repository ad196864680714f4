// Linting 200 apps of 40 locales each, with 4,000-character descriptions in several scripts, against a plain
// loop that walks every character of the same nine texts the linter reads, measured in the same run.
#include "BenchRecords.h"
#include "RatioReporter.h"

#include "model/ModelContainer.h"
#include "model/ModelContext.h"
#include "review/ConsistencyLinter.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int kApps = 200;
constexpr int kLocales = 40;
constexpr qsizetype kDescriptionLength = 4000;

ModelContext* g_context = nullptr;
// Borrowed pointers, filled by fill() and valid only while main's container is open. Both
// benchmarks go through this same list, so they cover the same apps.
QList<AppRecord*> g_apps;

// One sentence per script: Latin with accents, Cyrillic, Japanese, Thai, Arabic, Devanagari, and emoji with
// modifiers and flags, which segment into clusters of several units.
const char16_t* const kSentences[] = {
    u"Planifiez vos itinéraires hors ligne, même en forêt profonde. ",
    u"Планируйте маршруты без сети, даже в глубоком лесу. ",
    u"オフラインでルートを計画し、深い森の中でも迷いません。",
    u"วางแผนเส้นทางแบบออฟไลน์ แม้อยู่ในป่าลึก ",
    u"خطط لمساراتك دون اتصال، حتى في الغابة العميقة. ",
    u"ऑफ़लाइन अपने मार्ग की योजना बनाएं, घने जंगल में भी। ",
    u"Hike \U0001F97E\U0001F3FD camp \U0001F3D5\uFE0F and share \U0001F1E9\U0001F1EA\U0001F1EF\U0001F1F5 maps. ",
};

// Repeats one sentence until the length is reached and then cuts the surplus, so each script gives
// exactly 4,000 UTF-16 units. A sentence of 60 units would be repeated 67 times to 4,020 and lose
// the last 20. The index wraps round, so any non-negative number is accepted.
QString description(int script)
{
    const QString sentence = QString::fromUtf16(kSentences[script % std::size(kSentences)]);
    QString s;
    while (s.size() < kDescriptionLength)
        s += sentence;
    s.truncate(kDescriptionLength);
    return s;
}

void fill(ModelContext& ctx)
{
    // Each script's text is built once and then reused for all 8,000 locales.
    QList<QString> descriptions;
    for (qsizetype i = 0; i < qsizetype(std::size(kSentences)); ++i)
        descriptions << description(int(i));
    for (int a = 0; a < kApps; ++a) {
        AppRecord* app = addBenchApp(ctx, QString::number(a + 1), QStringLiteral("com.example.app%1").arg(a),
                                     QStringLiteral("App %1").arg(a), QStringLiteral("en-US"));
        for (int l = 0; l < kLocales; ++l) {
            // The first locale is the app's primary one. The others get made-up codes that differ
            // within an app because l does: locale 4 of app 9 is "x4-Y2".
            const QString code = l == 0 ? QStringLiteral("en-US") : QStringLiteral("x%1-Y%2").arg(l).arg(a % 7);
            BenchTexts t;
            // Locales 3, 12, 21, 30 and 39 share the bare title while the other 35 have a numbered
            // one, so titles both agree and differ within an app.
            t.title = l % 9 == 3 ? QStringLiteral("Trail Atlas") : QStringLiteral("Trail Atlas %1").arg(l);
            t.subtitle = QStringLiteral("Offline maps for hikers");
            // The locale's number at the end makes each keyword list different within an app.
            t.keywords = QStringLiteral("hiking,trail,offline,map,gps,outdoor,camping,route,topo,compass,backpacking,"
                                        "trek,walk,%1")
                             .arg(l);
            // Shifting by the app's index starts each app at another script, and its 40 locales go
            // through all seven. Locale 5 of app 3 takes text 8 % 7 = 1, the Cyrillic one.
            t.description = descriptions[(a + l) % descriptions.size()];
            t.promo = QStringLiteral("New: download whole regions in one tap, now twice as fast.");
            Localization* loc = addBenchLocale(ctx, app, code, t);
            loc->setPrivacyPolicyUrl(QStringLiteral("https://trail.example/privacy"));
            loc->setMarketingUrl(QStringLiteral("https://trail.example"));
            // Locales 5, 18 and 31 differ from the rest only by a slash at the end of the address.
            loc->setSupportUrl(l % 13 == 5 ? QStringLiteral("https://trail.example/help/")
                                           : QStringLiteral("https://trail.example/help"));
        }
        g_apps << app;
    }
}

void BM_WalkNineTexts(benchmark::State& state)
{
    for (auto _ : state) {
        quint64 sum = 0;
        for (const AppRecord* app : std::as_const(g_apps)) {
            for (const Localization* loc : app->localizations()) {
                // Collects the addresses of the strings the accessors refer to, so no text is
                // copied and the walk is all that is measured. The descriptions alone come to 32
                // million units in a pass.
                for (const QString* s : {&loc->locale(), &loc->title(), &loc->subtitle(), &loc->keywords(),
                                         &loc->appDescription(), &loc->promoText(), &loc->privacyPolicyUrl(),
                                         &loc->marketingUrl(), &loc->supportUrl()}) {
                    for (QChar c : *s)
                        sum += c.unicode();
                }
            }
        }
        // The sum has no other use; handing it over keeps the compiler from dropping the whole
        // walk.
        benchmark::DoNotOptimize(sum);
    }
}

void BM_Lint(benchmark::State& state)
{
    // One pass lints all 200 apps one after another. Only the number of findings is kept, but
    // making each list of them is part of the time.
    for (auto _ : state) {
        qsizetype findings = 0;
        for (const AppRecord* app : std::as_const(g_apps))
            findings += ConsistencyLinter::run(*app).size();
        benchmark::DoNotOptimize(findings);
    }
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    std::printf("Making %d apps of %d locales...\n", kApps, kLocales);
    std::fflush(stdout);
    // The container stays open through the whole run, because the benchmarks read its records
    // directly through g_apps.
    auto container = ModelContainer::open(dir.filePath(QStringLiteral("Quorvix.store")));
    g_context = &container->mainContext();
    fill(*g_context);

    benchmark::RegisterBenchmark("Lint/WalkNineTexts", BM_WalkNineTexts)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("Lint/Run", BM_Lint)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    // Both names need the "/real_time" that UseRealTime adds to what was registered. The
    // comparison can only be made once both benchmarks have run.
    reporter.ratio("lint of 200 apps x 40 locales vs a walk over every character of their nine texts",
                   "Lint/Run/real_time", "Lint/WalkNineTexts/real_time", 5.0);
    benchmark::Shutdown();
    // The list is global and outlives the container, so it is emptied first and never holds
    // pointers to released records. The store is then closed before its temporary directory is
    // removed at the end of main.
    g_apps.clear();
    container.reset();
    return reporter.exitCode();
}
