/*
 * Paints a store's symbol and name inside a tinted capsule, with the words, symbol and colour all
 * chosen from the store given at construction. sizeHint() and paintEvent() work from the same
 * paddings, spacing and labelFont(), and the size policy is fixed to that hint, so a change to the
 * layout in one must be matched in the other or the name is cut off.
 */
#include "app/StorefrontBadge.h"

#include "platform/ColorRole.h"
#include "platform/Symbols.h"
#include "platform/TextStyle.h"

#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kPadH = 5;
constexpr int kPadV = 1;
constexpr int kSpacing = 3;

} // namespace

StorefrontBadge::StorefrontBadge(Storefront store, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
{
    setObjectName(QStringLiteral("storefrontBadge"));
    const QString help = store == Storefront::appStore ? tr("App Store Connect") : tr("Google Play");
    setToolTip(help);
    setAccessibleName(help);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QString StorefrontBadge::label() const
{
    return m_store == Storefront::appStore ? tr("App Store") : tr("Google Play");
}

QString StorefrontBadge::symbol() const
{
    return m_store == Storefront::appStore ? QStringLiteral("apple.logo") : QStringLiteral("play.circle");
}

QColor StorefrontBadge::colour() const
{
    // Resolved from the palette at each paint, so a changed palette needs no stored colour
    // updated.
    return colors::color(m_store == Storefront::appStore ? ColorRole::Blue : ColorRole::Green, palette());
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
    // The symbol takes a square as high as the text: with a text height of 14 and a name 50 wide,
    // the badge is 10 + 14 + 3 + 50 = 77 wide and 16 high.
    return {kPadH * 2 + height + kSpacing + metrics.horizontalAdvance(label()), height + kPadV * 2};
}

void StorefrontBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor tone = colour();
    // Inset by half the 0.5 pen width, so the outline stays inside the widget.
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
    // With a text height of 14 the name starts at 5 + 14 + 3 = 22. The box runs past the right
    // edge, which does not move left-aligned text.
    painter.drawText(QRectF(glyph.right() + kSpacing, kPadV, width(), height), Qt::AlignLeft | Qt::AlignVCenter,
                     label());
}
