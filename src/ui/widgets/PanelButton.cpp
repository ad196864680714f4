#include "ui/widgets/PanelButton.h"

#include <QEnterEvent>
#include <QHBoxLayout>

PanelButton::PanelButton(const TintedPanel::Look& look, std::optional<TintedPanel::Look> hovered, QWidget* parent)
    : QPushButton(parent)
    , m_face(new TintedPanel(look, this))
    , m_look(look)
    , m_hoveredLook(std::move(hovered))
{
    setAutoDefault(false);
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

void PanelButton::setHovered(bool hovered)
{
    if (m_hovered == hovered)
        return;
    m_hovered = hovered;
    m_face->setLook(hovered && m_hoveredLook ? *m_hoveredLook : m_look);
}
