#pragma once

#include "overview/ActivityTimeline.h"

#include <QDateTime>
#include <QDialog>
#include <QLocale>
#include <QSet>
#include <QTimeZone>

#include <functional>

class ActivityEvent;
class AppRecord;
class ChipButton;
class EmptyStatePanel;
class ModelContext;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;
class WorkspaceRegistry;

// The activity log: every event of the store, newest first, in sections by calendar day, filtered by type,
// by a search of summary, detail and app id, and scoped to one app unless "Include other apps" is on. Follows
// the store while open (an event written meanwhile is listed at once) and writes nothing. Rows are made a batch
// at a time as the list scrolls towards its end, so a store of tens of thousands of events opens and filters
// without laying out every day. Opened by the workspace frame through its registry; "Done" closes it.
class ActivityLogSheet : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY(ActivityLogSheet)
public:
    struct Options {
        QTimeZone zone = QTimeZone::systemTimeZone();  // where a day starts
        QLocale locale;                                // dates and times
        std::function<QDateTime()> now;                // "Today" and "Yesterday"; the clock when empty
    };

    // `app`: the app whose log this is; null for the log of every app.
    ActivityLogSheet(const AppRecord* app, ModelContext& context, Options options, QWidget* parent = nullptr);
    ~ActivityLogSheet() override;

    const ActivityTimeline& timeline() const { return m_timeline; }
    const ActivityTimeline::Filters& filters() const { return m_filters; }
    // The events the filters let through, newest first; their rows are made as the list scrolls.
    const QList<ActivityEvent*>& shownEvents() const { return m_shown; }
    ActivityTimeline::Content content() const;
    // Empties the search, drops the type filter and the scope toggle, in one step.
    void resetFilters();

    // How the frame finds the sheet: adds it to the registry as the frame's activity log.
    static void addTo(WorkspaceRegistry& registry);

private:
    void render();
    void appendRows();
    QWidget* buildRow(ActivityEvent* event, QWidget* parent);
    QWidget* buildDetail(ActivityEvent* event, QWidget* parent);
    void startSection(const QDate& day, const QDateTime& at);
    QDateTime now() const;

    ActivityTimeline m_timeline;
    ActivityTimeline::Filters m_filters;
    Options m_options;
    QList<ActivityEvent*> m_shown;
    QSet<const ActivityEvent*> m_expanded;  // rows whose whole detail shows, while they stay in view

    QLineEdit* m_search = nullptr;
    QToolButton* m_clearSearch = nullptr;
    QComboBox* m_typePicker;
    QToolButton* m_scopeToggle = nullptr;
    ChipButton* m_filterChip;
    QLabel* m_filterChipText = nullptr;
    QToolButton* m_reset;
    QLabel* m_counts;
    QStackedWidget* m_content;
    QScrollArea* m_scroll;
    EmptyStatePanel* m_noMatches;
    EmptyStatePanel* m_noActivity;

    // The timeline as far as it is built: the column of sections, the open section's card and its day.
    QVBoxLayout* m_sections = nullptr;
    QVBoxLayout* m_card = nullptr;
    QDate m_cardDay;
    qsizetype m_built = 0;
};
