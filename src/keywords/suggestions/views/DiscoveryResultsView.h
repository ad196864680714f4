#pragma once

#include <QStackedWidget>

class CandidateSection;
class DiscoveryCandidateModel;
class EmptyStatePanel;
class SymbolTextLabel;

// The results of an AI keyword discovery: an empty state until the first candidate, then "Top picks" and
// "Alternatives" in one scroll area, each list shown once it has a candidate. The sheet keeps the models and the
// selection; the view says which selection button was pressed.
class DiscoveryResultsView : public QStackedWidget {
    Q_OBJECT
    Q_DISABLE_COPY(DiscoveryResultsView)
public:
    DiscoveryResultsView(DiscoveryCandidateModel* topPicks, DiscoveryCandidateModel* alternatives,
                         QWidget* parent = nullptr);

    void render(bool running, qsizetype accepted, qsizetype rejected, bool anySelected);

signals:
    void selectAllTopPicks();
    void selectAllAlternatives();
    void clearSelection();

private:
    EmptyStatePanel* m_emptyState;
    SymbolTextLabel* m_topTitle = nullptr;
    SymbolTextLabel* m_altTitle = nullptr;
    CandidateSection* m_topSection = nullptr;
    CandidateSection* m_altSection = nullptr;
    QWidget* m_sectionDivider = nullptr;
};
