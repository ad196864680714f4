#include "ui/widgets/FocusRingStyle.h"

#include "ui/theme/ColorRole.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QStyleOptionFrame>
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

// How far in from a widget's edge the ring reaches.
constexpr int kRingBand = 4;
// What a field without its frame adds to its own margin before its text, to come clear of the ring.
constexpr int kTextInset = 2;

// The ring laid over a list or scroll area: its own edge, and a mask that leaves everything within to the widget
// below. It keeps above the widget's other children (scroll bars come and go) and to its size, and the pointer
// goes through it.
class RingOverlay : public QWidget {
public:
    explicit RingOverlay(QWidget* around) : QWidget(around)
    {
        setObjectName(QStringLiteral("focusRing"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        around->installEventFilter(this);
        fit();
        show();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == parent()) {
            if (event->type() == QEvent::Resize)
                fit();
            else if (event->type() == QEvent::ChildAdded)
                raise();
        }
        return false;
    }
    void paintEvent(QPaintEvent* /*event*/) override
    {
        if (!window()->testAttribute(Qt::WA_KeyboardFocusChange))
            return;
        QPainter painter(this);
        paintRing(painter, rect(), palette());
    }

private:
    void fit()
    {
        const QRect whole = parentWidget()->rect();
        setGeometry(whole);
        setMask(QRegion(whole).subtracted(whole.adjusted(kRingBand, kRingBand, -kRingBand, -kRingBand)));
        raise();
    }
};

bool takesRingOverlay(const QWidget* widget)
{
    return qobject_cast<const QAbstractScrollArea*>(widget) && (widget->focusPolicy() & Qt::TabFocus);
}

// A field drawn without its frame (in a search well, a filter bar, a cell) has nothing of the platform's to show the
// focus, only its caret. One inside a picker or a spin box is that control's part, and the control shows the focus.
bool isBareField(const QStyleOption& option, const QWidget* widget)
{
    const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(&option);
    if (!frame || frame->lineWidth > 0)
        return false;
    const QWidget* holder = widget ? widget->parentWidget() : nullptr;
    return !qobject_cast<const QComboBox*>(holder) && !qobject_cast<const QAbstractSpinBox*>(holder);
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
    if (element == PE_PanelLineEdit) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        if (hasKeyboardFocus(*option) && isBareField(*option, widget))
            paintRing(*painter, option->rect, option->palette);
        return;
    }
    if (element != PE_FrameFocusRect) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // Asked for by whatever has the focus, so the state's focus flag is not required; the keyboard's is.
    if (option->state & State_KeyboardFocusChange)
        paintRing(*painter, option->rect, option->palette);
}

QRect FocusRingStyle::subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const
{
    const QRect rect = QProxyStyle::subElementRect(element, option, widget);
    // The text of a field without its frame keeps clear of where its ring would be, focused or not, so that it
    // never moves.
    if (element == SE_LineEditContents && isBareField(*option, widget))
        return rect.adjusted(kTextInset, 0, -kTextInset, 0);
    return rect;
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

void FocusRingStyle::polish(QWidget* widget)
{
    QProxyStyle::polish(widget);
    // Qt's tables walk their cells with Tab, so Tab never reaches what follows a table; a person at the keyboard
    // stays trapped in it. Every list and table is one stop, whose rows the arrow keys move through.
    if (auto* view = qobject_cast<QAbstractItemView*>(widget))
        view->setTabKeyNavigation(false);
}

void FocusRingStyle::polish(QApplication* application)
{
    QProxyStyle::polish(application);
    connect(application, &QApplication::focusChanged, this, &FocusRingStyle::followFocusChange, Qt::UniqueConnection);
    followFocus(QApplication::focusWidget());
}

void FocusRingStyle::unpolish(QApplication* application)
{
    disconnect(application, &QApplication::focusChanged, this, &FocusRingStyle::followFocusChange);
    followFocus(nullptr);
    QProxyStyle::unpolish(application);
}

void FocusRingStyle::followFocusChange(QWidget* /*old*/, QWidget* now)
{
    followFocus(now);
}

void FocusRingStyle::followFocus(QWidget* focused)
{
    QWidget* around = focused && takesRingOverlay(focused) ? focused : nullptr;
    if (m_ring && m_ring->parentWidget() == around)
        return;
    if (m_ring) {
        // Later, as the focus may be leaving a widget that is on its way out.
        m_ring->hide();
        m_ring->deleteLater();
    }
    m_ring = around ? new RingOverlay(around) : nullptr;
}
