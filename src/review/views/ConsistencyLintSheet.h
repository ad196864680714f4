#pragma once

#include "review/ConsistencyAudit.h"

#include <QDialog>
#include <QHash>

class AppNavigationModel;
class AppRecord;
class ChipButton;
class EmptyStatePanel;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QToolButton;
class QVBoxLayout;
class WorkspaceRegistry;

// The consistency audit: every finding of the linter for one app, filtered by a severity chip and a search
// field, each finding of a locale leading into that locale's editor. Shows the app as it was at its last run
// ("Re-run" lints again); it changes no listing data. Built by the workspace frame through its registry; a jump
// into the editor writes the navigation model and then rejects the dialog, as Close and Escape do.
class ConsistencyLintSheet : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY(ConsistencyLintSheet)
public:
    ConsistencyLintSheet(AppRecord& app, AppNavigationModel& nav, QWidget* parent = nullptr);
    ~ConsistencyLintSheet() override;

    const ConsistencyAudit& audit() const { return m_audit; }
    void rerun();
    // A link row's action: opens the locale in Markets and closes the sheet.
    void openInMarkets(const QString& scope);

    // How the frame finds the sheet: adds it to the registry as the frame's lint sheet.
    static void addTo(WorkspaceRegistry& registry);

private:
    void render();
    void renderChips();
    void appendRows();
    QWidget* buildRow(const ConsistencyAudit::Finding& finding);

    AppRecord& m_app;
    AppNavigationModel& m_nav;
    ConsistencyAudit m_audit;
    QHash<int, ChipButton*> m_chips;          // by severity
    QHash<int, QLabel*> m_chipCounts;
    QPushButton* m_resetFilters;
    QLineEdit* m_search = nullptr;
    QToolButton* m_clearSearch = nullptr;
    QScrollArea* m_scroll;
    QVBoxLayout* m_rows = nullptr;            // the list's column while findings are shown
    QList<ConsistencyAudit::Finding> m_visible;
    qsizetype m_built = 0;                    // rows of m_visible made so far
    QLabel* m_count;
};
