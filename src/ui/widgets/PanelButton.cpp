#include "ui/widgets/PanelButton.h"

#include <QEnterEvent>
#include <QFocusEvent>
#include <QHBoxLayout>

PanelButton::PanelButton(const TintedPanel::Look& look, std::optional<TintedPanel::Look> hovered, QWidget* parent)
    : QPushButton(parent)
    , m_face(new TintedPanel(look, this))
    , m_look(look)
    , m_hoveredLook(std::move(hovered))
{
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    // The button takes every click, wherever it lands on the content.
    m_face->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_face);
}

QSize PanelButton::sizeHint() const
{
    return m_face->sizeHint();
}

QSize PanelButton::minimumSizeHint() const
{
    return m_face->minimumSizeHint();
}

void PanelButton::enterEvent(QEnterEvent* event)
{
    QPushButton::enterEvent(event);
    setHovered(true);
}

void PanelButton::leaveEvent(QEvent* event)
{
    QPushButton::leaveEvent(event);
    setHovered(false);
}

void PanelButton::paintEvent(QPaintEvent*)
{
    // The face is the whole look of the button.
}

void PanelButton::focusInEvent(QFocusEvent* event)
{
    QPushButton::focusInEvent(event);
    // As the desktop's own buttons do: a ring for focus that came from the keyboard, none after a click.
    m_focusRing = event->reason() != Qt::MouseFocusReason;
    restyle();
}

void PanelButton::focusOutEvent(QFocusEvent* event)
{
    QPushButton::focusOutEvent(event);
    m_focusRing = false;
    restyle();
}

void PanelButton::setHovered(bool hovered)
{
    if (m_hovered == hovered)
        return;
    m_hovered = hovered;
    restyle();
}

void PanelButton::restyle()
{
    TintedPanel::Look look = m_hovered && m_hoveredLook ? *m_hoveredLook : m_look;
    if (m_focusRing) {
        look.border = ColorRole::Accent;
        look.borderOpacity = 1.0;
        look.borderWidth = 2;
    }
    m_face->setLook(look);
}
