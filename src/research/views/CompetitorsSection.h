#pragma once

#include <QWidget>

class AppNavigationModel;
class AppRecord;
class CompetitorsPane;
class ModelContext;

// The Competitors section of Research: the shared pane under one description line. It aggregates when built
// and again whenever the app's keywords or any of their scans change (added, removed, retermed), coalesced to
// one aggregation per turn. A scan request goes to the navigation model, where Research takes it to Tracked.
class CompetitorsSection : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(CompetitorsSection)
public:
    CompetitorsSection(AppRecord& app, ModelContext& context, AppNavigationModel& nav, QWidget* parent = nullptr);

    CompetitorsPane& pane() const { return *m_pane; }
    // How many times the list was aggregated (for the reload rule's tests).
    int aggregations() const { return m_aggregations; }

private:
    void reload();

    AppRecord& m_app;
    CompetitorsPane* m_pane;
    int m_aggregations = 0;
};
