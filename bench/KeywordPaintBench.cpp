// Painting one keyword row's gauges (the popularity and difficulty rings, the rank's trend arrow and sparkline,
// the tier pill) through the table's painters, against bare QPainter calls drawing the same arcs, polyline and
// rounded rectangles into the same image, measured in one run with the ratio printed at the end.
#include "RatioReporter.h"

#include "keywords/engine/KeywordCellFaces.h"
#include "keywords/views/KeywordPainters.h"
#include "ui/theme/ColorRole.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPalette>

#include <cstdio>
#include <utility>

namespace {

// One row's place: the rings at 28 × 28, the sparkline 64 × 18 below the rank, the pill at the left.
const QRectF kPill(6, 14, 80, 16);
const QRectF kPopularity(110, 4, 28, 28);
const QRectF kDifficulty(200, 4, 28, 28);
const QRectF kSparkline(280, 24, 64, 18);
const QPointF kTrend(320, 6);
const QList<std::optional<qint64>> kHistory{40, 33, std::nullopt, 25, 19, 12, 14, 11, 9, 12, 8, 7};

QImage canvas()
{
    QImage image(400, 48, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    return image;
}

void BM_Row_Painters(benchmark::State& state)
{
    QImage image = canvas();
    const QPalette palette = QApplication::palette();
    const keywordpaint::Fonts fonts(QApplication::font());
    const RankTrend trend{RankTrend::Improved{12, 7, 5}};
    for (auto _ : state) {
        QPainter painter(&image);
        const keywords::TargetFace target = keywords::targetFace(KeywordTarget::sweetSpot);
        keywordpaint::paintTierPill(painter, kPill, target, false, palette, fonts);
        keywordpaint::paintMetricRing(painter, kPopularity, {72.4, true}, keywordpaint::kRingLineWidth, palette, fonts);
        keywordpaint::paintMetricRing(painter, kDifficulty, {38.0, false}, keywordpaint::kRingLineWidth, palette, fonts);
        keywordpaint::paintTrendIndicator(painter, kTrend, keywords::trendIndicatorFace(trend), palette, fonts);
        keywordpaint::paintSparkline(painter, kSparkline, keywords::sparklineFace(kHistory, kSparkline.size()), palette);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

// The same shapes with bare calls: two tracks and two arcs, the sparkline's polyline and dot, the pill's plate
// and dot, the arrow's and the numbers' places left to the text-free shapes they would cover.
void BM_Row_BareQPainter(benchmark::State& state)
{
    QImage image = canvas();
    const QColor grey(128, 128, 128, 64);
    const QColor green(0x2E7D32);
    const QColor red(0xD32F2F);
    const QColor teal(0x00838F);
    QList<QPointF> points;
    const keywords::SparklineFace face = keywords::sparklineFace(kHistory, kSparkline.size());
    for (const QPointF& point : face.points)
        points.append(point + kSparkline.topLeft());
    for (auto _ : state) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(teal, 1));
        painter.setBrush(QColor(0, 131, 143, 30));
        painter.drawRoundedRect(kPill.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        painter.setPen(Qt::NoPen);
        painter.setBrush(teal);
        painter.drawEllipse(QRectF(kPill.left() + 6, kPill.center().y() - 3.5, 7, 7));
        painter.setBrush(Qt::NoBrush);
        for (const auto& [ring, fraction] : {std::pair{kPopularity, 0.724}, std::pair{kDifficulty, 0.38}}) {
            const QRectF circle = ring.adjusted(1.75, 1.75, -1.75, -1.75);
            painter.setPen(QPen(grey, 3.5, Qt::SolidLine, Qt::FlatCap));
            painter.drawEllipse(circle);
            painter.setPen(QPen(green, 3.5, Qt::SolidLine, Qt::RoundCap));
            painter.drawArc(circle, 90 * 16, -qRound(fraction * 360 * 16));
        }
        painter.setPen(QPen(red, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPolyline(points.constData(), int(points.size()));
        painter.setPen(Qt::NoPen);
        painter.setBrush(red);
        painter.drawEllipse(points.last(), 2.5, 2.5);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

} // namespace

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    using benchmark::RegisterBenchmark;
    RegisterBenchmark("Row/BareQPainter", BM_Row_BareQPainter)->Unit(benchmark::kMicrosecond)->UseRealTime();
    RegisterBenchmark("Row/Painters", BM_Row_Painters)->Unit(benchmark::kMicrosecond)->UseRealTime();

    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    reporter.ratio("one row's rings, sparkline, trend arrow and tier pill vs bare QPainter shapes",
                   "Row/Painters/real_time", "Row/BareQPainter/real_time", 2.0);
    benchmark::Shutdown();
    return reporter.exitCode();
}
