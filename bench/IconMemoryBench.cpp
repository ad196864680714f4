// The peak memory that showing 200 distinct downloaded icons adds, in the keyword table (50 keywords, 4 top apps
// each shown) and in the competitors list (200 competitors), each scrolled from top to bottom as a user would,
// with icons of 2048 × 2048 pixels against the same with 64 × 64 icons, three runs each. Icons are drawn at a few
// dozen points, so what is kept of a large icon should cost no more than what is kept of a small one.
//
// Then the requests that four showings of a keyword table with 1,200 distinct top-app icons (300 keywords) make,
// against the 1,200 addresses: the icons kept between showings should spare every second download and decode.
//
// `--scale S` runs it all on screens of scale S (2 for a sharp screen), where each icon is kept at S times the side.
#include "keywords/engine/EngineFixture.h"
#include "keywords/views/KeywordGaugeDelegate.h"
#include "keywords/views/KeywordTableModel.h"
#include "keywords/views/KeywordsView.h"
#include "model/ModelContainer.h"
#include "model/records/TopAppSnapshot.h"
#include "nav/AppNavigationModel.h"
#include "platform/http/RemoteImages.h"
#include "research/views/CompetitorsSection.h"
#include "support/FakeHttpServer.h"
#include "support/PeakMemory.h"
#include "support/TempHome.h"
#include "support/TestImages.h"
#include "support/Wait.h"

#include <QApplication>
#include <QListView>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr int kIcons = 200;
constexpr int kShownPerKeyword = 4;

// Icons at addresses that no run has asked for before, so each run downloads and decodes all of them.
class IconServer {
public:
    explicit IconServer(int side)
    {
        QImage image(side, side, QImage::Format_ARGB32);
        image.fill(QColor(0x30, 0x90, 0xc0));
        m_png = testsupport::pngOf(image);
    }
    QString address(int run, int icon)
    {
        const QString path = QStringLiteral("/icons/%1/%2.png").arg(run).arg(icon);
        m_server.route("GET", path, [png = m_png](const fake::RecordedRequest&) {
            fake::Reply reply(200);
            reply.body = png;
            return reply;
        });
        return m_server.origin() + path;
    }
    qsizetype requestCount() const { return m_server.requestCount(); }

private:
    fake::FakeHttpServer m_server;
    QByteArray m_png;
};

// An app whose keywords' newest scans name `addresses` as their top apps' icons, kShownPerKeyword to a keyword.
AppRecord* appWithTopApps(ModelContext& ctx, const QStringList& addresses)
{
    AppRecord* app = enginetest::addApp(ctx, QStringLiteral("Tides"), 7);
    for (qsizetype k = 0; k * kShownPerKeyword < addresses.size(); ++k) {
        QList<TopAppSnapshot> tops;
        for (qsizetype i = k * kShownPerKeyword; i < std::min(addresses.size(), (k + 1) * kShownPerKeyword); ++i)
            tops.append({1000 + i, QStringLiteral("App %1").arg(i), QStringLiteral("Maker %1").arg(i), addresses[i]});
        Keyword* keyword = enginetest::addKeyword(ctx, app, QStringLiteral("term %1").arg(k));
        enginetest::addRank(ctx, keyword, enginetest::utc(2024, 5, 1), 1 + k, TopAppSnapshot::encodeList(tops));
    }
    ctx.save();
    return app;
}

// Every address has loaded into the program's icons.
bool allLoaded(const QStringList& addresses)
{
    QObject asker;
    for (const QString& address : addresses) {
        if (RemoteImages::shared().request(QUrl(address), &asker, [](const QImage&) {}).isNull())
            return false;
    }
    return true;
}

// Scrolls `view` from top to bottom a page at a time, painting each page.
void scrollPages(QAbstractScrollArea* view)
{
    QScrollBar* bar = view->verticalScrollBar();
    for (int value = 0;; value += bar->pageStep()) {
        bar->setValue(value);
        view->viewport()->repaint();
        QCoreApplication::processEvents();
        if (value >= bar->maximum())
            break;
    }
}

// Scrolls through `view`, then waits for the icons.
void scrollThrough(QAbstractScrollArea* view, const QStringList& addresses)
{
    scrollPages(view);
    if (!testsupport::waitUntil([&] { return allLoaded(addresses); }, std::chrono::minutes(5)))
        std::fprintf(stderr, "icons did not all load\n");
    view->viewport()->repaint();
}

enum class Screen { keywordTable, competitors };

