/*
 * Standalone widgets that show one keyword value each and leave the drawing to the keywordpaint
 * functions. The constructors prepare the content and set the accessible texts; paintEvent then
 * only passes the content on. Where fonts matter they are derived from the widget's current font
 * at each paint or size request, so there is no cache to refresh. Two widgets change after
 * construction: MetricRing animates to a new value, and TopAppIcon receives its image later.
 */
#include "keywords/views/KeywordGauges.h"

#include "platform/http/RemoteImages.h"
#include "platform/system/Desktop.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QPainter>
#include <QPointer>
#include <QToolTip>
#include <QUrl>
#include <QVariantAnimation>

#include <cmath>

// A larger drawn side would need more pixels than the downloaded images keep, so the build stops
// instead.
static_assert(keywordpaint::kTopAppIconSide <= RemoteImages::kLargestDrawnSide, "downloaded icons are kept no larger");

using namespace keywordpaint;

// The shown fraction starts at the face's own, so the first paint has the finished arc. It is
// computed from m_face, which therefore has to stay declared before it.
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
    // Each step moves just the arc; the face already holds the new value.
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& shown) {
        m_shownFraction = shown.toReal();
        update();
    });
    describe();
}

// Setting the value it already has returns early and leaves a running animation alone, as that is
// heading for the same fraction.
void MetricRing::setValue(std::optional<double> value)
{
    if (m_face.value == value)
        return;
    m_face.value = value;
    describe();
    m_animation->stop();
    // Only an arc that stays visible moves; one that appears or goes does so at once.
    if (value && m_shownFraction != m_face.fraction() && isVisible()) {
        // Starts from where the arc is now, not from the old value's fraction. An arc stopped at
        // 0.5 on its way to 0.8, with 0.3 as the new target, runs from 0.5 to 0.3 without a jump.
        m_animation->setStartValue(m_shownFraction);
        m_animation->setEndValue(m_face.fraction());
        m_animation->start();
    } else {
        // A cleared value or a hidden widget takes its fraction directly.
        m_shownFraction = m_face.fraction();
    }
    // The face has changed even when the arc hasn't moved, so a repaint is due in both branches.
    update();
}

// Must run after each change of m_face, or the tooltip and the accessible name would still tell
// the old value.
void MetricRing::describe()
{
    setToolTip(m_face.toolTip());
    setAccessibleName(m_face.label());
}

// Rounded up so that a fractional diameter isn't cut off: 28.5 asks for 29.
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
    // Read from the member, because the parameter has been moved from by now.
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

// Measured with the fonts paintEvent uses and rounded up, so the drawing fits.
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

// The tooltip here is the face's advice, whereas the table's pill takes its text from tierToolTip.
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

// Fills the widget's actual rect, so the chip follows whatever size it is given.
void TargetChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintTargetChip(painter, QRectF(rect()), m_face, palette(), Fonts(font()));
}

// The parts are painted, not child widgets, so assistive tools see one widget. Its accessible name
// therefore joins the tooltips of all parts with "; ".
KeywordLocaleChips::KeywordLocaleChips(const QStringList& all, const QStringList& included, QWidget* parent)
    : QWidget(parent)
    , m_face(keywords::localeChipsFace(all, included))
{
    setObjectName(QStringLiteral("keywordLocaleChips"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    QStringList said;
    for (const keywords::LocaleChipFace& chip : m_face.chips)
        said.append(chip.toolTip);
    if (!m_face.moreToolTip.isEmpty())
        said.append(m_face.moreToolTip);
    if (m_face.isEmpty())
        said.append(m_face.emptyToolTip);
    setAccessibleName(said.join(QStringLiteral("; ")));
}

// Starts at x = 0 and centres on half the caption's height, which matches the height sizeHint asks
// for. Painting, size and tooltips all go through it. Within this class the name hides
// QWidget::layout().
LocaleChipsLayout KeywordLocaleChips::layout() const
{
    const Fonts fonts(font());
    return layoutLocaleChips(m_face, 0, QFontMetricsF(fonts.caption).height() / 2, fonts);
}

QString KeywordLocaleChips::toolTipAt(const QPoint& at) const
{
    const LocaleChipsLayout parts = layout();
    for (qsizetype i = 0; i < parts.chips.size(); ++i) {
        if (parts.chips[i].contains(at))
            return m_face.chips[i].toolTip;
    }
    if (parts.more.contains(at))
        return m_face.moreToolTip;
    return parts.empty.contains(at) ? m_face.emptyToolTip : QString();
}

QSize KeywordLocaleChips::sizeHint() const
{
    const Fonts fonts(font());
    return {int(std::ceil(layout().right)), int(std::ceil(QFontMetricsF(fonts.caption).height()))};
}

// Tooltips depend on the position, so the event is handled here instead of through setToolTip.
// Between parts it hides a tip still showing from a neighbour. Either way the event counts as
// handled and the base class doesn't see it.
bool KeywordLocaleChips::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = toolTipAt(help->pos());
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), tip, this);
        return true;
    }
    return QWidget::event(event);
}

void KeywordLocaleChips::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintLocaleChips(painter, layout(), m_face, palette(), Fonts(font()));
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
    // Nothing is requested then; m_image stays null and the placeholder is drawn.
    if (!url || !desktop::isWebAddress(address))
        return;
    // The result is used as the image at hand, and the lambda takes one that comes later. Only the
    // lambda emits imageLoaded, so a caller should also ask hasImage() after construction instead
    // of just waiting for the signal.
    const QImage ready = RemoteImages::shared().request(address, this, [this](const QImage& image) {
        if (image.isNull())
            return;  // the placeholder stays
        // Rounded once on arrival, so that painting needn't repeat it.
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
