#pragma once

#include <QPointer>
#include <QProxyStyle>

class QApplication;
class QWidget;

// The program's style: the platform's own, with one focus ring for every control. The platform's focus frame is a
// faint line that vanishes against a chip's own outline, and a push button whose frame never changes with the
// focus (a flat one, which has none, or a default one, whose frame already shows what focus would) shows none at
// all; a person at the keyboard could not tell where Tab went. So the focus frame is a ring in the accent colour,
// set off from what it surrounds by a line of the window's colour, and those buttons get it too, as does a field
// drawn without its frame, which would show nothing but its caret. Like the platform's frame, the ring shows only
// for focus that came from the keyboard.
//
// Lists, tables and scroll areas draw nothing of the platform's for their focus (a list whose rows paint themselves
// shows none at all), so while one has the focus the style lays the same ring over its edge. And Tab leaves every
// list and table in one press, as a desktop's lists do; the arrow keys move inside.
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
    QRect subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const override;
    using QProxyStyle::polish;
    void polish(QWidget* widget) override;
    void polish(QApplication* application) override;
    using QProxyStyle::unpolish;
    void unpolish(QApplication* application) override;

private:
    void followFocusChange(QWidget* old, QWidget* now);
    void followFocus(QWidget* focused);

    QPointer<QWidget> m_ring;  // over the list or scroll area that has the focus
};
