#pragma once

#include "editor/views/LocaleCardFactory.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class Localization;
class QScrollArea;
class QSpacerItem;
class QVBoxLayout;

// The column of locale cards of the full list, one per row of the controller's visible model and in its order.
// A row the model inserts or removes makes or deletes its own card; a move reorders the cards it has; nothing
// else is rebuilt, so typing in one locale never touches another card.
//
// Built lazily: an open card shows its body (its field editors, the costly part) once it comes within a screen
// of the viewport, above or below, so a long list that opens many cards at once builds only what can be seen.
// Closing is at once. Without a viewport every open card is shown open.
//
// The reading position never moves by itself: an open card not built yet reserves the height open cards have
// (the mean of those measured so far), so the scroll range is right from the first showing, and when cards
// above what is in view change height, the view scrolls by as much, keeping the card at its top in place.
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
    bool event(QEvent* event) override;

private:
    struct Row {
        const Localization* localization;
        LocaleCard card;
        bool open = false;
        QSpacerItem* reserve = nullptr;   // below the card, in the column; owned by the column
        std::optional<int> openHeight;    // the card's height when last shown open
    };

    void insertRows(int first, int last);
    void removeRows(int first, int last);
    void reorder();
    Row makeRow(Localization* localization);
    // Opens the open cards near the viewport and closes the closed ones, keeping what is in view in place.
    void applyExpansion();
    // One pass of it over the heights the cards will have; whether any card changed.
    bool expandOnce();
    // The rows' widgets and reserves in model order, after the rows changed.
    void relayColumn();
    // The card at the top of the view (the first whose bottom is below the view's top) and how far its top is
    // from there; restoring scrolls so that it is there again, or to the end when the view was at the end.
    void captureAnchor();
    void restoreAnchor();

    ListingEditorController& m_controller;
    LocaleCardFactory m_cards;
    QVBoxLayout* m_column;
    QPointer<QScrollArea> m_area;
    QList<Row> m_rows;  // in model order
    bool m_applying = false;
    struct Anchor {
        QPointer<QWidget> card;
        int offset = 0;
        bool atEnd = false;
    } m_anchor;
};
