#include "ui/widgets/FocusRingStyle.h"

#include "ui/theme/ColorRole.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QWidget>

namespace {

bool hasKeyboardFocus(const QStyleOption& option)
{
    const QStyle::State keyboardFocus = QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
    return (option.state & keyboardFocus) == keyboardFocus;
}

void paintRing(QPainter& painter, const QRect& rect, const QPalette& palette)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    const QRectF outer = QRectF(rect).adjusted(1, 1, -1, -1);
    QPainterPath ring;
    ring.addRoundedRect(outer, 4, 4);
    painter.setPen(QPen(colors::color(ColorRole::Accent, palette), 2));
    painter.drawPath(ring);
    QPainterPath inside;
    inside.addRoundedRect(outer.adjusted(1.5, 1.5, -1.5, -1.5), 3, 3);
    painter.setPen(QPen(palette.color(QPalette::Window), 1));
    painter.drawPath(inside);
    painter.restore();
}

} // namespace

FocusRingStyle::FocusRingStyle() : QProxyStyle(nullptr)
{
}

void FocusRingStyle::drawFocusFrame(QPainter& painter, const QWidget& widget)
{
    if (!widget.hasFocus())
        return;
    QStyleOptionFocusRect option;
    option.initFrom(&widget);
    widget.style()->drawPrimitive(PE_FrameFocusRect, &option, &painter, &widget);
}

void FocusRingStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                   const QWidget* widget) const
{
    if (element != PE_FrameFocusRect) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // Asked for by whatever has the focus, so the state's focus flag is not required; the keyboard's is.
    if (option->state & State_KeyboardFocusChange)
        paintRing(*painter, option->rect, option->palette);
}

void FocusRingStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                                 const QWidget* widget) const
{
    QProxyStyle::drawControl(element, option, painter, widget);
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    const auto unchangedByFocus = QStyleOptionButton::Flat | QStyleOptionButton::DefaultButton;
    if (element == CE_PushButton && button && (button->features & unchangedByFocus) && hasKeyboardFocus(*option))
        paintRing(*painter, option->rect, option->palette);
}
