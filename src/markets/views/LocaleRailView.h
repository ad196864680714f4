#pragma once

#include "markets/LocaleRailSnapshot.h"
#include "markets/RailSort.h"

#include <QList>
#include <QWidget>

#include <optional>

class AllLocalesEntry;
class LocaleRailListModel;
class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class RowWidgetList;

// The markets rail: a header with the locale count and the order, a filter from five locales on, the "All
// locales" entry, one row per locale and the "Add locale" button. It shows what the workspace gives it (the
// sorted snapshots, the choice, the order) and reports what the user picks; it narrows the rows by its own
// filter on the snapshots it holds, never by building them again.
class LocaleRailView : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(LocaleRailView)
public:
    LocaleRailView(bool canAddLocale, QWidget* parent = nullptr);

    void setSnapshots(const QList<LocaleRailSnapshot>& snapshots);
    // All of the app's locales, whatever the filter keeps.
    void setLocaleCount(int count);
    void setSelected(const std::optional<QString>& locale);
    void setSort(RailSort sort);
    void setShowsAIHint(bool shows);

    void clearFilter();
    LocaleRailListModel& model() const { return *m_model; }
    RowWidgetList* list() const { return m_list; }

signals:
    void localeChosen(const QString& locale);
    void allLocalesChosen();
    void sortChosen(RailSort sort);
    void addLocaleRequested();

private:
    QWidget* buildHeader();
    QWidget* buildFilterBar();
    QWidget* buildNoMatch();
    void applyFilter();

    LocaleRailListModel* m_model;
    QList<LocaleRailSnapshot> m_snapshots;
    QLabel* m_count = nullptr;
    QButtonGroup* m_sortGroup = nullptr;
    QLabel* m_orderCaption = nullptr;
    QWidget* m_filterBar = nullptr;
    QLineEdit* m_filterField = nullptr;
    QToolButton* m_clearButton = nullptr;
    AllLocalesEntry* m_allLocales = nullptr;
    QWidget* m_noMatch = nullptr;
    QLabel* m_noMatchLabel = nullptr;
    RowWidgetList* m_list = nullptr;
};
