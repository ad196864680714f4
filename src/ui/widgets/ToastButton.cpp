#include "ui/widgets/ToastButton.h"

#include "ui/theme/Symbols.h"
#include "ui/theme/TextStyle.h"

#include <QColor>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionToolButton>

namespace {

// The room a text button's capsule leaves on each side of its label.
constexpr int kCapsulePadding = 4;
// White's share in the capsule at rest; black's laid over it under the pointer and while pressed. Darker, not
// lighter: the label is white, and it reads better the darker what is under it.
constexpr qreal kCapsuleWhite = 0.22;
constexpr qreal kHoverShade = 0.16;
constexpr qreal kPressShade = 0.28;

} // namespace

ToastButton::ToastButton(const QString& text, const QString& symbol, QWidget* parent)
    : QToolButton(parent)
{
    setText(text);
    setAutoRaise(true);
    setFocusPolicy(Qt::StrongFocus);
    QFont font = textstyle::font(TextStyle::Caption);
    font.setWeight(QFont::DemiBold);
    setFont(font);
    // White on the coloured capsule in either theme.
    QPalette light = palette();
    light.setColor(QPalette::ButtonText, Qt::white);
    setPalette(light);
    if (!symbol.isEmpty()) {
        setIcon(symbols::icon(symbol, QColor(Qt::white)));
        setToolButtonStyle(text.isEmpty() ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    } else {
        setToolButtonStyle(Qt::ToolButtonTextOnly);
    }
    const int side = QFontMetrics(font).height();
    setIconSize(QSize(side, side));
}

QSize ToastButton::sizeHint() const
{
    const QSize hint = QToolButton::sizeHint();
    return text().isEmpty() ? hint : hint + QSize(2 * kCapsulePadding, 0);
}

void ToastButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath capsule;
    capsule.addRoundedRect(box, box.height() / 2, box.height() / 2);
    if (!text().isEmpty())
        painter.fillPath(capsule, QColor(255, 255, 255, qRound(kCapsuleWhite * 255)));
    const qreal shade = !isEnabled() ? 0 : isDown() ? kPressShade : underMouse() ? kHoverShade : 0;
    if (shade > 0)
        painter.fillPath(capsule, QColor(0, 0, 0, qRound(shade * 255)));
    // The label (and the focus ring) as the style draws them, without the style's own hover or press.
    QStyleOptionToolButton option;
    initStyleOption(&option);
    option.state &= ~(QStyle::State_MouseOver | QStyle::State_Sunken | QStyle::State_On | QStyle::State_Raised);
    option.state |= QStyle::State_AutoRaise;
    style()->drawComplexControl(QStyle::CC_ToolButton, &option, &painter, this);
}
