/*
 * Turns a panel's values and a canvas size into absolute positions and sizes. layout() places the
 * device first, then fits the headline and the optional subheadline through fitText(), because the
 * caption's top edge can depend on their fitted heights. fitText() calls measure() with trial font
 * sizes, on the shared 72-dpi device. The geometry stays unscaled: deviceRect() and captionRect()
 * apply the stored scales and offsets afterwards.
 */
#include "previews/PanelLayout.h"

#include <QCoreApplication>
#include <QImage>
#include <QTextLayout>

#include <algorithm>

namespace {

constexpr double kDeviceMin = 0.5, kDeviceMax = 1.5, kCaptionMin = 0.6, kCaptionMax = 1.6;
// No device screen is narrower or wider than 1:4. A screenshot beyond that is still shown, aspect-filled into a
// device of this bound, so a strip of 1 × 60000 pixels cannot make a device sixty thousand widths tall.
constexpr double kAspectMin = 0.25, kAspectMax = 4.0;

// Laid-out height and line count of `text` in `font` wrapped at `width`.
std::pair<double, int> measure(const QString& text, const QFont& font, double width, int maxLines)
{
    QTextLayout layout(text, font, panellayout::layoutDevice());
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    double height = 0;
    int lines = 0;
    bool overflowsWord = false;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // A word cut in the middle does not fit, however many lines there are.
        overflowsWord = overflowsWord || line.naturalTextWidth() > width + 0.01;
        ++lines;
        // Counting goes on past maxLines but the height does not: five lines with three allowed
        // return the height of three and a count of 5, so the caller sees the overflow.
        if (lines <= maxLines)
            height += line.height();
    }
    layout.endLayout();
    // One more than allowed makes the caller's test fail whatever the real count was.
    if (overflowsWord)
        lines = maxLines + 1;
    return {height, lines};
}

QFont sized(QFont font, double pixelSize)
{
    font.setPointSizeF(pixelSize);  // one point is one pixel on the 72-dpi layout device
    return font;
}

} // namespace

QRectF PanelGeometry::deviceRect() const
{
    const QSizeF size(deviceWidth * deviceScale, deviceHeight * deviceScale);
    return {deviceCentre - QPointF(size.width() / 2, size.height() / 2), size};
}

QRectF PanelGeometry::captionRect() const
{
    double height = headline.height + (hasSubheadline ? lineSpacing + subheadline.height : 0);
    QRectF block((canvas.width() - captionWidth) / 2, captionTop, captionWidth, height);
    // Same order as in the painter: scale about the anchor, then move. With the anchor at x = 500,
    // a left edge at 60 and scale 0.5, the left edge lands at 500 - 440 × 0.5 = 280 before the
    // offset.
    const QPointF tl = captionAnchor + (block.topLeft() - captionAnchor) * captionScale + captionOffset;
    return {tl, block.size() * captionScale};
}

namespace panellayout {

QPaintDevice* layoutDevice()
{
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        // 2835 dots per metre × 0.0254 is about 72 dots per inch.
        image.setDotsPerMeterX(2835);
        image.setDotsPerMeterY(2835);
        return image;
    }();
    return &device;
}

FittedText fitText(const QString& text, const QFont& font, double pixelSize, double width, int maxLines,
                   double minScale)
{
    FittedText fitted{text, sized(font, pixelSize), pixelSize, 1.0, width, 0, maxLines, {}};
    auto [height, lines] = measure(text, fitted.font, width, maxLines);
    if (lines > maxLines) {
        // The largest scale that fits; at the minimum the text is cut to its allowed lines.
        double lo = minScale, hi = 1.0;
        // lo moves only to a scale that was measured to fit, so it ends on a fitting scale or on
        // minScale itself. Twelve halvings narrow a range of 0.4 to about 0.0001.
        for (int step = 0; step < 12; ++step) {
            const double mid = (lo + hi) / 2;
            if (measure(text, sized(font, pixelSize * mid), width, maxLines).second <= maxLines)
                lo = mid;
            else
                hi = mid;
        }
        fitted.fitScale = lo;
        fitted.font = sized(font, pixelSize * lo);
        // Measured again because the last trial may have been a size that did not fit.
        height = measure(text, fitted.font, width, maxLines).first;
    }
    fitted.height = height;
    return fitted;
}

