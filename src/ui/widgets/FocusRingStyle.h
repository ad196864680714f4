#pragma once

#include <QProxyStyle>

// The program's style: the platform's own, with one focus ring for every control. The platform's focus frame is a
// faint line that vanishes against a chip's own outline, and a push button whose frame never changes with the
// focus (a flat one, which has none, or a default one, whose frame already shows what focus would) shows none at
// all; a person at the keyboard could not tell where Tab went. So the focus frame is a ring in the accent colour,
// set off from what it surrounds by a line of the window's colour, and those buttons get it too. Like the
// platform's frame, the ring shows only for focus that came from the keyboard.
class FocusRingStyle : public QProxyStyle {
    Q_OBJECT
    Q_DISABLE_COPY(FocusRingStyle)
public:
    FocusRingStyle();

    // For a control that draws itself (a chip, a rail entry): the style's focus frame around `widget`, when it
    // has the focus.
    static void drawFocusFrame(QPainter& painter, const QWidget& widget);

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
};
