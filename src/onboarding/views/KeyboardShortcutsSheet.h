#pragma once

#include "nav/ShortcutTable.h"

#include <QDialog>

class QLineEdit;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class QWidget;

// The cheat sheet of the main window's shortcuts (nav/ShortcutTable), with a filter that narrows the list as
// the user types. Describes the shortcuts and installs none. A fresh sheet starts with an empty filter that
// has the keyboard focus.
class KeyboardShortcutsSheet : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY(KeyboardShortcutsSheet)
public:
    explicit KeyboardShortcutsSheet(QWidget* parent = nullptr);

    QString query() const;
    void setQuery(const QString& query);
    void clearFilter();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildList(const QList<shortcuttable::Group>& groups);
    QWidget* buildEmptyState();
    void render();

    QLineEdit* m_filter;
    QToolButton* m_clear;
    QStackedWidget* m_area;
};
