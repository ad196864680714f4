#pragma once

#include "keywords/engine/KeywordCellFaces.h"

#include <QFont>
#include <QList>
#include <QPixmap>
#include <QRectF>
#include <QSizeF>

#include <optional>

class QPainter;
class QPalette;

// The keyword gauges drawn with a painter: the table's delegates paint them per row (no widget per cell) and the
// small widgets of the sheets wrap the same calls. Every function draws a face from KeywordCellFaces at the
// place it is given and leaves the painter's state as it found it. Main thread only (fonts, symbols).
namespace keywordpaint {

// The faces the gauges draw text in, made once from a body font: asking the text styles on every paint of
// every row would cost more than the drawing.
struct Fonts {
    explicit Fonts(const QFont& body);

    QFont body;
    QFont caption;
    QFont captionSemibold;
    QFont captionMono;
    QFont caption2;
    QFont caption2Medium;
    QFont caption2Bold;
    QFont caption2Mono;
    QFont caption2MonoBold;
};

// Metric ring: a square of `diameter`; the number's face follows the diameter.
inline constexpr qreal kRingDiameter = 28;
inline constexpr qreal kRingLineWidth = 3.5;
// `fraction` overrides the face's own while the arc moves to a new value.
void paintMetricRing(QPainter& painter, const QRectF& square, const keywords::MetricRingFace& face, qreal lineWidth,
                     const QPalette& palette, const Fonts& fonts, std::optional<qreal> fraction = std::nullopt);

// Rank sparkline, drawn in `frame` (the face's points are relative to its top-left corner).
inline constexpr qreal kSparklineWidth = 64;
inline constexpr qreal kSparklineHeight = 18;
void paintSparkline(QPainter& painter, const QRectF& frame, const keywords::SparklineFace& face, const QPalette& palette);

// Trend indicator: an arrow (or sign) and the places moved; an empty face takes no room.
QSizeF trendIndicatorSize(const keywords::TrendIndicatorFace& face, const Fonts& fonts);
void paintTrendIndicator(QPainter& painter, const QPointF& topLeft, const keywords::TrendIndicatorFace& face,
                         const QPalette& palette, const Fonts& fonts);

// The table's tier pill: a dot in the class colour and the label, on a faint rounded plate.
QSizeF tierPillSize(const keywords::TargetFace& face, const Fonts& fonts);
void paintTierPill(QPainter& painter, const QRectF& rect, const keywords::TargetFace& face, bool unknown,
                   const QPalette& palette, const Fonts& fonts);

// Target chip: the label in the class colour on a tinted plate with a thin border.
QSizeF targetChipSize(const keywords::TargetFace& face, const Fonts& fonts);
void paintTargetChip(QPainter& painter, const QRectF& rect, const keywords::TargetFace& face, const QPalette& palette,
                     const Fonts& fonts);

// Locale chips: where each flag, the "+N" count or the lone "—" goes, from a left edge and a vertical centre.
struct LocaleChipsLayout {
    QList<QRectF> chips;
    QRectF more;
    QRectF empty;
    qreal right = 0;  // where the last part ends
};
LocaleChipsLayout layoutLocaleChips(const keywords::LocaleChipsFace& face, qreal left, qreal centerY, const Fonts& fonts);
void paintLocaleChips(QPainter& painter, const LocaleChipsLayout& layout, const keywords::LocaleChipsFace& face,
                      const QPalette& palette, const Fonts& fonts);

// Top-app icon: 22 × 22, rounded. `image` is the icon already cut to that square (roundedIcon), or null for the
// grey placeholder shown while loading, after a failure and without an address.
inline constexpr int kTopAppIconSide = 22;
QPixmap roundedIcon(const QImage& image);
void paintTopAppIcon(QPainter& painter, const QPointF& topLeft, const QPixmap& image, const QPalette& palette);

} // namespace keywordpaint
