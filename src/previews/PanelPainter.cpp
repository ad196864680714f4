#include "previews/PanelPainter.h"

#include "previews/PanelImages.h"
#include "ui/theme/Symbols.h"

#include <QCache>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <QStringList>
#include <QTextLayout>

#include <cmath>

namespace {

// The shadow is blurred at a small size and scaled up: a few hundred pixels of blur cost less than a frame.
constexpr double kShadowSample = 0.125;
// Screens and captions up to this many pixels (a canvas on screen, at any density) are kept as images, so a drag
// repaints by copying them. Larger ones (a panel at store size) are kept only when they are painted a second
// time: an export paints each panel once, straight onto it, and a kept image would cost it a copy.
constexpr qint64 kKeptPixels = 1000 * 1000;

// Set on a thread while it paints a panel that will not be painted again (renderOnce).
thread_local bool t_paintedOnce = false;

// Whether the image under `key`, of `pixels`, is worth making to keep. The keys of the last large images drawn
// directly are remembered (a few short strings), so the second paint of one makes it.
bool worthKeeping(const QString& key, qint64 pixels)
{
    if (t_paintedOnce)
        return false;
    if (pixels <= kKeptPixels)
        return true;
    static QMutex mutex;
    static QStringList seen;
    constexpr qsizetype kRemembered = 16;
    const QMutexLocker lock(&mutex);
    if (seen.contains(key))
        return true;
    seen.prepend(key);
    if (seen.size() > kRemembered)
        seen.removeLast();
    return false;
}

// Three box passes over the alpha channel approximate a Gaussian of the given radius.
void blurAlpha(QImage& image, int radius)
{
    if (radius < 1)
        return;
    const int w = image.width(), h = image.height();
    std::vector<int> line(std::max(w, h));
    // Addressed through one pointer: scanLine() on a writable image checks for sharing at every call.
    uchar* const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    auto pass = [&](bool horizontal) {
        const int outer = horizontal ? h : w, inner = horizontal ? w : h;
        for (int o = 0; o < outer; ++o) {
            auto at = [&](int i) -> uchar& {
                return bits[(horizontal ? o : i) * stride + (horizontal ? i : o) * 4 + 3];
            };
            for (int i = 0; i < inner; ++i)
                line[i] = at(i);
            int sum = 0;
            for (int i = -radius; i <= radius; ++i)
                sum += line[std::clamp(i, 0, inner - 1)];
            for (int i = 0; i < inner; ++i) {
                at(i) = uchar(sum / (2 * radius + 1));
                sum += line[std::min(i + radius + 1, inner - 1)] - line[std::max(i - radius, 0)];
            }
        }
    };
    for (int round = 0; round < 3; ++round) {
        pass(true);
        pass(false);
    }
}

QImage makeShadowMask(QSizeF body, double radius, double blur)
{
    const double s = kShadowSample;
    const int margin = int(std::ceil(blur * 2 * s)) + 2;
    QImage mask(int(std::ceil(body.width() * s)) + 2 * margin, int(std::ceil(body.height() * s)) + 2 * margin,
                QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 255));
        p.drawRoundedRect(QRectF(margin, margin, body.width() * s, body.height() * s), radius * s, radius * s);
    }
    // Black under any alpha is already premultiplied, so the blur of the alpha alone keeps the mask valid and the
    // panel draws it without converting a pixel.
    // Box passes of radius r three times give a spread near the Gaussian blur radius / 2 sigma.
    blurAlpha(mask, std::max(1, int(std::lround(blur * s / 2))));
    return mask;
}

// Every panel of one device and screenshot shape has the same shadow, so an export blurs it once per shape.
QImage shadowMask(QSizeF body, double radius, double blur)
{
    static QMutex mutex;
    static QCache<QString, QImage> cache(8);
    const QString key = QStringLiteral("%1/%2/%3/%4").arg(body.width()).arg(body.height()).arg(radius).arg(blur);
    {
        const QMutexLocker lock(&mutex);
        if (const QImage* hit = cache.object(key))
            return *hit;
    }
    const QImage mask = makeShadowMask(body, radius, blur);
    const QMutexLocker lock(&mutex);
    cache.insert(key, new QImage(mask));
    return mask;
}

