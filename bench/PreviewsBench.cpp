#include "model/records/PreviewSlot.h"
#include "previews/PanelPainter.h"
#include "previews/PreviewExporter.h"
#include "previews/ScreenshotImport.h"
#include "support/PeakMemory.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextOption>
#include <QThread>
#include <QtConcurrent/QtConcurrentMap>

#include <memory>
#include <vector>

namespace {

constexpr int kPanels = 10;
const QSize kPad(2064, 2752);

QByteArray screenshotPng()
{
    QImage image(1290, 2796, QImage::Format_RGB32);
    image.fill(QColor(0xf4, 0xf1, 0xe8));
    QPainter p(&image);
    for (int i = 0; i < 12; ++i)
        p.fillRect(QRect(60, 200 + i * 210, 1170, 160), QColor::fromHsv(i * 30, 160, 220));
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

struct Gallery {
    std::vector<std::unique_ptr<PreviewSlot>> owned;
    QList<PreviewSlot*> panels;

    Gallery()
    {
        const QByteArray png = screenshotPng();
        for (int i = 0; i < kPanels; ++i) {
            owned.push_back(std::make_unique<PreviewSlot>(QStringLiteral("app"), QStringLiteral("en-US"), i, png,
                                                          1290, 2796));
            owned.back()->setHeadline(QStringLiteral("Track your habits %1").arg(i + 1));
            owned.back()->setSubheadline(QStringLiteral("Every day, at a glance"));
            owned.back()->setLayoutRaw(i % 2 ? QStringLiteral("headlineBottom") : QStringLiteral("headlineTop"));
            panels << owned.back().get();
        }
    }
};

Gallery& gallery()
{
    static Gallery g;
    return g;
}

void BM_Export_Panels(benchmark::State& state)
{
    QTemporaryDir dir;
    for (auto _ : state) {
        const auto result =
            previewexporter::exportPanels(gallery().panels, previewdevicepreset::allCases(), dir.path());
        if (result.error)
            state.SkipWithError(result.error->description().toStdString().c_str());
        benchmark::DoNotOptimize(result.paths.size());
    }
}

// The reference: the same 50 images, already painted, saved with QImage::save alone on the same worker threads
// the export paints and encodes on, so the ratio does not follow how many cores are free.
void BM_Export_SaveOnly(benchmark::State& state)
{
    QTemporaryDir dir;
    QList<QPair<QImage, QString>> images;
    for (PreviewDevicePreset device : previewdevicepreset::allCases()) {
        for (PreviewSlot* panel : std::as_const(gallery().panels))
            images.append({panelpainter::render(PanelValues::of(*panel), previewdevicepreset::pixelSize(device)),
                           dir.filePath(QStringLiteral("%1.png").arg(images.size()))});
    }
    for (auto _ : state)
        QtConcurrent::blockingMap(images, [](const QPair<QImage, QString>& item) { item.first.save(item.second, "PNG"); });
}

void BM_Paint_Panel(benchmark::State& state)
{
    const PanelValues values = PanelValues::of(*gallery().panels.first());
    for (auto _ : state) {
        QImage image = panelpainter::render(values, kPad);
        benchmark::DoNotOptimize(image.constBits());
    }
}

// The reference: a bare QPainter drawing the same rounded shapes, scaled screenshot and two wrapped lines.
void BM_Paint_BareQPainter(benchmark::State& state)
{
    const QImage shot = PanelValues::of(*gallery().panels.first()).screenshot;
    QFont head(QStringLiteral("Inter"));
    head.setPointSizeF(216);
    head.setWeight(QFont::Black);
    QFont sub(QStringLiteral("Inter"));
    sub.setPointSizeF(87);
    const QRectF body(165, 880, 1734, 3757);
    for (auto _ : state) {
        QImage image(kPad, QImage::Format_ARGB32_Premultiplied);
        image.setDotsPerMeterX(2835);
        image.setDotsPerMeterY(2835);
        QPainter p(&image);
        p.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
        p.fillRect(image.rect(), QColor(0x4a, 0x5d, 0x8a));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawRoundedRect(body, 199, 199);
        p.drawImage(body.adjusted(38, 38, -38, -38), shot);
        p.setPen(Qt::white);
        p.setFont(head);
        p.drawText(QRectF(124, 165, 1816, 600), Qt::AlignHCenter | Qt::TextWordWrap, QStringLiteral("Track your habits 1"));
        p.setFont(sub);
        p.drawText(QRectF(124, 800, 1816, 200), Qt::AlignHCenter | Qt::TextWordWrap, QStringLiteral("Every day, at a glance"));
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

// A panel painted cold: a screenshot and a headline the painter has not seen, as every panel of an export is.
// Each round's screenshot is a new image over the decoded pixels (a new key to every cache, as a new decode
// is) made outside the timing; not a copy, whose megabytes made and freed around the timed paint would leave
// the allocator returning the panel's memory to the system, so that each paint also paid for fresh pages.
void BM_Paint_PanelCold(benchmark::State& state)
{
    PanelValues values = PanelValues::of(*gallery().panels.first());
    const QImage decoded = values.screenshot;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        values.screenshot = QImage(decoded.constBits(), decoded.width(), decoded.height(), decoded.bytesPerLine(),
                                   decoded.format());
        values.headline = QStringLiteral("Track your habits %1").arg(++round);
        state.ResumeTiming();
        QImage image = panelpainter::render(values, kPad);
        benchmark::DoNotOptimize(image.constBits());
    }
}

// A PNG of `size` whose pixels are three bands, so it decodes to real content at any shape.
QByteArray bandsPng(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    const int length = std::max(size.width(), size.height());
    for (int i = 0; i < 3; ++i) {
        const int from = length * i / 3, to = length * (i + 1) / 3;
        const QRect band = size.height() >= size.width() ? QRect(0, from, size.width(), to - from)
                                                         : QRect(from, 0, to - from, size.height());
        p.fillRect(band, QColor::fromHsv(i * 120, 160, 200));
    }
    p.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

const QSize kCanvas(340, 737);  // the live preview at one pixel per point

// The first paint of a panel on the canvas and one repaint (a drag step), from new bytes each time: decode,
// layout and paint, then the same panel painted again.
void paintFirstAndAgain(benchmark::State& state, const QByteArray& png, QSize pixels)
{
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Bytes after the image's end make each round a content the decoder has not kept.
        PreviewSlot slot(QStringLiteral("app"), QStringLiteral("en-US"), 0, png + QByteArray::number(++round),
                         pixels.width(), pixels.height());
        slot.setHeadline(QStringLiteral("Track your habits %1").arg(round));
        state.ResumeTiming();
        PanelValues values = PanelValues::of(slot);
        QImage first = panelpainter::render(values, kCanvas);
        values.phoneOffsetX = 0.01;
        QImage again = panelpainter::render(values, kCanvas);
        benchmark::DoNotOptimize(first.constBits());
        benchmark::DoNotOptimize(again.constBits());
    }
}

void BM_Canvas_Normal(benchmark::State& state)
{
    static const QByteArray png = bandsPng({1290, 2796});
    paintFirstAndAgain(state, png, {1290, 2796});
}

void BM_Canvas_Strip(benchmark::State& state)
{
    static const QByteArray png = bandsPng({1, 60000});
    paintFirstAndAgain(state, png, {1, 60000});
}

void exportOne(benchmark::State& state, const QByteArray& png, QSize pixels)
{
    QTemporaryDir dir;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        PreviewSlot slot(QStringLiteral("app"), QStringLiteral("en-US"), 0, png + QByteArray::number(++round),
                         pixels.width(), pixels.height());
        slot.setHeadline(QStringLiteral("Track your habits %1").arg(round));
        state.ResumeTiming();
        const auto result = previewexporter::exportPanels({&slot}, {PreviewDevicePreset::iPhone6_9}, dir.path());
        if (result.error)
            state.SkipWithError(result.error->description().toStdString().c_str());
    }
}

void BM_ExportOne_Normal(benchmark::State& state)
{
    static const QByteArray png = bandsPng({1290, 2796});
    exportOne(state, png, {1290, 2796});
}

void BM_ExportOne_Strip(benchmark::State& state)
{
    static const QByteArray png = bandsPng({1, 60000});
    exportOne(state, png, {1, 60000});
}

// The highest resident memory above the level before, while a screenshot file is imported (read, its size from
// the header) and its panel painted on the canvas. The kernel's high-water mark is reset first.
qint64 importAndPaintPeak(const QString& path)
{
    return testsupport::peakKilobytes([&path] {
        const std::optional<screenshotimport::ReadFile> file = screenshotimport::read(path);
        if (!file)
            return;
        PreviewSlot slot(QStringLiteral("app"), QStringLiteral("en-US"), 0, file->bytes, file->pixelSize.width(),
                         file->pixelSize.height());
        slot.setHeadline(QStringLiteral("Track your habits"));
        const QImage painted = panelpainter::render(PanelValues::of(slot), kCanvas);
        benchmark::DoNotOptimize(painted.constBits());
    });
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    panelpainter::prepare();
    using benchmark::RegisterBenchmark;
    RegisterBenchmark("Export/SaveOnly", BM_Export_SaveOnly)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
    RegisterBenchmark("Export/Panels", BM_Export_Panels)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
    RegisterBenchmark("Paint/BareQPainter", BM_Paint_BareQPainter)->Unit(benchmark::kMillisecond)->UseRealTime();
    RegisterBenchmark("Paint/Panel", BM_Paint_Panel)->Unit(benchmark::kMillisecond)->UseRealTime();
    RegisterBenchmark("Paint/PanelCold", BM_Paint_PanelCold)->Unit(benchmark::kMillisecond)->UseRealTime();
    RegisterBenchmark("Canvas/Normal1290x2796", BM_Canvas_Normal)->Unit(benchmark::kMillisecond)->UseRealTime();
    RegisterBenchmark("Canvas/Strip1x60000", BM_Canvas_Strip)->Unit(benchmark::kMillisecond)->UseRealTime();
    RegisterBenchmark("ExportOne/Normal1290x2796", BM_ExportOne_Normal)->Unit(benchmark::kMillisecond)->UseRealTime();
    RegisterBenchmark("ExportOne/Strip1x60000", BM_ExportOne_Strip)->Unit(benchmark::kMillisecond)->UseRealTime();

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%d cores\n", QThread::idealThreadCount());
    reporter.ratio("10 panels x 5 presets exported vs the same 50 PNGs saved alone", "Export/Panels/iterations:2/real_time",
                   "Export/SaveOnly/iterations:2/real_time", 1.2);
    reporter.ratio("one 2064 x 2752 panel painted cold vs bare QPainter shapes, screenshot and lines",
                   "Paint/PanelCold/real_time", "Paint/BareQPainter/real_time", 2.0);
    reporter.ratio("one 2064 x 2752 panel repainted warm vs the same bare QPainter", "Paint/Panel/real_time",
                   "Paint/BareQPainter/real_time", 1.5);
    reporter.ratio("a 1 x 60000 panel's first paint and repaint vs a 1290 x 2796 one's",
                   "Canvas/Strip1x60000/real_time", "Canvas/Normal1290x2796/real_time", 2.0);
    reporter.ratio("a 1 x 60000 panel exported vs a 1290 x 2796 one", "ExportOne/Strip1x60000/real_time",
                   "ExportOne/Normal1290x2796/real_time", 2.0);
    {
        // Memory is measured once each, outside Google Benchmark's timing, at the end of the run.
        QTemporaryDir dir;
        const QString huge = dir.filePath(QStringLiteral("huge.png")), normal = dir.filePath(QStringLiteral("normal.png"));
        for (const auto& [path, size] : {std::pair{huge, QSize(5000, 5000)}, std::pair{normal, QSize(1290, 2796)}}) {
            QFile file(path);
            if (file.open(QIODevice::WriteOnly))
                file.write(bandsPng(size));
        }
        const qint64 hugePeak = importAndPaintPeak(huge), normalPeak = importAndPaintPeak(normal);
        const double r = normalPeak > 0 ? double(hugePeak) / double(normalPeak) : 0;
        std::printf("%-64s %8.4fx  (target at most %.2fx: %s)  [%lld KB vs %lld KB]\n",
                    "peak memory importing+painting 5000 x 5000 vs 1290 x 2796", r, 2.0,
                    r > 0 && r <= 2.0 ? "met" : "MISSED", (long long)hugePeak, (long long)normalPeak);
    }
    benchmark::Shutdown();
    return reporter.exitCode();
}
