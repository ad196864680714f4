/*
 * Draws the compact gauges that stand for a keyword's metrics. What to show is already settled in
 * the face passed in, so the code here adds just geometry, fonts and palette colours. Gauges whose
 * width depends on text are measured first by a size or layout function, and the caller hands the
 * resulting place to the matching paint function. The two halves share fonts, gaps and paddings as
 * plain numbers, so a change in one must be repeated in the other or the text no longer fits.
 */
#include "keywords/views/KeywordPainters.h"

#include "ui/theme/ColorRole.h"
#include "ui/theme/Symbols.h"
#include "ui/theme/TextStyle.h"
#include "ui/widgets/IconFill.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include <algorithm>

namespace keywordpaint {

namespace {

// Multiplies the role's own alpha instead of replacing it, so a colour that is already translucent
// gets fainter still: alpha 0.5 with opacity 0.25 gives 0.125.
QColor faded(ColorRole role, const QPalette& palette, qreal opacity)
{
    QColor colour = colors::color(role, palette);
    colour.setAlphaF(colour.alphaF() * opacity);
    return colour;
}

QFont weighted(QFont font, QFont::Weight weight)
{
    font.setWeight(weight);
    return font;
}

// Text runs are measured on their font's metrics; a symbol is drawn as tall as its line.
qreal lineHeight(const QFont& font)
{
    return QFontMetricsF(font).height();
}

// The advance is where the next run would start, not the edge of the ink, so parts can be laid end
// to end by adding these widths.
qreal advance(const QFont& font, const QString& text)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

} // namespace

// Members are initialised in the order the struct declares them, whatever the order here. The
// weighted fonts are built from caption, caption2 and caption2Mono, so those must stay declared
// ahead of them.
Fonts::Fonts(const QFont& body)
    : body(body)
    , caption(textstyle::font(TextStyle::Caption, body))
    , captionSemibold(weighted(caption, QFont::DemiBold))
    , captionMono(textstyle::monospaced(TextStyle::Caption, body))
    , caption2(textstyle::font(TextStyle::Caption2, body))
    , caption2Medium(weighted(caption2, QFont::Medium))
    , caption2Bold(weighted(caption2, QFont::Bold))
    , caption2Mono(textstyle::monospaced(TextStyle::Caption2, body))
    , caption2MonoBold(weighted(caption2Mono, QFont::Bold))
{
}

void paintMetricRing(QPainter& painter, const QRectF& square, const keywords::MetricRingFace& face, qreal lineWidth,
                     const QPalette& palette, const Fonts& fonts, std::optional<qreal> fraction)
{
    // The override moves the arc alone; the number in the middle still comes from the face.
    const qreal arc = fraction.value_or(face.fraction());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The stroke stays inside the frame: the circle runs through the middle of the line.
    const qreal inset = lineWidth / 2;
    // With a 28 square and a 3.5 line the inset is 1.75, leaving a circle 24.5 across whose stroke
    // just touches the frame.
    const QRectF circle = square.adjusted(inset, inset, -inset, -inset);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(faded(ColorRole::Secondary, palette, 0.25), lineWidth, Qt::SolidLine, Qt::FlatCap));
    painter.drawEllipse(circle);
    // Without a value, or at zero, just the faint track shows. Otherwise a fraction of 0.75 spans
    // 0.75 × 360 × 16 = 4320 sixteenths, three quarters of the ring, and the minus sign turns it
    // clockwise.
    if (face.value && arc > 0) {
        painter.setPen(QPen(colors::color(face.color(), palette), lineWidth, Qt::SolidLine, Qt::RoundCap));
        // From 12 o'clock, clockwise: Qt counts angles anticlockwise in sixteenths of a degree.
        painter.drawArc(circle, 90 * 16, -qRound(arc * 360 * 16));
    }
    if (face.value) {
        QFont number = fonts.body;
        // The digits scale with the ring: a side of 28 gives 11.76, rounded to 12 pixels. The
        // floor of 1 is there because Qt rejects a pixel size of zero or less.
        number.setPixelSize(std::max(1, qRound(square.width() * 0.42)));
        number.setWeight(QFont::DemiBold);
        painter.setFont(number);
        painter.setPen(colors::color(ColorRole::Primary, palette));
    } else {
        // The text shown in place of a missing value keeps its caption size whatever the ring's
        // diameter.
        painter.setFont(fonts.caption2Bold);
        painter.setPen(colors::color(ColorRole::Tertiary, palette));
    }
    painter.drawText(square, Qt::AlignCenter, face.number());
    painter.restore();
}

