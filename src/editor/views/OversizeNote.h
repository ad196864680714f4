#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// Under a field whose text is longer than any input edits (see OversizedTextRule): how long the text is, that
// only its first part is shown, and the button that trims it to that part. Trimming is the caller's: the note
// only asks (trimRequested).
class OversizeNote : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(OversizeNote)
public:
    explicit OversizeNote(QWidget* parent = nullptr);

    // Shown for a text of `length` units when `oversized`, hidden otherwise.
    void follow(bool oversized, qsizetype length);

    QLabel* textLabel() const { return m_text; }
    QPushButton* trimButton() const { return m_trim; }

signals:
    void trimRequested();

private:
    QLabel* m_text;
    QPushButton* m_trim;
};
