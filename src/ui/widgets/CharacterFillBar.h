#pragma once

#include "ui/widgets/CharacterBudgetLook.h"

#include <QWidget>

class Tween;

// The thin capsule under a field that fills as its budget is used: a faint full-width track and over it a fill
// as wide as the used share, green, then yellow, orange and red as the text nears and passes the budget.
// Shows nothing, not even the track, without a budget. Every change of length eases in (Tween).
class CharacterFillBar : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(CharacterFillBar)
public:
    // `height`: the bar's height in pixels (the field inputs use 3).
    CharacterFillBar(qint64 count, qint64 limit, int height = 3, QWidget* parent = nullptr);
    explicit CharacterFillBar(QWidget* parent = nullptr) : CharacterFillBar(0, 0, 3, parent) {}

    void setCounts(qint64 count, qint64 limit);
    const budget::FillBarLook& look() const { return m_look; }
    qint64 count() const { return m_count; }
    // The fill as drawn now, part way through a change included.
    qreal shownFraction() const;
    QColor shownColour() const;
    bool isAnimating() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor targetColour() const;

    budget::FillBarLook m_look;
    qint64 m_count = 0;
    int m_height;
    qreal m_fromFraction = 0;
    QColor m_fromColour;
    Tween* m_tween;
};
