#pragma once

#include "keywords/engine/KeywordSuggestionBatchService.h"

#include <QList>
#include <QWidget>

class EmptyStatePanel;
class ErrorLine;
class QLabel;
class QProgressBar;
class QStackedWidget;
class QVBoxLayout;

// The auto-research of the suggestion batch sheet: the run's progress or outcome over the accepted keywords,
// which stream in as the service finds them.
class SuggestionAutoFindPane : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(SuggestionAutoFindPane)
public:
    explicit SuggestionAutoFindPane(QWidget* parent = nullptr);

    // Shows the service's auto-find phase (none without a service) against the count the run aims for.
    void render(const KeywordSuggestionBatchService* service, int targetCount);
    // The text of the pane's progress or status line as shown.
    QString progressText() const;

private:
    void syncAcceptedRows(const QList<AutoAcceptedCandidate>& accepted);

    ErrorLine* m_line = nullptr;
    QWidget* m_gathering = nullptr;
    QWidget* m_scanning = nullptr;
    QProgressBar* m_bar = nullptr;
    QLabel* m_scanningText = nullptr;
    QStackedWidget* m_acceptedStack = nullptr;
    EmptyStatePanel* m_acceptedEmpty = nullptr;
    QVBoxLayout* m_acceptedRows = nullptr;
    qsizetype m_acceptedShown = 0;
};
