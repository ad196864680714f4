// A whole App Store Connect pull of 200 apps of 40 locales each into an empty store, with a main window's views
// listening, against the very same requests sent one after another by a bare QNetworkAccessManager loop, in one
// run; and the longest time the main thread went without turning its event loop during the pulls (from the
// window's first paint on). The loopback services answer at once, from a thread of their own, so the main thread
// does only the program's work.
#include "app/root/RootController.h"
#include "app/root/views/RootView.h"
#include "model/ModelContainer.h"
#include "model/ModelContext.h"
#include "model/records/AppRecord.h"
#include "support/FakeAppStoreConnect.h"
#include "support/FakeItunes.h"
#include "support/TempHome.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QThread>
#include <QTimer>
#include <QUrlQuery>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>

namespace {

constexpr int kApps = 200;
constexpr int kLocalesPerApp = 40;

// App Store Connect and the iTunes look-up, seeded, serving from their own thread.
class Services {
public:
    Services()
    {
        m_thread.start();
        m_context.moveToThread(&m_thread);
        onThread([this] {
            asc = std::make_unique<fake::FakeAppStoreConnect>();
            itunes = std::make_unique<fake::FakeItunes>();
            asc->installAsOrigin();
            seed();
        });
        qputenv("QUORVIX_ITUNES_ORIGIN", itunes->origin().toUtf8());
    }
    ~Services()
    {
        onThread([this] {
            asc.reset();
            itunes.reset();
        });
        m_thread.quit();
        m_thread.wait();
    }

    // Every request either service has seen, with the origin it was sent to.
    QList<std::pair<QString, fake::RecordedRequest>> requests()
    {
        QList<std::pair<QString, fake::RecordedRequest>> all;
        onThread([&] {
            for (const fake::RecordedRequest& r : asc->requests())
                all.append({asc->origin(), r});
            for (const fake::RecordedRequest& r : itunes->server().requests())
                all.append({itunes->origin(), r});
        });
        return all;
    }
    void clearRequests()
    {
        onThread([this] {
            asc->clearRequests();
            itunes->server().clearRequests();
        });
    }

    std::unique_ptr<fake::FakeAppStoreConnect> asc;
    std::unique_ptr<fake::FakeItunes> itunes;

private:
    template <typename F>
    void onThread(F f)
    {
        QMetaObject::invokeMethod(&m_context, f, Qt::BlockingQueuedConnection);
    }
    void seed()
    {
        QStringList locales;
        for (int l = 0; l < kLocalesPerApp; ++l) {
            locales.append(QStringLiteral("l%1").arg(l, 2, 10, QChar(u'0')));
            asc->addLocale(locales.last());
        }
        for (int a = 0; a < kApps; ++a) {
            const QString name = QStringLiteral("App %1").arg(a, 3, 10, QChar(u'0'));
            const QString id = asc->addApp(name, QStringLiteral("com.example.app%1").arg(a), locales.first());
            const QString info = asc->addAppInfo(id);
            const QString version = asc->addVersion(id, QStringLiteral("1.0"));
            for (const QString& locale : std::as_const(locales)) {
                asc->addAppInfoLocalization(info, locale, {{"name", name}, {"subtitle", "Subtitle " + locale}});
                asc->addVersionLocalization(version, locale,
                                            {{"description", "About " + name + u' ' + locale},
                                             {"keywords", QStringLiteral("notes,lists")},
                                             {"promotionalText", "Promo " + locale}});
            }
        }
    }

    QThread m_thread;
    QObject m_context;
};

struct Run {
    std::unique_ptr<testsupport::TempHome> home;
    std::unique_ptr<Services> services;
    QList<std::pair<QString, fake::RecordedRequest>> requests;  // the pull's, for the bare loop
    qint64 longestStallNs = 0;
    qint64 longestStallCpuNs = 0;
    int pulls = 0;
} g_run;

// The main thread's own processor time so far: unlike the time on the clock, it leaves out the turns the machine
// gave to other programs.
qint64 threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// The longest time between two turns of the main thread's event loop while it lives, on the clock and in the main
// thread's own processor time: a stall far longer on the clock than in processor time is the machine's load, not
// the program's work.
class StallMeter {
public:
    StallMeter()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_longest = std::max(m_longest, m_since.nsecsElapsed());
            const qint64 cpu = threadCpuNs();
            m_longestCpu = std::max(m_longestCpu, cpu - m_cpuSince);
            m_since.restart();
            m_cpuSince = cpu;
        });
        m_since.start();
        m_cpuSince = threadCpuNs();
        m_timer.start();
    }
    qint64 longestNs() const { return std::max(m_longest, m_since.nsecsElapsed()); }
    qint64 longestCpuNs() const { return std::max(m_longestCpu, threadCpuNs() - m_cpuSince); }

