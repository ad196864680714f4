#pragma once

#include "editor/views/LocaleCardFactory.h"

#include <QHash>
#include <QWidget>

class Localization;
class QVBoxLayout;

// The column of locale cards of the full list, one per row of the controller's visible model and in its order.
// A row the model inserts or removes makes or deletes its own card; a move reorders the cards it has; nothing
// else is rebuilt, so typing in one locale never touches another card.
class LocaleStack : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(LocaleStack)
public:
    LocaleStack(ListingEditorController& controller, LocaleCardFactory cards, QWidget* parent = nullptr);

    // The card of a locale code (the first shown with it), or null.
    QWidget* cardFor(const QString& code) const;
    int cardCount() const;

private:
    void insertRows(int first, int last);
    void removeRows(int first, int last);
    void reorder();

    ListingEditorController& m_controller;
    LocaleCardFactory m_cards;
    QVBoxLayout* m_column;
    struct Row {
        const Localization* localization;
        QWidget* card;
    };
    QList<Row> m_rows;  // in model order
};
