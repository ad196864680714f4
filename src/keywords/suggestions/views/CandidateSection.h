#pragma once

#include <QString>
#include <QWidget>

class QLayout;
class QPushButton;
class QVBoxLayout;

// A list of candidate keywords to tick, under its head row: the list's title on the left, "Select all" and,
// where the list offers it, "Clear" on the right. The sheet keeps the selection; the section only says which
// button was pressed.
class CandidateSection : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(CandidateSection)
public:
    // The buttons' object names; an empty clearName leaves "Clear" out.
    struct ButtonNames {
        QString selectAll;
        QString clear;
    };

    // The section takes `title` over and places it at the head row's start.
    CandidateSection(QWidget* title, const ButtonNames& names, QWidget* parent = nullptr);

    // Adds a part of the list under the head row (and under what was added before).
    void addWidget(QWidget* widget);
    void addLayout(QLayout* layout);

    QPushButton* selectAllButton() const { return m_selectAll; }
    // Null when the section has no "Clear".
    QPushButton* clearButton() const { return m_clear; }

signals:
    void selectAllClicked();
    void clearClicked();

private:
    QVBoxLayout* m_column;
    QPushButton* m_selectAll;
    QPushButton* m_clear = nullptr;
};