void paintSparkline(QPainter& painter, const QRectF& frame, const keywords::SparklineFace& face, const QPalette& palette)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The face's points and end dot count from the frame's corner, so the origin moves there; the
    // restore on either way out moves it back.
    painter.translate(frame.topLeft());
    if (face.isDashed()) {
        QPen pen(faded(ColorRole::Secondary, palette, 0.25), 1, Qt::CustomDashLine, Qt::FlatCap);
        // Dash lengths are multiples of the pen width, here 1, so this gives 2 on and 2 off. A
        // thicker pen would stretch the dashes with it.
        pen.setDashPattern({2, 2});
        painter.setPen(pen);
        painter.drawLine(QPointF(0, frame.height() * 0.5), QPointF(frame.width(), frame.height() * 0.5));
        painter.restore();
        return;
    }
    const QColor colour = colors::color(face.color, palette);
    painter.setPen(QPen(colour, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(face.points.constData(), int(face.points.size()));
    // The end dot is optional and is drawn after the line so that it lies on top. With no pen it
    // measures exactly 5 across; an outline would widen it.
    if (face.endDot) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawEllipse(*face.endDot, 2.5, 2.5);
    }
    painter.restore();
}

// Adds up a square symbol as tall as its line, a gap of 2 and the number: a side of 14 and a
// number 18 wide make 34. An empty face gives a default QSizeF, which Qt sets to -1 by -1, so
// isValid() tells it from a real size.
QSizeF trendIndicatorSize(const keywords::TrendIndicatorFace& face, const Fonts& fonts)
{
    if (face.isEmpty())
        return {};
    const QFont& symbolFont = face.smallSymbol ? fonts.caption2Bold : fonts.caption;
    const qreal side = lineHeight(symbolFont);
    qreal width = side;
    if (!face.number.isEmpty())
        width += 2 + advance(fonts.caption2Mono, face.number);
    return {width, std::max(side, lineHeight(fonts.caption2Mono))};
}

void paintTrendIndicator(QPainter& painter, const QPointF& topLeft, const keywords::TrendIndicatorFace& face,
                         const QPalette& palette, const Fonts& fonts)
{
    if (face.isEmpty())
        return;
    // Measured again here so that the symbol can be centred in the taller of the two lines: with a
    // height of 16 and a side of 12 it starts 2 below the top.
    const QSizeF size = trendIndicatorSize(face, fonts);
    const QColor colour = colors::color(face.color, palette);
    // The symbols' glyphs sit a little small in their line, so the arrow gets most of the line's height.
    const qreal side = lineHeight(face.smallSymbol ? fonts.caption2Bold : fonts.caption);
    symbols::paint(painter, QRectF(topLeft.x(), topLeft.y() + (size.height() - side) / 2, side, side), face.symbol, colour);
    if (face.number.isEmpty())
        return;
    painter.save();
    painter.setFont(fonts.caption2Mono);
    painter.setPen(colour);
    // The rectangle is what the measured width leaves after the symbol and the gap, which is
    // exactly the number's advance.
    painter.drawText(QRectF(topLeft.x() + side + 2, topLeft.y(), size.width() - side - 2, size.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, face.number);
    painter.restore();
}

QSizeF tierPillSize(const keywords::TargetFace& face, const Fonts& fonts)
{
    const qreal text = lineHeight(fonts.caption2Medium);
    // From the left: padding 6, dot 7, gap 4, label, padding 6, so a label 40 wide makes a pill of
    // 63. The height never falls below the dot's 7 plus 2 above and below.
    return {6 + 7 + 4 + advance(fonts.caption2Medium, face.label) + 6, std::max<qreal>(text, 7) + 4};
}

void paintTierPill(QPainter& painter, const QRectF& rect, const keywords::TargetFace& face, bool unknown,
                   const QPalette& palette, const Fonts& fonts)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(faded(face.color, palette, 0.3), 1));
    painter.setBrush(faded(face.color, palette, 0.12));
    // Stroked inside the border: the line's middle runs half a width in.
    painter.drawRoundedRect(rect.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colors::color(face.color, palette));
    painter.drawEllipse(QRectF(rect.left() + 6, rect.center().y() - 3.5, 7, 7));
    painter.setFont(fonts.caption2Medium);
    // An unknown tier dims the label alone; plate, border and dot keep the face's colour.
    painter.setPen(colors::color(unknown ? ColorRole::Tertiary : ColorRole::Primary, palette));
    // The label starts at 6 + 7 + 4 = 17, the same sum tierPillSize reserves for the padding, dot
    // and gap.
    painter.drawText(rect.adjusted(6 + 7 + 4, 0, -6, 0), Qt::AlignLeft | Qt::AlignVCenter, face.label);
    painter.restore();
}

QSizeF targetChipSize(const keywords::TargetFace& face, const Fonts& fonts)
{
    // Leaves 8 on each side of the label and 3 above and below. paintTargetChip centres the text
    // in the whole rectangle, so these paddings need no second copy there.
    return {advance(fonts.captionSemibold, face.label) + 16, lineHeight(fonts.captionSemibold) + 6};
}

