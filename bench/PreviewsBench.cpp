#include "model/records/PreviewSlot.h"
#include "previews/PanelPainter.h"
#include "previews/PreviewExporter.h"

#include "RatioReporter.h"

#include <benchmark/benchmark.h>

#include <QBuffer>
#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextOption>
#include <QThread>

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

// The reference: the same 50 images, already painted, saved one after another with QImage::save alone.
void BM_Export_SaveOnly(benchmark::State& state)
{
    QTemporaryDir dir;
    std::vector<QImage> images;
    for (PreviewDevicePreset device : previewdevicepreset::allCases()) {
        for (PreviewSlot* panel : std::as_const(gallery().panels))
            images.push_back(panelpainter::render(PanelValues::of(*panel), previewdevicepreset::pixelSize(device)));
    }
    for (auto _ : state) {
        for (size_t i = 0; i < images.size(); ++i)
            images[i].save(dir.filePath(QStringLiteral("%1.png").arg(i)), "PNG");
    }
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

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%d cores\n", QThread::idealThreadCount());
    reporter.ratio("10 panels x 5 presets exported vs the same 50 PNGs saved alone", "Export/Panels/iterations:2/real_time",
                   "Export/SaveOnly/iterations:2/real_time", 1.2);
    reporter.ratio("one 2064 x 2752 panel painted vs bare QPainter shapes, screenshot and lines",
                   "Paint/Panel/real_time", "Paint/BareQPainter/real_time", 1.5);
    benchmark::Shutdown();
    return reporter.exitCode();
}
