#pragma once

#include "keywords/engine/KeywordSuggestionBatchService.h"

#include <QList>
#include <QSet>
#include <QStackedWidget>
#include <QString>

class CandidateSection;
class EmptyStatePanel;
class ErrorLine;
class QLabel;
class QProgressBar;
class QVBoxLayout;

// The manual review of the suggestion batch sheet: ready, the batch's progress, its failure, nothing new, the
// suggestions to tick, or no tracked keywords to start from. The sheet keeps the selection; the pane says which
// term was ticked or which selection button was pressed.
class SuggestionManualPane : public QStackedWidget {
    Q_OBJECT
    Q_DISABLE_COPY(SuggestionManualPane)
public:
    explicit SuggestionManualPane(QWidget* parent = nullptr);

    // Shows the batch's phase (none without a service); seeds counts the tracked terms the batch would start from.
    void render(const KeywordSuggestionBatchService* service, const QSet<QString>& selected, qsizetype seeds,
                const QString& country);
    // The text of the page's progress or status line as shown.
    QString progressText() const;

signals:
    void toggled(const QString& term, bool on);
    void selectAllClicked();
    void clearClicked();

private:
    void rebuildRows(const QList<KeywordSuggestion>& suggestions);

    EmptyStatePanel* m_idleState = nullptr;
    QProgressBar* m_bar = nullptr;
    QLabel* m_progress = nullptr;
    ErrorLine* m_error = nullptr;
    QLabel* m_candidateCount = nullptr;
    QVBoxLayout* m_rows = nullptr;
    QList<KeywordSuggestion> m_shown;
};
