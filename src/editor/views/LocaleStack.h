#pragma once

#include "editor/views/LocaleCardFactory.h"

#include <QPointer>
#include <QWidget>

class Localization;
class QScrollArea;
class QVBoxLayout;

// The column of locale cards of the full list, one per row of the controller's visible model and in its order.
// A row the model inserts or removes makes or deletes its own card; a move reorders the cards it has; nothing
// else is rebuilt, so typing in one locale never touches another card.
//
// Built lazily: an open card shows its body (its field editors, the costly part) once it comes within a screen
// of the viewport, so a long list that opens many cards at once builds only what can be seen. Closing is at
// once. Without a viewport every open card is shown open.
class LocaleStack : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(LocaleStack)
public:
    LocaleStack(ListingEditorController& controller, LocaleCardFactory cards, QWidget* parent = nullptr);

    // The scroll area the stack sits in, whose visible part decides which open cards show their bodies.
    void setViewport(QScrollArea* area);

    // The card of a locale code (the first shown with it), or null.
    QWidget* cardFor(const QString& code) const;
    int cardCount() const;
    // How many cards show their bodies now.
    int openCardCount() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Row {
        const Localization* localization;
        LocaleCard card;
        bool open = false;
    };

    void insertRows(int first, int last);
    void removeRows(int first, int last);
    void reorder();
    Row makeRow(Localization* localization);
    // Opens the open cards near the viewport and closes the closed ones.
    void applyExpansion();

    ListingEditorController& m_controller;
    LocaleCardFactory m_cards;
    QVBoxLayout* m_column;
    QPointer<QScrollArea> m_area;
    QList<Row> m_rows;  // in model order
};
