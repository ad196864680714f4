#pragma once

#include <QGraphicsDropShadowEffect>

// A drop shadow that draws its widget, and the shadow with it, at an opacity: a widget holds one graphics effect,
// so one that floats in with a fade and casts a shadow needs both from the same effect.
class FadingShadow : public QGraphicsDropShadowEffect {
    Q_OBJECT
    Q_DISABLE_COPY(FadingShadow)
    Q_PROPERTY(qreal opacity READ opacity WRITE setOpacity)
public:
    explicit FadingShadow(QObject* parent = nullptr);

    qreal opacity() const { return m_opacity; }
    // 0: nothing is drawn, 1: the widget and its shadow as they are.
    void setOpacity(qreal opacity);

protected:
    void draw(QPainter* painter) override;

private:
    qreal m_opacity = 1;
};
