#pragma once

#include "ui/widgets/TintedPanel.h"

class QLineEdit;
class QToolButton;

// The sheets' search field: a faintly outlined box with a magnifier, a frameless field and a clear button that
// empties it. The owner words the field (placeholder, accessible name) and shows the clear button when it has
// something to clear.
class SearchBox : public TintedPanel {
    Q_OBJECT
    Q_DISABLE_COPY(SearchBox)
public:
    explicit SearchBox(QWidget* parent = nullptr);

    QLineEdit* field() const { return m_field; }
    QToolButton* clearButton() const { return m_clear; }

private:
    QLineEdit* m_field;
    QToolButton* m_clear;
};
