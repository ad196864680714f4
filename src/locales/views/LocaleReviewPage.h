#pragma once

#include "locales/AddLocaleState.h"

#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

// The add-locale sheet's second step: one card per prepared draft, closed to a summary or open to edit its
// fields against their budgets, with Back and the retry of failed translations above them. Typing writes into
// the sheet's state; the cards are built again only when what they show changes, so typing keeps the focus. A card
// built again keeps the focus a control of it had (on the same control, or its Edit button when that one went with
// the change); when its locale was dropped, the focus goes to the card that took its place, or with no card left,
// to the review's first control.
class LocaleReviewPage : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(LocaleReviewPage)
public:
    LocaleReviewPage(const addlocale::Profile& profile, addlocale::State& state, QWidget* parent = nullptr);

    // `busy`: a run is under way, so nothing can be edited or dropped; `canRetry`: a service is there to retry.
    void render(bool busy, bool canRetry);
    // The drafts were replaced (a run delivered them, or they were discarded): the cards are built again at the
    // next render, even for the same codes.
    void renewCards();

signals:
    void backClicked();
    void retryClicked();
    void dropClicked(const QString& code);
    void edited();

private:
    // Where the focus was among the cards, to put it back once they are built again.
    struct FocusPlace {
        QString code;
        int card = -1;
        QString control;  // object name
        int field = -1;   // of a field editor
    };
    QList<QWidget*> cardWidgets() const;  // in the order they are shown
    FocusPlace focusPlace() const;
    void restoreFocus(const FocusPlace& place);

    const addlocale::Profile& m_profile;
    addlocale::State& m_state;
    QPushButton* m_back = nullptr;
    QPushButton* m_retry = nullptr;
    QLabel* m_ready = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_cards = nullptr;
    QVBoxLayout* m_cardsLayout = nullptr;
    QString m_cardsShape;  // what the cards were last built from; typing alone never rebuilds them
    int m_generation = 0;
};
