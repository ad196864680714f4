#pragma once

#include "ui/widgets/TintedPanel.h"

#include <QPushButton>

#include <optional>

// A button drawn as a tinted panel that holds whatever row or column the caller lays out in it: the cards and
// rows of the help screens and the review's jump rows. The whole panel takes the click; the panel can take
// another look while the pointer is over it, and is ringed in the accent colour while it has the keyboard focus.
class PanelButton : public QPushButton {
    Q_OBJECT
    Q_DISABLE_COPY(PanelButton)
public:
    PanelButton(const TintedPanel::Look& look, std::optional<TintedPanel::Look> hovered, QWidget* parent = nullptr);

    // Where the caller puts the content; the panel's own widget is its parent.
    TintedPanel* face() const { return m_face; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void enterEvent(QEnterEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void setHovered(bool hovered);
    void restyle();

    TintedPanel* m_face;
    TintedPanel::Look m_look;
    std::optional<TintedPanel::Look> m_hoveredLook;
    bool m_hovered = false;
    bool m_focusRing = false;
};
