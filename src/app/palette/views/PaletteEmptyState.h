#pragma once

#include <QWidget>

class EmptyStatePanel;
class QLabel;

// What the palette shows instead of an empty list: "Start typing to search" or "No matches", and the four
// kinds of things it finds, each with an example.
class PaletteEmptyState : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(PaletteEmptyState)
public:
    explicit PaletteEmptyState(QWidget* parent = nullptr);

    // `appExample` and `keywordExample` come quoted.
    void render(const QString& title, const QString& appExample, const QString& keywordExample);

    QString title() const;
    // The five lines as one plain text, a line each.
    QString helpText() const;

private:
    EmptyStatePanel* m_panel;
    QWidget* m_help;
    QLabel* m_appExample;
    QLabel* m_keywordExample;
};