// The most resident memory one showing of `screen` adds, in kilobytes.
qint64 peakOf(Screen screen, int side, int run)
{
    static IconServer large(2048), small(64);
    IconServer& server = side == 2048 ? large : small;
    QStringList addresses;
    for (int i = 0; i < kIcons; ++i)
        addresses << server.address(run, i);
    QTemporaryDir dir;
    auto container = ModelContainer::open(dir.filePath(QStringLiteral("Quorvix.store")));
    AppRecord* app = appWithTopApps(container->mainContext(), addresses);
    AppNavigationModel nav;
    return testsupport::peakKilobytes([&] {
        if (screen == Screen::keywordTable) {
            KeywordsView view(*app, container->mainContext(), nav);
            view.resize(1400, 800);
            view.show();
            QCoreApplication::processEvents();
            scrollThrough(view.table(), addresses);
        } else {
            CompetitorsSection section(*app, container->mainContext(), nav);
            section.resize(900, 800);
            section.show();
            QCoreApplication::processEvents();
            scrollThrough(section.findChild<QListView*>(), addresses);
        }
    });
}

// Shows a keyword table of 1,200 distinct top-app icons four times, each scrolled through until its icons are in,
// and returns the requests it made. Run `run` uses addresses no other run asked for.
qsizetype requestsOfFourShowings(int run)
{
    constexpr int kMany = 1200;
    static IconServer server(128);
    QStringList addresses;
    for (int i = 0; i < kMany; ++i)
        addresses << server.address(1000 + run, i);
    QTemporaryDir dir;
    auto container = ModelContainer::open(dir.filePath(QStringLiteral("Quorvix.store")));
    AppRecord* app = appWithTopApps(container->mainContext(), addresses);
    AppNavigationModel nav;
    const qsizetype before = server.requestCount();
    for (int showing = 0; showing < 4; ++showing) {
        KeywordsView view(*app, container->mainContext(), nav);
        view.resize(1400, 800);
        view.show();
        QCoreApplication::processEvents();
        QTableView* table = view.table();
        auto* icons = qobject_cast<KeywordGaugeDelegate*>(table->itemDelegateForColumn(KeywordTableModel::topApps));
        scrollPages(table);
        // Asks the table's own icons, not the program's: asking those would fetch what they no longer keep.
        const bool in = testsupport::waitUntil([&] {
            return std::all_of(addresses.cbegin(), addresses.cend(),
                               [&](const QString& address) { return !icons->iconFor(address).isNull(); });
        }, std::chrono::minutes(5));
        if (!in)
            std::fprintf(stderr, "icons did not all load\n");
    }
    return server.requestCount() - before;
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Start-up alone sets the scale, before any screen exists.
    const QStringList args = [&] {
        QStringList list;
        for (int i = 1; i < argc; ++i)
            list << QString::fromLocal8Bit(argv[i]);
        return list;
    }();
    if (const qsizetype at = args.indexOf(QStringLiteral("--scale")); at >= 0 && at + 1 < args.size())
        qputenv("QT_SCALE_FACTOR", args[at + 1].toLatin1());
    QApplication app(argc, argv);
    const testsupport::TempHome home;
    qreal scale = 1;
    for (const QScreen* screen : QGuiApplication::screens())
        scale = std::max(scale, screen->devicePixelRatio());
    std::printf("Screens of scale %g: icons kept at %d pixels a side.\n", scale,
                int(std::ceil(RemoteImages::kLargestDrawnSide * scale)));
    std::printf("Peak memory added by 200 distinct icons, scrolled through (kB; 2048 x 2048 against 64 x 64):\n");
    int run = 0;
    // A first showing also loads fonts and styles once for the program: measured by no run.
    peakOf(Screen::keywordTable, 64, run++);
    peakOf(Screen::competitors, 64, run++);
    for (const auto& [screen, name] : {std::pair{Screen::keywordTable, "keyword table"},
                                       std::pair{Screen::competitors, "competitors list"}}) {
        for (int i = 0; i < 3; ++i) {
            const qint64 small = peakOf(screen, 64, run++);
            const qint64 large = peakOf(screen, 2048, run++);
            std::printf("%-18s run %d: %8lld kB against %8lld kB  %6.2fx\n", name, i + 1, large, small,
                        small > 0 ? double(large) / double(small) : 0.0);
            std::fflush(stdout);
        }
    }
    std::printf("Requests of four showings of a keyword table with 1200 distinct icons, against 1200 addresses:\n");
    for (int i = 0; i < 3; ++i) {
        const qsizetype requests = requestsOfFourShowings(i);
        std::printf("run %d: %5lld requests  %5.2fx\n", i + 1, qlonglong(requests), double(requests) / 1200.0);
        std::fflush(stdout);
    }
    return 0;
}
