/*
 * Draws a small capsule with a symbol and a store's name, in one of two variants chosen by a flag.
 * Label, symbol and colour are derived from the flag on demand, so setPlayStore only has to
 * refresh the tooltip, the accessible name, the geometry and the picture. sizeHint and paintEvent
 * share the same font and paddings and must change together.
 */
#include "ui/widgets/StorefrontBadge.h"

#include "ui/theme/ColorRole.h"
#include "ui/theme/Symbols.h"
#include "ui/theme/TextStyle.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kPadH = 5;
constexpr int kPadV = 1;
constexpr int kSpacing = 3;

} // namespace

StorefrontBadge::StorefrontBadge(bool playStore, QWidget* parent)
    : QWidget(parent)
    , m_playStore(!playStore)
{
    setObjectName(QStringLiteral("storefrontBadge"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setPlayStore(playStore);
}

void StorefrontBadge::setPlayStore(bool playStore)
{
    if (playStore == m_playStore)
        return;
    m_playStore = playStore;
    const QString help = playStore ? tr("Google Play") : tr("App Store Connect");
    setToolTip(help);
    setAccessibleName(help);
    // The two labels differ in width, so the layout has to ask for the size hint again.
    updateGeometry();
    update();
}

QString StorefrontBadge::label() const
{
    return m_playStore ? tr("Google Play") : tr("App Store");
}

QString StorefrontBadge::symbol() const
{
    return m_playStore ? QStringLiteral("play.circle") : QStringLiteral("apple.logo");
}

QColor StorefrontBadge::colour() const
{
    return colors::color(m_playStore ? ColorRole::Green : ColorRole::Blue, palette());
}

QFont StorefrontBadge::labelFont() const
{
    QFont font = textstyle::font(TextStyle::Caption2);
    font.setWeight(QFont::DemiBold);
    return font;
}

QSize StorefrontBadge::sizeHint() const
{
    const QFontMetrics metrics(labelFont());
    const int height = metrics.height();
    // The symbol takes a square as high as the text. With a text height of 14 and a label 50 wide,
    // the badge is 5 + 14 + 3 + 50 + 5 = 77 wide and 16 high.
    return {kPadH * 2 + height + kSpacing + metrics.horizontalAdvance(label()), height + kPadV * 2};
}

void StorefrontBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor tone = colour();
    // Inset by half of the 0.5 pen, so the outline falls wholly inside the widget.
    const QRectF capsule = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
    const qreal radius = capsule.height() / 2;
    QColor fill = tone;
    fill.setAlphaF(0.15);
    QColor edge = tone;
    edge.setAlphaF(0.35);
    painter.setPen(QPen(edge, 0.5));
    painter.setBrush(fill);
    painter.drawRoundedRect(capsule, radius, radius);

    const QFont font = labelFont();
    const int height = QFontMetrics(font).height();
    const QRectF glyph(kPadH, kPadV, height, height);
    symbols::paint(painter, glyph.adjusted(1, 1, -1, -1), symbol(), tone);
    painter.setFont(font);
    painter.setPen(tone);
    // With a text height of 14 the glyph ends at 19 and the text starts at 22. The rectangle is
    // wider than the room left, which does no harm to left-aligned text: sizeHint reserved the
    // label's width.
    painter.drawText(QRectF(glyph.right() + kSpacing, kPadV, width(), height), Qt::AlignLeft | Qt::AlignVCenter,
                     label());
}
