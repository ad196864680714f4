#include "ui/widgets/AppIconThumb.h"

#include "platform/http/RemoteImages.h"
#include "platform/system/Desktop.h"
#include "ui/theme/ColorRole.h"
#include "ui/theme/TextStyle.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QUrl>

namespace {

constexpr qreal kRadius = 6;
static_assert(AppIconThumb::kSize <= RemoteImages::kLargestDrawnSide, "downloaded icons are kept no larger");

} // namespace

AppIconThumb::AppIconThumb(const std::optional<QString>& urlString, const QString& initial, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("appIconThumb"));
    setFixedSize(kSize, kSize);
    setSource(urlString, initial);
}

void AppIconThumb::setSource(const std::optional<QString>& urlString, const QString& initial)
{
    if (initial != m_initial) {
        m_initial = initial;
        if (m_image.isNull())
            update();
    }
    // The constructor's first call must pass even with no address, which equals the initial m_url;
    // the request number is 0 only then. Later, the same address is not asked for again, even if
    // it failed to load.
    if (urlString == m_url && m_request != 0)
        return;
    m_url = urlString;
    // Counted up even when nothing is fetched below, so a late answer for the previous address is
    // dropped.
    const quint64 request = ++m_request;
    const bool hadImage = !m_image.isNull();
    m_image = QPixmap();
    const QUrl url(urlString.value_or(QString()), QUrl::StrictMode);
    // Only web addresses are fetched: the address came from a store's answer.
    if (urlString && desktop::isWebAddress(url)) {
        const QImage loaded = RemoteImages::shared().request(url, this, [this, request](const QImage& image) {
            if (request != m_request || image.isNull())
                return;  // the initial stays
            m_image = QPixmap::fromImage(image);
            update();
            emit imageLoaded();
        });
        // An image returned directly is shown without imageLoaded, which only the callback emits.
        m_image = QPixmap::fromImage(loaded);
    }
    // Going from one fallback to another needs no repaint here, as a changed initial has already
    // asked for it.
    if (hadImage || !m_image.isNull())
        update();
}

void AppIconThumb::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF bounds(0, 0, kSize, kSize);
    QPainterPath clip;
    clip.addRoundedRect(bounds, kRadius, kRadius);
    painter.setClipPath(clip);
    if (m_image.isNull()) {
        paintFallback(painter, bounds);
        return;
    }
    // Fill the square, cropping the longer side (aspect fill).
    const QSizeF scaled = QSizeF(m_image.size()).scaled(bounds.size(), Qt::KeepAspectRatioByExpanding);
    // A 100 × 50 image scales to 52 × 26 and starts at x = -13, so 13 pixels are cut off on each
    // side.
    const QRectF target(bounds.center() - QPointF(scaled.width() / 2, scaled.height() / 2), scaled);
    painter.drawPixmap(target, m_image, QRectF(m_image.rect()));
}

void AppIconThumb::paintFallback(QPainter& painter, const QRectF& bounds)
{
    QColor from = colors::color(ColorRole::Accent, palette());
    QColor to = from;
    from.setAlphaF(0.8);
    to.setAlphaF(0.5);
    QLinearGradient gradient(bounds.topLeft(), bounds.bottomRight());
    gradient.setColorAt(0, from);
    gradient.setColorAt(1, to);
    painter.fillRect(bounds, gradient);
    if (m_initial.isEmpty())
        return;
    QFont font = textstyle::font(TextStyle::Caption);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(bounds, Qt::AlignCenter, m_initial);
}
