#pragma once

#include "ui/widgets/CharacterBudgetLook.h"

#include <QWidget>

#include <optional>

class QLabel;
class StrictCountBadge;
class Tween;

// The count-over-budget figure beside a field ("27/30"), coloured by how much of the budget is used, with the
// "Strict count" badge past three quarters of the budget or when the text holds characters that take more
// than one UTF-16 unit. Shows nothing without a budget (limit 0 or less). A change of colour band eases in
// (Tween); the badge fades in and out with it.
class CharacterCounter : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(CharacterCounter)
public:
    // `count`: UTF-16 units of the text; `graphemeCount`: its visible characters, when known.
    CharacterCounter(qint64 count, qint64 limit, std::optional<qint64> graphemeCount = std::nullopt,
                     QWidget* parent = nullptr);
    explicit CharacterCounter(QWidget* parent = nullptr) : CharacterCounter(0, 0, std::nullopt, parent) {}

    void setCounts(qint64 count, qint64 limit, std::optional<qint64> graphemeCount = std::nullopt);
    const budget::CounterLook& look() const { return m_look; }
    // The colour the figure is drawn in now, part way through a change of band included.
    QColor textColour() const;
    bool isAnimating() const;
    // The badge as it is on screen (hidden when there is none, shown while it fades out).
    QWidget* badge() const;
    // Beside a field a person types in: as wide as its widest look (a count of as many digits as the budget, the
    // badge) whatever it shows, so that nothing beside or under it moves or wraps anew with a key.
    void setSteady(bool steady);

protected:
    void changeEvent(QEvent* event) override;

private:
    void render();

    void fitSteadyWidth();

    budget::CounterLook m_look;
    bool m_steady = false;
    qint64 m_limit = 0;
    QColor m_fromColour;
    qreal m_badgeFrom = 0;  // the badge's opacity when the change began
    QLabel* m_text;
    StrictCountBadge* m_badge;
    Tween* m_tween;
};
