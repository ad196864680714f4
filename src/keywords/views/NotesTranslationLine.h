#pragma once

#include <QStringList>
#include <QWidget>

#include <optional>

class BusySpinner;
class QLabel;
class SymbolLabel;

// The line under the keywords header that tells how the notes translation goes: a spinner and the speech
// bubble while it runs, a green check once it has ended, the status text as the run wrote it, and the
// countries that failed. Shown only once a run has written a status.
class NotesTranslationLine : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(NotesTranslationLine)
public:
    explicit NotesTranslationLine(QWidget* parent = nullptr);

    void setState(bool translating, const std::optional<QString>& status, const QStringList& failures);

private:
    BusySpinner* m_spinner = nullptr;
    SymbolLabel* m_symbol = nullptr;
    QLabel* m_status = nullptr;
    QLabel* m_failures = nullptr;
};
