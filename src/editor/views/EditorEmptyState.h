#pragma once

#include <QWidget>

class ListingEditorController;
class QLabel;
class SymbolLabel;

// What the full list shows in place of cards when the filters leave none: "All locales look good" under the
// issues switch alone, otherwise that nothing matches (quoting the search), always with "Clear filters".
class EditorEmptyState : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(EditorEmptyState)
public:
    explicit EditorEmptyState(ListingEditorController& controller, QWidget* parent = nullptr);

    // Shows the state that fits the controller's filters now.
    void refresh();
    QString title() const;
    QString subtitle() const;

private:
    ListingEditorController& m_controller;
    SymbolLabel* m_symbol;
    QLabel* m_title;
    QLabel* m_subtitle;
};