PanelGeometry layout(const PanelValues& v, QSizeF canvas)
{
    const double W = canvas.width(), H = canvas.height();
    PanelGeometry g;
    g.canvas = canvas;
    g.deviceWidth = 0.84 * W;
    // At W = 1000 the device is 840 wide; an aspect of 0.5 makes it 1680 tall, and anything below
    // 0.25 stops at 3360.
    g.deviceHeight = g.deviceWidth / std::clamp(v.screenAspect, kAspectMin, kAspectMax);
    g.bezel = 0.022 * g.deviceWidth;
    g.bodyRadius = 0.115 * g.deviceWidth;
    g.screen = QSizeF(g.deviceWidth - 2 * g.bezel, g.deviceHeight - 2 * g.bezel);
    // Less the bezel, so the screen's corners stay concentric with the body's.
    g.screenRadius = g.bodyRadius - g.bezel;
    g.shadowBlur = 0.025 * W;
    g.shadowDrop = 0.01 * H;
    const double sd = std::clamp(v.phoneScale, kDeviceMin, kDeviceMax);
    g.deviceScale = v.layout == PreviewLayout::overlayCenter ? 0.88 * sd : sd;
    const double shift = v.layout == PreviewLayout::headlineTop      ? 0.32 * H
                         : v.layout == PreviewLayout::overlayCenter ? 0.36 * H
                                                                     : -0.18 * H;
    // At scale 1 and without an offset, headlineBottom leaves the device's bottom edge at 0.82 H,
    // while headlineTop puts its top edge at 0.32 H. Scaling keeps the centre and moves these
    // edges.
    const double unshiftedCentreY =
        v.layout == PreviewLayout::headlineBottom ? H - g.deviceHeight / 2 : g.deviceHeight / 2;
    g.deviceCentre = QPointF(W / 2 + v.phoneOffsetX * W, unshiftedCentreY + shift + v.phoneOffsetY * H);

    g.captionWidth = 0.88 * W;
    g.lineSpacing = 0.012 * H;
    g.tracking = -0.001 * W;
    QFont headFont = previewfontoption::font(v.font, 12, QFont::Black);
    // The spacing is absolute, so it stays the same while fitText() shrinks the font.
    headFont.setLetterSpacing(QFont::AbsoluteSpacing, g.tracking);
    const bool placeholder = v.headline.isEmpty();
    g.headline = fitText(placeholder ? QCoreApplication::translate("PanelLayout", "Add headline") : v.headline, headFont, 0.105 * W,
                         g.captionWidth, 3, 0.6);
    g.headline.colour = v.caption;
    g.headline.colour.setAlphaF(placeholder ? 0.45f : 1.0f);
    g.hasSubheadline = !v.subheadline.isEmpty();
    if (g.hasSubheadline) {
        g.subheadline = fitText(v.subheadline, previewfontoption::font(v.font, 12, QFont::DemiBold), 0.042 * W,
                                g.captionWidth, 2, 0.85);
        g.subheadline.colour = v.caption;
        g.subheadline.colour.setAlphaF(0.92f);
    }
    const double blockHeight = g.headline.height + (g.hasSubheadline ? g.lineSpacing + g.subheadline.height : 0);
    const bool bottom = v.layout == PreviewLayout::headlineBottom;
    // A bottom caption grows upwards: with H = 2000 and a block of 300 it starts at 1580 and ends
    // at 1880.
    g.captionTop = bottom ? H - 0.06 * H - blockHeight : 0.06 * H;
    g.captionScale = std::clamp(v.headlineScale, kCaptionMin, kCaptionMax);
    // Anchored at the canvas edge, so the margin scales with the text: 120 pixels become 192 at
    // scale 1.6.
    g.captionAnchor = QPointF(W / 2, bottom ? H : 0);
    g.captionOffset = QPointF(v.headlineOffsetX * W, v.headlineOffsetY * H);
    g.captionInFront = v.layout != PreviewLayout::headlineTop;
    return g;
}

} // namespace panellayout