// Draws a kept image at whole device pixels. Smoothing has nothing to filter there, and with it set the raster
// engine blends the image span by span on its worker threads instead of copying its rows in one pass.
void blit(QPainter& painter, const QPointF& at, const QImage& image)
{
    const bool smooth = painter.testRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(at, image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
}

// One band of the shadow as drawShadowRing() would paint it at `pixels` of the device (transform `toDevice`,
// `opacity` applied), on its own transparent image; kept per mask, place and scale.
QImage shadowBand(const QImage& mask, const QRectF& part, const QRectF& source, const QTransform& toDevice,
                  const QRect& pixels, double opacity)
{
    static QMutex mutex;
    static QCache<QString, QImage> cache(48 * 1024);  // kilobytes: the bands of a few devices at store size
    const QString key = QStringLiteral("%1/%2,%3,%4,%5/%6,%7,%8,%9/%10,%11,%12,%13/%14")
                            .arg(mask.cacheKey())
                            .arg(part.x(), 0, 'g', 17)
                            .arg(part.y(), 0, 'g', 17)
                            .arg(part.width(), 0, 'g', 17)
                            .arg(part.height(), 0, 'g', 17)
                            .arg(toDevice.m11(), 0, 'g', 17)
                            .arg(toDevice.m22(), 0, 'g', 17)
                            .arg(toDevice.dx(), 0, 'g', 17)
                            .arg(toDevice.dy(), 0, 'g', 17)
                            .arg(pixels.x())
                            .arg(pixels.y())
                            .arg(pixels.width())
                            .arg(pixels.height())
                            .arg(opacity, 0, 'g', 17);
    {
        const QMutexLocker lock(&mutex);
        if (const QImage* hit = cache.object(key))
            return *hit;
    }
    QImage band(pixels.size(), QImage::Format_ARGB32_Premultiplied);
    if (band.isNull())
        return band;
    band.fill(Qt::transparent);
    {
        QPainter p(&band);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.setOpacity(opacity);
        p.setTransform(toDevice * QTransform::fromTranslate(-pixels.x(), -pixels.y()));
        p.drawImage(part, mask, source);
    }
    const QMutexLocker lock(&mutex);
    cache.insert(key, new QImage(band), std::max<int>(1, int(band.sizeInBytes() / 1024)));
    return band;
}

// Draws the shadow mask over `target` except the part well inside `body`, which the opaque body covers: the ring is
// a tenth of the area, and the shadow is the largest scaled image of a panel. The bands meet where the blurred
// mask no longer changes along the seam, and are drawn without antialiasing so their shared edges leave no line.
void drawShadowRing(QPainter& painter, const QImage& mask, const QRectF& target, const QRectF& body, double inset)
{
    const QRectF hidden = body.adjusted(inset, inset, -inset, -inset).intersected(target);
    const double sx = mask.width() / target.width(), sy = mask.height() / target.height();
    const QRectF shown = painter.hasClipping() ? painter.clipBoundingRect() : target;
    // At store size the bands are scaled once per shape and place and kept, so every further panel of the same
    // device blits them (a copy) instead of scaling the mask up again; on a canvas they are drawn directly.
    const QTransform toDevice = painter.combinedTransform();
    const bool keep = toDevice.type() <= QTransform::TxScale && painter.device()
        && qint64(painter.device()->width()) * painter.device()->height() > kKeptPixels;
    const auto band = [&](const QRectF& whole) {
        // Only what the panel shows is drawn: a device far taller than the panel scales none of its cut-off part.
        const QRectF part = whole.intersected(shown);
        if (part.width() <= 0 || part.height() <= 0)
            return;
        const QRectF source((part.left() - target.left()) * sx, (part.top() - target.top()) * sy,
                            part.width() * sx, part.height() * sy);
        if (!keep) {
            painter.drawImage(part, mask, source);
            return;
        }
        const QRect pixels = toDevice.mapRect(part).toAlignedRect();
        const QImage scaled = shadowBand(mask, part, source, toDevice, pixels, painter.opacity());
        painter.save();
        painter.resetTransform();
        painter.setOpacity(1);
        blit(painter, pixels.topLeft(), scaled);
        painter.restore();
    };
    const bool antialiased = painter.testRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::Antialiasing, false);
    if (hidden.isEmpty()) {
        band(target);
    } else {
        band(QRectF(QPointF(target.left(), target.top()), QPointF(target.right(), hidden.top())));
        band(QRectF(QPointF(target.left(), hidden.bottom()), QPointF(target.right(), target.bottom())));
        band(QRectF(QPointF(target.left(), hidden.top()), QPointF(hidden.left(), hidden.bottom())));
        band(QRectF(QPointF(hidden.right(), hidden.top()), QPointF(target.right(), hidden.bottom())));
    }
    painter.setRenderHint(QPainter::Antialiasing, antialiased);
}

