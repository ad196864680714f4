#include "ui/widgets/AppIconThumb.h"

#include "platform/http/Http.h"
#include "platform/http/SharedNetwork.h"
#include "platform/system/Desktop.h"
#include "platform/system/Log.h"
#include "ui/theme/ColorRole.h"
#include "ui/theme/TextStyle.h"

#include <QHash>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QUrl>

namespace {

constexpr qreal kRadius = 6;

// Rows are rebuilt whenever the store changes; loaded icons are kept for the run so they do not flicker.
QHash<QString, QPixmap>& loadedIcons()
{
    static QHash<QString, QPixmap> icons;
    return icons;
}

} // namespace

AppIconThumb::AppIconThumb(const std::optional<QString>& urlString, const QString& initial, QWidget* parent)
    : QWidget(parent)
    , m_initial(initial)
{
    setObjectName(QStringLiteral("appIconThumb"));
    setFixedSize(kSize, kSize);
    if (!urlString)
        return;
    const QUrl url(*urlString, QUrl::StrictMode);
    // Only web addresses are fetched: the address came from a store's answer.
    if (!desktop::isWebAddress(url))
        return;
    m_image = loadedIcons().value(url.toString());
    if (m_image.isNull())
        load(url);
}

QCoro::Task<> AppIconThumb::load(QUrl url)
{
    const QPointer<AppIconThumb> self(this);
    const http::Client client(http::sharedNetwork(), http::Limits::images());
    QImage image;
    try {
        const http::Response response = co_await client.send(QNetworkRequest(url), "GET");
        if (response.isSuccess())
            image.loadFromData(response.body);
    } catch (const http::TransportError& e) {
        diag::log(QStringLiteral("AppIconThumb"), QStringLiteral("icon not loaded: %1").arg(e.description));
        co_return;  // the initial stays
    }
    if (!self || image.isNull())
        co_return;
    m_image = QPixmap::fromImage(image);
    loadedIcons().insert(url.toString(), m_image);
    update();
    emit imageLoaded();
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