private:
    QTimer m_timer;
    QElapsedTimer m_since;
    qint64 m_cpuSince = 0;
    qint64 m_longest = 0;
    qint64 m_longestCpu = 0;
};

// One pull into a fresh store by a window that shows it; the time it took, or an error.
std::optional<qint64> pullIntoNewWindow(QString* error)
{
    const QString path = g_run.home->dataHome() + QStringLiteral("/pull-%1/Quorvix.store").arg(g_run.pulls++);
    auto container = ModelContainer::open(path);
    RootView root(container->mainContext());
    root.resize(1100, 760);
    QElapsedTimer elapsed;
    elapsed.start();
    root.show();  // with credentials and no app, the window pulls at once
    QCoreApplication::processEvents();  // the new window's first paint, which is not the pull's
    StallMeter stalls;
    while (root.controller().isRefreshing())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    const qint64 took = elapsed.nsecsElapsed();
    g_run.longestStallNs = std::max(g_run.longestStallNs, stalls.longestNs());
    g_run.longestStallCpuNs = std::max(g_run.longestStallCpuNs, stalls.longestCpuNs());
    const qsizetype apps = container->mainContext().fetch<AppRecord>().size();
    if (root.controller().syncStatus().kind != SyncStatus::Kind::done || apps != kApps) {
        *error = QStringLiteral("the pull ended with %1 apps: %2").arg(apps).arg(root.controller().syncStatus().message);
        return std::nullopt;
    }
    return took;
}

void BM_Pull_Window(benchmark::State& state)
{
    for (auto _ : state) {
        QString error;
        const std::optional<qint64> took = pullIntoNewWindow(&error);
        if (!took) {
            state.SkipWithError(error.toStdString().c_str());
            return;
        }
        state.SetIterationTime(double(*took) / 1e9);
    }
}

void BM_Pull_BareLoop(benchmark::State& state)
{
    QNetworkAccessManager network;
    for (auto _ : state) {
        QElapsedTimer elapsed;
        elapsed.start();
        for (const auto& [origin, recorded] : std::as_const(g_run.requests)) {
            QUrl url(origin + recorded.path);
            QUrlQuery query;
            for (const auto& [key, value] : recorded.query)
                query.addQueryItem(key, value);
            url.setQuery(query);
            QNetworkRequest request(url);
            for (const char* name : {"Authorization", "Accept"}) {
                if (const QByteArray value = recorded.header(name); !value.isEmpty())
                    request.setRawHeader(name, value);
            }
            std::unique_ptr<QNetworkReply> reply(network.sendCustomRequest(request, recorded.method, recorded.body));
            while (!reply->isFinished())
                QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
            benchmark::DoNotOptimize(reply->readAll());
        }
        state.SetIterationTime(double(elapsed.nsecsElapsed()) / 1e9);
    }
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    g_run.home = std::make_unique<testsupport::TempHome>();
    std::printf("Seeding %d apps x %d localizations...\n", kApps, kLocalesPerApp);
    std::fflush(stdout);
    g_run.services = std::make_unique<Services>();
    testsupport::storeAscCredentials();

    // One pull first, to learn its requests for the bare loop.
    QString error;
    g_run.services->clearRequests();
    if (!pullIntoNewWindow(&error)) {
        std::fprintf(stderr, "%s\n", error.toUtf8().constData());
        return 1;
    }
    g_run.requests = g_run.services->requests();
    g_run.longestStallNs = 0;
    g_run.longestStallCpuNs = 0;
    std::printf("A pull sends %lld requests.\n", static_cast<long long>(g_run.requests.size()));

    benchmark::RegisterBenchmark("Pull/WindowListening", BM_Pull_Window)
        ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
    benchmark::RegisterBenchmark("Pull/BareNetworkLoop", BM_Pull_BareLoop)
        ->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.ratio("full pull with the window listening vs the same requests, bare",
                   "Pull/WindowListening/iterations:5/manual_time", "Pull/BareNetworkLoop/iterations:5/manual_time",
                   2.0);
    const double stallMs = double(g_run.longestStallNs) / 1e6;
    std::printf("%-64s %8.1f ms (target at most 35 ms: %s)\n", "longest main-thread stall during the pulls", stallMs,
                stallMs <= 35 ? "met" : "MISSED");
    std::printf("%-64s %8.1f ms\n", "longest main-thread processor time between two turns",
                double(g_run.longestStallCpuNs) / 1e6);
    benchmark::Shutdown();
    g_run.services.reset();
    g_run.home.reset();
    return reporter.exitCode();
}
