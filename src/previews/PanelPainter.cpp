#include "previews/PanelPainter.h"

#include "ui/theme/Symbols.h"

#include <QCache>
#include <QMutex>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <cmath>

namespace {

// The shadow is blurred at a small size and scaled up: a few hundred pixels of blur cost less than a frame.
constexpr double kShadowSample = 0.125;

// Three box passes over the alpha channel approximate a Gaussian of the given radius.
void blurAlpha(QImage& image, int radius)
{
    if (radius < 1)
        return;
    const int w = image.width(), h = image.height();
    std::vector<int> line(std::max(w, h));
    auto pass = [&](bool horizontal) {
        const int outer = horizontal ? h : w, inner = horizontal ? w : h;
        for (int o = 0; o < outer; ++o) {
            auto at = [&](int i) -> uchar& {
                uchar* row = image.scanLine(horizontal ? o : i);
                return row[(horizontal ? i : o) * 4 + 3];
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
                QImage::Format_ARGB32);
    mask.fill(Qt::transparent);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 255));
        p.drawRoundedRect(QRectF(margin, margin, body.width() * s, body.height() * s), radius * s, radius * s);
    }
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
    painter.drawImage(body.adjusted(-margin, -margin, margin, margin).translated(0, g.shadowDrop), mask);
    painter.setOpacity(1);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawRoundedRect(body, g.bodyRadius, g.bodyRadius);

    const QRectF screen(-g.screen.width() / 2, -g.screen.height() / 2, g.screen.width(), g.screen.height());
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
        symbols::paint(painter, QRectF(-side / 2, -side / 2, side, side), QStringLiteral("photo"), symbol);
    }
    painter.restore();
}

void paintCaption(QPainter& painter, const PanelGeometry& g)
{
    painter.save();
    painter.translate(g.captionOffset + g.captionAnchor);
    painter.scale(g.captionScale, g.captionScale);
    painter.translate(-g.captionAnchor);
    const double left = (g.canvas.width() - g.captionWidth) / 2;
    drawText(painter, g.headline, g.captionTop, left);
    if (g.hasSubheadline)
        drawText(painter, g.subheadline, g.captionTop + g.headline.height + g.lineSpacing, left);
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

} // namespace panelpainter