// The screenshot aspect-filled into a screen of `full` device pixels, cut to the screen's rounded corners, of which
// the part `visible` (in the screen's own pixels) is made, through the one bound on scaled screenshots. Kept per
// screenshot, size, part and radius, so repaints of the canvas and the export blit it.
QString screenKey(const QImage& screenshot, QSize full, const QRect& visible, double radius)
{
    return QStringLiteral("%1/%2x%3/%4,%5,%6x%7/%8")
        .arg(screenshot.cacheKey())
        .arg(full.width())
        .arg(full.height())
        .arg(visible.x())
        .arg(visible.y())
        .arg(visible.width())
        .arg(visible.height())
        .arg(radius, 0, 'f', 2);
}

QImage screenImage(const QString& key, const QImage& screenshot, QSize full, const QRect& visible, double radius)
{
    static QMutex mutex;
    // About four full-size screens; the cost is in kilobytes.
    static QCache<QString, QImage> cache(4 * 2064 * 2752 * 4 / 1024);
    {
        const QMutexLocker lock(&mutex);
        if (const QImage* hit = cache.object(key))
            return *hit;
    }
    QImage screen = panelimages::filled(screenshot, full, visible);
    if (screen.isNull())
        return screen;
    // The corners outside the rounded outline are cleared, antialiased, from the scaled part itself.
    QPainter p(&screen);
    p.setRenderHint(QPainter::Antialiasing);
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    QPainterPath outside;
    outside.setFillRule(Qt::OddEvenFill);
    outside.addRect(QRectF(QPointF(), QSizeF(visible.size())));
    outside.addRoundedRect(QRectF(-QPointF(visible.topLeft()), QSizeF(full)), radius, radius);
    p.fillPath(outside, Qt::black);
    p.end();
    const QMutexLocker lock(&mutex);
    cache.insert(key, new QImage(screen), std::max<int>(1, int(screen.sizeInBytes() / 1024)));
    return screen;
}

// The screenshot aspect-filled into `target` (device pixels), reading only the source rows and columns under
// `visible` (in the target's own pixels). Only the four corners need the rounded outline: the rest is the scaled
// image drawn into rectangles, which the raster engine fills at a fraction of the cost of an outlined brush.
void drawScreen(QPainter& painter, const QImage& screenshot, const QRect& target, const QRect& visible, double radius)
{
    const auto [s, fillOrigin, source] = panelimages::fill(screenshot.size(), target.size(), visible);
    const QPointF origin = QPointF(target.topLeft()) + fillOrigin;
    if (source.isEmpty())
        return;
    const QImage part = panelimages::partOf(screenshot, source);
    const QRectF placed(origin.x() + source.left() * s, origin.y() + source.top() * s, source.width() * s,
                        source.height() * s);
    const QRect shown = visible.translated(target.topLeft());
    const int r = std::clamp(int(std::ceil(radius)), 0, std::min(target.width(), target.height()) / 2);
    const int inner = target.width() - 2 * r;
    const auto clipped = [&](const QRect& piece, const auto& draw) {
        const QRect area = piece.intersected(shown);
        if (area.isEmpty())
            return;
        painter.save();
        painter.setClipRect(area, Qt::IntersectClip);
        draw();
        painter.restore();
    };
    const auto image = [&] { painter.drawImage(placed, part); };
    clipped(target.adjusted(0, r, 0, -r), image);
    clipped(QRect(target.left() + r, target.top(), inner, r), image);
    clipped(QRect(target.left() + r, target.bottom() - r + 1, inner, r), image);
    if (r == 0)
        return;
    // Each corner's square as far as the rounded outline covers it: the outline's own arc, and straight sides on
    // the whole pixels where the rectangles above take over, so no seam shows between them.
    const double arc = std::min(radius, double(r));
    QPainterPath corner;
    corner.moveTo(0, r);
    corner.lineTo(0, arc);
    corner.arcTo(QRectF(0, 0, 2 * arc, 2 * arc), 180, -90);
    corner.lineTo(r, 0);
    corner.lineTo(r, r);
    corner.closeSubpath();
    QBrush brush(part);
    brush.setTransform(QTransform::fromTranslate(placed.left(), placed.top()).scale(s, s));
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(brush);
    const double right = target.left() + target.width(), bottom = target.top() + target.height();
    // The top-left corner mirrored into the others.
    for (const QTransform& at :
         {QTransform(1, 0, 0, 1, target.left(), target.top()), QTransform(-1, 0, 0, 1, right, target.top()),
          QTransform(1, 0, 0, -1, target.left(), bottom), QTransform(-1, 0, 0, -1, right, bottom)}) {
        const QPainterPath piece = at.map(corner);
        if (piece.boundingRect().intersects(QRectF(shown)))
            painter.drawPath(piece);
    }
    painter.restore();
}