void paintTargetChip(QPainter& painter, const QRectF& rect, const keywords::TargetFace& face, const QPalette& palette,
                     const Fonts& fonts)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(faded(face.color, palette, 0.55), 0.5));
    painter.setBrush(faded(face.color, palette, 0.18));
    // The inset is half of the 0.5 border, which keeps the whole stroke inside the rectangle.
    painter.drawRoundedRect(rect.adjusted(0.25, 0.25, -0.25, -0.25), 6, 6);
    painter.setFont(fonts.captionSemibold);
    painter.setPen(colors::color(face.color, palette));
    painter.drawText(rect, Qt::AlignCenter, face.label);
    painter.restore();
}

// Places the parts from left to right, each centred on centerY by its own height. The caller
// paints with the same face and can use `right` to continue after the last part.
LocaleChipsLayout layoutLocaleChips(const keywords::LocaleChipsFace& face, qreal left, qreal centerY, const Fonts& fonts)
{
    LocaleChipsLayout layout;
    if (face.isEmpty()) {
        const QSizeF size(advance(fonts.caption, face.emptyText), lineHeight(fonts.caption));
        layout.empty = QRectF(QPointF(left, centerY - size.height() / 2), size);
        layout.right = layout.empty.right();
        return layout;
    }
    qreal x = left;
    const qreal height = lineHeight(fonts.caption);
    for (const keywords::LocaleChipFace& chip : face.chips) {
        // A flag narrower than the line is tall still gets a square cell, so narrow glyphs do not
        // crowd together.
        const qreal width = std::max(advance(fonts.caption, chip.flag), height);
        layout.chips.append(QRectF(x, centerY - height / 2, width, height));
        x += width + 2;
    }
    if (!face.moreText.isEmpty()) {
        const qreal moreHeight = lineHeight(fonts.caption2Mono);
        layout.more = QRectF(x, centerY - moreHeight / 2, advance(fonts.caption2Mono, face.moreText), moreHeight);
        x = layout.more.right() + 2;
    }
    // Each part placed leaves x 2 past its end, so the last gap is taken back: from left 10, two
    // chips 16 wide cover 10 to 26 and 28 to 44, x stands at 46 and `right` is 44.
    layout.right = x - 2;
    return layout;
}

void paintLocaleChips(QPainter& painter, const LocaleChipsLayout& layout, const keywords::LocaleChipsFace& face,
                      const QPalette& palette, const Fonts& fonts)
{
    painter.save();
    const QColor secondary = colors::color(ColorRole::Secondary, palette);
    if (face.isEmpty()) {
        painter.setFont(fonts.caption);
        painter.setPen(secondary);
        painter.drawText(layout.empty, Qt::AlignCenter, face.emptyText);
        painter.restore();
        return;
    }
    painter.setFont(fonts.caption);
    painter.setPen(colors::color(ColorRole::Primary, palette));
    // The caller may already paint at reduced opacity, so the fade multiplies it: 0.5 becomes
    // 0.175 for a chip that is not included.
    const qreal opacity = painter.opacity();
    // Bounded by both lists, so a layout made from a face with fewer chips draws fewer flags
    // instead of reading past its end.
    for (qsizetype i = 0; i < face.chips.size() && i < layout.chips.size(); ++i) {
        // A locale whose keyword field lacks the term stays visible but faded.
        painter.setOpacity(opacity * (face.chips[i].included ? 1.0 : 0.35));
        painter.drawText(layout.chips[i], Qt::AlignCenter, face.chips[i].flag);
    }
    // Put back before the count is drawn, or it would take on the fade of the last chip.
    painter.setOpacity(opacity);
    if (!face.moreText.isEmpty()) {
        painter.setFont(fonts.caption2Mono);
        painter.setPen(secondary);
        painter.drawText(layout.more, Qt::AlignCenter, face.moreText);
    }
    painter.restore();
}

QPixmap roundedIcon(const QImage& image)
{
    // A null image gives a null pixmap, which paintTopAppIcon turns into the placeholder.
    if (image.isNull())
        return {};
    const int side = kTopAppIconSide;
    const QImage filled = iconFilled(image, QSize(side, side));
    QImage square(side, side, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels; without this fill the corners outside the clip
    // would show whatever was in memory.
    square.fill(Qt::transparent);
    QPainter painter(&square);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, side, side), 5, 5);
    painter.setClipPath(clip);
    painter.drawImage(QPoint(0, 0), filled);
    // The painter must let go of the image before it is converted, since it is still the image's
    // active paint device until then.
    painter.end();
    return QPixmap::fromImage(square);
}

void paintTopAppIcon(QPainter& painter, const QPointF& topLeft, const QPixmap& image, const QPalette& palette)
{
    if (!image.isNull()) {
        // Drawn at its own size without scaling or clipping, so the pixmap must already be cut to
        // the icon's side with its corners rounded.
        painter.drawPixmap(topLeft, image);
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(faded(ColorRole::Secondary, palette, 0.2));
    // Same side and corner radius as roundedIcon uses, so the cell keeps its shape when the icon
    // replaces the placeholder.
    painter.drawRoundedRect(QRectF(topLeft, QSizeF(kTopAppIconSide, kTopAppIconSide)), 5, 5);
    painter.restore();
}

} // namespace keywordpaint
