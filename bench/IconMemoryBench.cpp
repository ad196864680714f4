// The peak memory that showing 200 distinct downloaded icons adds, in the keyword table (50 keywords, 4 top apps
// each shown) and in the competitors list (200 competitors), each scrolled from top to bottom as a user would,
// with icons of 2048 × 2048 pixels against the same with 64 × 64 icons, three runs each. Icons are drawn at a few
// dozen points, so what is kept of a large icon should cost no more than what is kept of a small one.
#include "keywords/engine/EngineFixture.h"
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
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>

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

// Scrolls `view` from top to bottom a page at a time, painting each page, then waits for the icons.
void scrollThrough(QAbstractScrollArea* view, const QStringList& addresses)
{
    QScrollBar* bar = view->verticalScrollBar();
    for (int value = 0;; value += bar->pageStep()) {
        bar->setValue(value);
        view->viewport()->repaint();
        QCoreApplication::processEvents();
        if (value >= bar->maximum())
            break;
    }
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

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const testsupport::TempHome home;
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
    return 0;
}