void drawText(QPainter& painter, const FittedText& text, double top, double left)
{
    QTextLayout layout(text.text, text.font, panellayout::layoutDevice());
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    int lines = 0;
    for (QTextLine line = layout.createLine(); line.isValid() && lines < text.maxLines;
         line = layout.createLine(), ++lines) {
        line.setLineWidth(text.width);
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    painter.setPen(text.colour);
    for (int i = 0; i < lines; ++i)
        layout.lineAt(i).draw(&painter, QPointF(left, top));
}

void paintDevice(QPainter& painter, const PanelGeometry& g, const PanelValues& v)
{
    painter.save();
    painter.translate(g.deviceCentre);
    painter.scale(g.deviceScale, g.deviceScale);
    const QRectF body(-g.deviceWidth / 2, -g.deviceHeight / 2, g.deviceWidth, g.deviceHeight);
    const QImage mask = shadowMask(body.size(), g.bodyRadius, g.shadowBlur);
    const double margin = (mask.width() - body.width() * kShadowSample) / 2 / kShadowSample;
    painter.setOpacity(0.45);
    drawShadowRing(painter, mask, body.adjusted(-margin, -margin, margin, margin).translated(0, g.shadowDrop), body,
                   g.bodyRadius + g.shadowBlur);
    painter.setOpacity(1);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawRoundedRect(body, g.bodyRadius, g.bodyRadius);

    const QRectF screen(-g.screen.width() / 2, -g.screen.height() / 2, g.screen.width(), g.screen.height());
    const QTransform toLogical = painter.combinedTransform();
    if (!v.screenshot.isNull() && toLogical.type() <= QTransform::TxScale) {
        // Aspect fill on the device's own pixel grid (a high-density screen has several per logical point).
        const double ratio = painter.device() ? painter.device()->devicePixelRatio() : 1.0;
        const QRectF exact = toLogical.mapRect(screen);
        const QRect target(QPoint(qRound(exact.left() * ratio), qRound(exact.top() * ratio)),
                           QPoint(qRound(exact.right() * ratio) - 1, qRound(exact.bottom() * ratio) - 1));
        // What the panel's edge leaves of the screen, in the screen's own pixels. A screen not much larger than
        // that is made whole, so a drag of the device on the canvas blits one kept image at every step.
        const QRectF clip = toLogical.mapRect(painter.clipBoundingRect());
        const QRect canvasPixels = QRectF(clip.topLeft() * ratio, clip.size() * ratio).toAlignedRect();
        QRect visible = canvasPixels.intersected(target).translated(-target.topLeft());
        const QRect whole(QPoint(), target.size());
        if (qint64(whole.width()) * whole.height() <= 4 * qint64(visible.width()) * visible.height())
            visible = whole;
        const double radius = g.screenRadius * std::abs(toLogical.m11()) * ratio;
        const QString key = screenKey(v.screenshot, target.size(), visible, radius);
        if (!worthKeeping(key, qint64(visible.width()) * visible.height())) {
            // A screen at store size seen for the first time: the screenshot goes through one scaled brush
            // straight onto the panel, clipped to what shows.
            painter.resetTransform();
            painter.scale(1 / ratio, 1 / ratio);
            drawScreen(painter, v.screenshot, target, visible, radius);
            painter.restore();
            return;
        }
        if (!target.isEmpty() && !visible.isEmpty()) {
            QImage image = screenImage(key, v.screenshot, target.size(), visible, radius);
            image.setDevicePixelRatio(ratio);
            painter.resetTransform();
            blit(painter, QPointF(target.topLeft() + visible.topLeft()) / ratio, image);
            painter.restore();
            return;
        }
        if (!target.isEmpty()) {
            painter.restore();
            return;
        }
    }
    QPainterPath clip;
    clip.addRoundedRect(screen, g.screenRadius, g.screenRadius);
    painter.setClipPath(clip, Qt::IntersectClip);
    if (!v.screenshot.isNull()) {
        // Aspect fill: the screenshot covers the screen and the clip cuts the overflow.
        const QSizeF image = QSizeF(v.screenshot.size()).scaled(screen.size(), Qt::KeepAspectRatioByExpanding);
        painter.drawImage(QRectF(QPointF(-image.width() / 2, -image.height() / 2), image), v.screenshot);
    } else {
        painter.fillRect(screen, QColor::fromRgbF(0.5f, 0.5f, 0.5f, 0.4f));
        const double side = 0.08 * g.canvas.width();
        QColor symbol(Qt::white);
        symbol.setAlphaF(0.6f);
        // A screenshot that is set but not drawn is marked as a fault, not as a slot waiting for one.
        symbols::paint(painter, QRectF(-side / 2, -side / 2, side, side),
                       v.screenNote.isEmpty() ? QStringLiteral("photo") : QStringLiteral("exclamationmark.triangle"),
                       symbol);
        if (!v.screenNote.isEmpty()) {
            // Why there is no screenshot, under the symbol, in the screen's width.
            QFont font;
            font.setPointSizeF(std::max(1.0, 0.034 * g.canvas.width()));
            painter.setFont(font);
            painter.setPen(symbol);
            const double pad = 0.04 * g.canvas.width();
            painter.drawText(QRectF(screen.left() + pad, side / 2 + pad / 2, screen.width() - 2 * pad,
                                    std::max(0.0, screen.bottom() - side / 2 - pad)),
                             Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, v.screenNote);
        }
    }
    painter.restore();
}

void drawCaptionTexts(QPainter& painter, const PanelGeometry& g, double left)
{
    drawText(painter, g.headline, g.captionTop, left);
    if (g.hasSubheadline)
        drawText(painter, g.subheadline, g.captionTop + g.headline.height + g.lineSpacing, left);
}

QString textKey(const FittedText& text)
{
    return text.text + u'\x1f' + text.font.key() + u'\x1f' + QString::number(text.width, 'g', 10) + u'\x1f'
        + QString::number(text.maxLines) + u'\x1f' + QString::number(text.colour.rgba64(), 16);
}

// The caption block rasterised at `scale` device pixels per point: a caption of a few words at a panel's size is
// hundreds of glyph outlines too large for the glyph cache, so repaints (a drag on the canvas moves the device,
// not the words) blit the block instead of filling every outline again.
QString captionKey(const PanelGeometry& g, const QRectF& block, double left, double scale)
{
    QString key = textKey(g.headline) + u'\x1e';
    if (g.hasSubheadline)
        key += textKey(g.subheadline);
    key += u'\x1e' + QStringLiteral("%1/%2/%3/%4/%5/%6/%7")
                         .arg(block.x())
                         .arg(block.y())
                         .arg(block.width())
                         .arg(block.height())
                         .arg(left)
                         .arg(g.lineSpacing)
                         .arg(scale, 0, 'g', 10);
    return key;
}

QImage captionImage(const QString& key, const PanelGeometry& g, const QRectF& block, double left, double scale)
{
    static QMutex mutex;
    static QCache<QString, QImage> cache(32 * 1024);  // kilobytes
    {
        const QMutexLocker lock(&mutex);
        if (const QImage* hit = cache.object(key))
            return *hit;
    }
    QImage image(QSize(int(std::ceil(block.width() * scale)), int(std::ceil(block.height() * scale))),
                 QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        p.scale(scale, scale);
        p.translate(-block.topLeft());
        drawCaptionTexts(p, g, left);
    }
    const QMutexLocker lock(&mutex);
    cache.insert(key, new QImage(image), int(image.sizeInBytes() / 1024));
    return image;
}

void paintCaption(QPainter& painter, const PanelGeometry& g)
{
    painter.save();
    painter.translate(g.captionOffset + g.captionAnchor);
    painter.scale(g.captionScale, g.captionScale);
    painter.translate(-g.captionAnchor);
    const double left = (g.canvas.width() - g.captionWidth) / 2;
    const QTransform toLogical = painter.combinedTransform();
    if (toLogical.type() <= QTransform::TxScale && toLogical.m11() > 0 && qFuzzyCompare(toLogical.m11(), toLogical.m22())) {
        const double ratio = painter.device() ? painter.device()->devicePixelRatio() : 1.0;
        const double scale = toLogical.m11() * ratio;
        // Room around the lines for glyphs that reach past their line box (accents, emoji, italics).
        const double pad = 0.25 * std::max(g.headline.font.pointSizeF(), g.subheadline.font.pointSizeF());
        double height = g.headline.height;
        if (g.hasSubheadline)
            height += g.lineSpacing + g.subheadline.height;
        const QRectF block(left - pad, g.captionTop - pad, g.captionWidth + 2 * pad, height + 2 * pad);
        // The block lands on whole device pixels, at most half a pixel from where the transform puts it.
        const QPointF origin = toLogical.map(block.topLeft()) * ratio;
        const QString key = captionKey(g, block, left, scale);
        // On a panel at store size the caption is kept only when painted a second time, as its screen is: an
        // export paints each caption once, and a kept image would cost it a fill and a blend of a million pixels.
        const qint64 blockPixels = qint64(std::ceil(block.width() * scale)) * qint64(std::ceil(block.height() * scale));
        const QPaintDevice* device = painter.device();
        const qint64 devicePixels = device ? qint64(device->width()) * device->height() : 0;
        if (!worthKeeping(key, std::max(blockPixels, devicePixels))) {
            drawCaptionTexts(painter, g, left);
            painter.restore();
            return;
        }
        QImage image = captionImage(key, g, block, left, scale);
        if (!image.isNull()) {
            image.setDevicePixelRatio(ratio);
            painter.resetTransform();
            blit(painter, QPointF(qRound(origin.x()), qRound(origin.y())) / ratio, image);
            painter.restore();
            return;
        }
    }
    drawCaptionTexts(painter, g, left);
    painter.restore();
}

} // namespace

namespace panelpainter {

void prepare()
{
    previewfontoption::registerFaces();
    symbols::fontLoaded();
}

void paint(QPainter& painter, const PanelGeometry& g, const PanelValues& v)
{
    painter.save();
    painter.setClipRect(QRectF(QPointF(), g.canvas), Qt::IntersectClip);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform | QPainter::TextAntialiasing);
    painter.fillRect(QRectF(QPointF(), g.canvas), v.background);
    if (g.captionInFront) {
        paintDevice(painter, g, v);
        paintCaption(painter, g);
    } else {
        paintCaption(painter, g);
        paintDevice(painter, g, v);
    }
    painter.restore();
}

QImage render(const PanelValues& values, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return image;
    image.setDotsPerMeterX(2835);
    image.setDotsPerMeterY(2835);
    QPainter painter(&image);
    paint(painter, panellayout::layout(values, QSizeF(size)), values);
    painter.end();
    return image;
}

QImage renderOnce(const PanelValues& values, QSize size)
{
    struct Once {
        Once() { t_paintedOnce = true; }
        ~Once() { t_paintedOnce = false; }
    } once;
    return render(values, size);
}

} // namespace panelpainter
