// The Previews workspace against plain references measured in the same run, with the ratios printed at the end:
// first showing a gallery of 100 panels whose screenshots are 3 MB each (rows, tiles and painting), with their
// thumbnails kept and with screenshots never seen before, against 100 bare labels holding the same scaled
// thumbnails; and one drag step on the canvas, which must decode nothing
// (counted per step).
#include "RatioReporter.h"
#include "model/ModelContainer.h"
#include "model/ModelContext.h"
#include "model/records/AppRecord.h"
#include "model/records/PreviewSlot.h"
#include "previews/PanelImages.h"
#include "previews/PreviewsController.h"
#include "previews/views/PanelCanvas.h"
#include "previews/views/PanelGallery.h"
#include "support/PeakMemory.h"
#include "support/TempHome.h"
#include "support/TestImages.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBuffer>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QVBoxLayout>

#include <cstdio>

#include <malloc.h>

namespace {

constexpr int kPanels = 100;
constexpr int kRowHeight = 68;

struct Workspace {
    std::unique_ptr<ModelContainer> container;
    AppRecord* app = nullptr;
    std::unique_ptr<PreviewsController> controller;
    QList<QPixmap> thumbnails;
};
Workspace g;

// A screenshot of 1290 × 2796 whose top is noise, so that it does not compress below about 3 MB.
QByteArray screenshotPng()
{
    QImage image(1290, 2796, QImage::Format_RGB32);
    image.fill(QColor(0xf4, 0xf1, 0xe8));
    QRandomGenerator random(7);
    for (int y = 0; y < 800; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = random.generate() | 0xff000000u;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A first show: every iteration builds a new gallery, whose rows and tiles are drawn anew (they are kept by the
// gallery, not beyond it); the screenshots' scaled thumbnails are kept by the decoder, as the reference's are.
void BM_Gallery_Show(benchmark::State& state)
{
    for (auto _ : state) {
        PanelGallery gallery(*g.controller);
        gallery.resize(260, kPanels * kRowHeight + 60);
        gallery.show();
        const QPixmap shown = gallery.grab();
        benchmark::DoNotOptimize(shown.cacheKey());
    }
}

// A first show of screenshots the gallery has never seen: before each round every panel gets bytes of new
// content (a suffix after the image's end), so no thumbnail is kept and each row starts its decode. The show
// must not wait for them; the previous round's decodes finish outside the timing.
void BM_Gallery_FirstShowCold(benchmark::State& state)
{
    static const QByteArray png = *g.controller->slotList().first()->sourceImageData();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QThreadPool::globalInstance()->waitForDone();
        ++round;
        for (PreviewSlot* slot : g.controller->slotList())
            slot->setSourceImageData(png + QByteArray::number(round) + '/' + QByteArray::number(slot->orderIndex()));
        QCoreApplication::processEvents();
        state.ResumeTiming();
        PanelGallery gallery(*g.controller);
        gallery.resize(260, kPanels * kRowHeight + 60);
        gallery.show();
        const QPixmap shown = gallery.grab();
        benchmark::DoNotOptimize(shown.cacheKey());
    }
    QThreadPool::globalInstance()->waitForDone();
}

// The reference: the same thumbnails, already scaled, in bare labels of a column.
void BM_Labels_Show(benchmark::State& state)
{
    for (auto _ : state) {
        QWidget column;
        auto* layout = new QVBoxLayout(&column);
        layout->setSpacing(4);
        for (const QPixmap& thumb : g.thumbnails) {
            auto* label = new QLabel(&column);
            label->setPixmap(thumb);
            label->setFixedHeight(kRowHeight - 4);
            layout->addWidget(label);
        }
        column.resize(260, kPanels * kRowHeight + 60);
        column.show();
        const QPixmap shown = column.grab();
        benchmark::DoNotOptimize(shown.cacheKey());
    }
}

// One step of a drag of the device: the mouse moves, the canvas writes the offset and repaints.
void BM_Canvas_DragStep(benchmark::State& state)
{
    PreviewSlot* slot = g.controller->slotList().first();
    PanelCanvas canvas(*slot, true);
    canvas.resize(340, 737);
    canvas.show();
    canvas.grab();
    const QPointF start(170, 600);
    QMouseEvent press(QEvent::MouseButtonPress, start, canvas.mapToGlobal(start), Qt::LeftButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&canvas, &press);
    const quint64 decodes = panelimages::decodeCount();
    int step = 0;
    for (auto _ : state) {
        const QPointF at = start + QPointF(20 + (step++ % 40), 0);
        QMouseEvent move(QEvent::MouseMove, at, canvas.mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&canvas, &move);
        const QPixmap painted = canvas.grab();
        benchmark::DoNotOptimize(painted.cacheKey());
    }
    state.counters["decodes_per_step"] =
        benchmark::Counter(double(panelimages::decodeCount() - decodes), benchmark::Counter::kAvgIterations);
    QMouseEvent release(QEvent::MouseButtonRelease, start, canvas.mapToGlobal(start), Qt::LeftButton, {}, {});
    QCoreApplication::sendEvent(&canvas, &release);
}

// The highest resident memory above the level before while a gallery of one panel holding `png` is shown until
// its thumbnail is drawn, in kilobytes, at the scale factor the program runs at (QT_SCALE_FACTOR).
qint64 galleryPeak(const QString& appId, const QByteArray& png, QSize size)
{
    ModelContext& ctx = g.container->mainContext();
    AppRecord* app = ctx.insert(std::make_unique<AppRecord>(appId, appId + QStringLiteral(".bundle"), appId,
                                                            QStringLiteral("en-US"), std::nullopt, std::nullopt,
                                                            Storefront::appStore, std::nullopt,
                                                            QDateTime::currentDateTimeUtc()));
    ctx.insert(std::make_unique<PreviewSlot>(appId, QStringLiteral("en-US"), 0, png, size.width(), size.height()));
    ctx.save();
    PreviewsController controller(*app, ctx);
    return testsupport::peakKilobytes([&] {
        PanelGallery gallery(controller);
        gallery.resize(260, 200);
        gallery.show();
        const QSize thumb = GalleryList::thumbnailSize() * gallery.devicePixelRatioF();
        // The thumbnail is made on a worker after the first paint asked for it.
        for (int i = 0; i < 500 && !panelimages::keptThumbnail(*controller.slotList().first()->sourceImageData(), thumb); ++i) {
            QCoreApplication::processEvents();
            QThreadPool::globalInstance()->waitForDone(10);
        }
        QCoreApplication::processEvents();
        const QPixmap shown = gallery.grab();
        benchmark::DoNotOptimize(shown.cacheKey());
    });
}

// A 1 × 60000 strip against a full-size screenshot, each in a gallery of its own, three times.
void reportGalleryPeaks()
{
    QImage strip(1, 60000, QImage::Format_RGB32);
    strip.fill(QColor(0x20, 0xb0, 0x40));
    const QByteArray stripPng = testsupport::pngOf(strip);
    const QByteArray normalPng = screenshotPng();
    for (int run = 1; run <= 3; ++run) {
        // New bytes each run: the decoder keeps what it made of the last.
        const QByteArray tail = QByteArray::number(run);
        const qint64 normal = galleryPeak(QStringLiteral("normal%1").arg(run), normalPng + tail, {1290, 2796});
        const qint64 narrow = galleryPeak(QStringLiteral("strip%1").arg(run), stripPng + tail, {1, 60000});
        const double r = normal > 0 ? double(narrow) / double(normal) : 0;
        std::printf("%-64s %8.4fx  (target at most %.2fx: %s)  [%lld KB vs %lld KB]\n",
                    qPrintable(QStringLiteral("peak memory of a gallery, 1 x 60000 vs 1290 x 2796, scale %1, run %2")
                                   .arg(qEnvironmentVariable("QT_SCALE_FACTOR", QStringLiteral("1")))
                                   .arg(run)),
                    r, 2.0, r > 0 && r <= 2.0 ? "met" : "MISSED", (long long)narrow, (long long)normal);
    }
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Each cold round hands the panels 300 MB of new bytes and frees the last round's; with the allocator's
    // defaults the freed heap goes back to the system, and the timed show then pays for faulting in fresh pages
    // for its own images, which a program that has been running a while does not.
    mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
    QApplication application(argc, argv);
    const testsupport::TempHome home;
    QTemporaryDir dir;
    std::printf("Generating %d panels of 3 MB screenshots...\n", kPanels);
    std::fflush(stdout);
    g.container = ModelContainer::open(dir.filePath(QStringLiteral("Quorvix.store")));
    ModelContext& ctx = g.container->mainContext();
    g.app = ctx.insert(std::make_unique<AppRecord>(QStringLiteral("app"), QStringLiteral("app.bundle"),
                                                   QStringLiteral("Tally"), QStringLiteral("en-US"), std::nullopt,
                                                   std::nullopt, Storefront::appStore, std::nullopt,
                                                   QDateTime::currentDateTimeUtc()));
    const QByteArray png = screenshotPng();
    std::printf("One screenshot: %.1f MB\n", png.size() / 1e6);
    for (int i = 0; i < kPanels; ++i) {
        // Bytes after the image's end keep each content distinct, as real screenshots are.
        QByteArray bytes = png + QByteArray::number(i);
        auto* slot = ctx.insert(std::make_unique<PreviewSlot>(QStringLiteral("app"), QStringLiteral("en-US"), i,
                                                              bytes, 1290, 2796));
        slot->setHeadline(QStringLiteral("Track your habits %1").arg(i + 1));
    }
    ctx.save();
    g.controller = std::make_unique<PreviewsController>(*g.app, ctx);
    QCoreApplication::processEvents();
    // Both sides start from the decoder's cache: the first showing of each panel has decoded it already.
    for (PreviewSlot* slot : g.controller->slotList())
        g.thumbnails.append(QPixmap::fromImage(panelimages::thumbnail(*slot->sourceImageData(),
                                                                        GalleryList::thumbnailSize())));

    using benchmark::RegisterBenchmark;
    RegisterBenchmark("Gallery/Show100", BM_Gallery_Show)->Unit(benchmark::kMillisecond)->UseRealTime();
    RegisterBenchmark("Gallery/BareLabels100", BM_Labels_Show)->Unit(benchmark::kMillisecond)->UseRealTime();
    RegisterBenchmark("Canvas/DragStep", BM_Canvas_DragStep)->Unit(benchmark::kMillisecond)->UseRealTime();
    // Last: it gives every panel new bytes.
    RegisterBenchmark("Gallery/FirstShowCold100", BM_Gallery_FirstShowCold)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.ratio("Gallery of 100 panels vs 100 bare labels with the thumbnails", "Gallery/Show100/real_time",
                   "Gallery/BareLabels100/real_time", 2.0);
    reporter.ratio("Gallery of 100 new screenshots first shown vs the same bare labels",
                   "Gallery/FirstShowCold100/real_time", "Gallery/BareLabels100/real_time", 2.0);
    // Memory is measured outside Google Benchmark's timing, at the end of the run.
    reportGalleryPeaks();
    benchmark::Shutdown();
    g.controller.reset();
    g.container.reset();  // before its folder goes
    return reporter.exitCode();
}
