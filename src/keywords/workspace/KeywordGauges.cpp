#include "keywords/workspace/KeywordGauges.h"

#include "keywords/workspace/KeywordPainters.h"
#include "platform/http/RemoteImages.h"
#include "platform/system/Desktop.h"

#include <QPainter>
#include <QPointer>
#include <QUrl>
#include <QVariantAnimation>

#include <cmath>

using namespace keywordpaint;

MetricRing::MetricRing(std::optional<double> value, bool higherIsBetter, qreal diameter, qreal lineWidth, QWidget* parent)
    : QWidget(parent)
    , m_face{value, higherIsBetter}
    , m_diameter(diameter)
    , m_lineWidth(lineWidth)
    , m_shownFraction(m_face.fraction())
    , m_animation(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("metricRing"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_animation->setDuration(250);
    m_animation->setEasingCurve(QEasingCurve::InOutQuad);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& shown) {
        m_shownFraction = shown.toReal();
        update();
    });
    describe();
}

void MetricRing::setValue(std::optional<double> value)
{
    if (m_face.value == value)
        return;
    m_face.value = value;
    describe();
    m_animation->stop();
    // Only an arc that stays visible moves; one that appears or goes does so at once.
    if (value && m_shownFraction != m_face.fraction() && isVisible()) {
        m_animation->setStartValue(m_shownFraction);
        m_animation->setEndValue(m_face.fraction());
        m_animation->start();
    } else {
        m_shownFraction = m_face.fraction();
    }
    update();
}

void MetricRing::describe()
{
    setToolTip(m_face.toolTip());
    setAccessibleName(m_face.label());
}

QSize MetricRing::sizeHint() const
{
    const int side = int(std::ceil(m_diameter));
    return {side, side};
}

void MetricRing::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const Fonts fonts(font());
    paintMetricRing(painter, QRectF(0, 0, m_diameter, m_diameter), m_face, m_lineWidth, palette(), fonts, m_shownFraction);
}

RankSparkline::RankSparkline(QList<std::optional<qint64>> ranks, QSizeF size, QWidget* parent)
    : QWidget(parent)
    , m_ranks(std::move(ranks))
    , m_size(size)
{
    setObjectName(QStringLiteral("rankSparkline"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    const QString summary = keywords::trendSummary(m_ranks);
    setToolTip(summary);
    setAccessibleName(keywords::sparklineAccessibleLabel());
    setAccessibleDescription(summary);
}

void RankSparkline::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintSparkline(painter, QRectF(QPointF(0, 0), m_size), keywords::sparklineFace(m_ranks, m_size), palette());
}

RankTrendIndicator::RankTrendIndicator(const RankTrend& trend, QWidget* parent)
    : QWidget(parent)
    , m_face(keywords::trendIndicatorFace(trend))
{
    setObjectName(QStringLiteral("rankTrendIndicator"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setToolTip(m_face.toolTip);
    setAccessibleName(m_face.accessibleLabel);
}

QSize RankTrendIndicator::sizeHint() const
{
    const QSizeF size = trendIndicatorSize(m_face, Fonts(font()));
    return {int(std::ceil(size.width())), int(std::ceil(size.height()))};
}

void RankTrendIndicator::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintTrendIndicator(painter, QPointF(0, 0), m_face, palette(), Fonts(font()));
}

TargetChip::TargetChip(KeywordTarget target, QWidget* parent)
    : QWidget(parent)
    , m_face(keywords::targetFace(target))
{
    setObjectName(QStringLiteral("targetChip"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setToolTip(m_face.advice);
    setAccessibleName(m_face.label);
}

QSize TargetChip::sizeHint() const
{
    const QSizeF size = targetChipSize(m_face, Fonts(font()));
    return {int(std::ceil(size.width())), int(std::ceil(size.height()))};
}

void TargetChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintTargetChip(painter, QRectF(rect()), m_face, palette(), Fonts(font()));
}

TopAppIcon::TopAppIcon(const std::optional<QString>& url, const QString& toolTip, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("topAppIcon"));
    setFixedSize(kTopAppIconSide, kTopAppIconSide);
    setToolTip(toolTip);
    setAccessibleName(toolTip);
    // The address came from a store's answer: only web addresses are fetched.
    const QUrl address(url.value_or(QString()), QUrl::StrictMode);
    if (!url || !desktop::isWebAddress(address))
        return;
    const QImage ready = RemoteImages::shared().request(address, this, [this](const QImage& image) {
        if (image.isNull())
            return;  // the placeholder stays
        m_image = roundedIcon(image);
        update();
        emit imageLoaded();
    });
    m_image = roundedIcon(ready);
}

QSize TopAppIcon::sizeHint() const
{
    return {kTopAppIconSide, kTopAppIconSide};
}

void TopAppIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintTopAppIcon(painter, QPointF(0, 0), m_image, palette());
}
