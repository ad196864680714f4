#pragma once

#include "research/Competitors.h"

#include <QWidget>

class AppRecord;
class CompetitorListModel;
class EmptyStatePanel;
class QLabel;
class QLineEdit;
class QListView;
class QStackedWidget;
class QToolButton;

// The filter bar, the list and the empty state that the competitors sheet and section share; `Variant` holds
// where they differ (the count label's wording, the clear button's help, the empty state's texts and actions).
class CompetitorsPane : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(CompetitorsPane)
public:
    enum class Variant { sheet, section };

    CompetitorsPane(Variant variant, AppRecord& app, QWidget* parent = nullptr);

    // The aggregated list, most frequent first; the filter applies to it at once.
    void setList(QList<competitors::CompetitorEntry> list);
    const QList<competitors::CompetitorEntry>& filtered() const { return m_filtered; }
    CompetitorListModel& model() const { return *m_model; }
    QLineEdit* filterField() const { return m_filter; }
    // The texts of the empty state and of the count label, as shown.
    QString countText() const;
    bool showsList() const;
    EmptyStatePanel* emptyState() const { return m_empty; }
    // Lays the empty state out again for the app's keywords as they are now.
    void refresh();
    // Sets the list to the aggregation of the app's newest scans; an unreadable store leaves it empty and says
    // why in the log.
    void aggregate();

signals:
    // "Scan all keywords now".
    void scanRequested();
    // "Open Research" / "Open Research tab" (the sheet's).
    void researchRequested();
    // The filtered list changed.
    void filteredChanged();

private:
    void applyFilter();
    void rebuildEmptyState();

    Variant m_variant;
    AppRecord& m_app;
    QList<competitors::CompetitorEntry> m_list;
    QList<competitors::CompetitorEntry> m_filtered;
    CompetitorListModel* m_model;
    QLineEdit* m_filter = nullptr;
    QToolButton* m_clear = nullptr;
    QLabel* m_count = nullptr;
    QStackedWidget* m_body = nullptr;
    QListView* m_listView = nullptr;
    EmptyStatePanel* m_empty = nullptr;
    QString m_emptyShape;  // what the empty state was last built for
};
