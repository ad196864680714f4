#pragma once

#include "app/palette/PaletteItem.h"

#include <QDialog>
#include <QList>

#include <chrono>

class AppNavigationModel;
class AppRecord;
class PaletteEmptyState;
class PaletteFooter;
class PaletteResultsModel;
class QLineEdit;
class QListView;
class QPropertyAnimation;
class QStackedWidget;
class QTimer;

// The command palette: a sheet with a search field, the ranked rows (CommandPalette) and a footer, driven
// from the keyboard. Up and Down move the highlight round the list, Return picks the highlighted row, a click
// picks any row; picking runs the row's action on the window's navigation model and closes the sheet, Escape
// closes it. Typing rebuilds the rows once the keys pause; a change of the selected app rebuilds them at
// once; nothing else does, so changes to the store show at the next rebuild. Each opening starts empty.
class CommandPaletteView : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY(CommandPaletteView)
public:
    static constexpr std::chrono::milliseconds kRebuildDelay{120};

    // `apps` in the root view's order; the navigation model must outlive the sheet.
    CommandPaletteView(const QList<AppRecord*>& apps, AppNavigationModel& nav, QWidget* parent = nullptr);
    ~CommandPaletteView() override;

    // The apps to search from the next rebuild on.
    void setApps(const QList<AppRecord*>& apps);
    void setRebuildDelay(std::chrono::milliseconds delay);

    QString query() const;
    const PaletteResults& results() const;
    int highlightedIndex() const;

    // One step up (-1) or down (+1), round the ends; nothing on an empty list.
    void moveHighlight(int step);
    // Runs the highlighted row and closes; nothing when no row is highlighted.
    void pickHighlighted();
    // Runs the row at `index` and closes.
    void pick(int index);

signals:
    // The rows were built again.
    void resultsRebuilt();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void queryChanged();
    void selectionChanged();
    void rebuild(const QString& query);
    void takeExamples();
    void renderEmptyState();
    void setHighlight(int index);
    void scrollToHighlight();
    bool handleKey(int key);

    QList<AppRecord*> m_apps;
    AppNavigationModel& m_nav;
    PaletteResultsModel* m_model;
    QLineEdit* m_search;
    QStackedWidget* m_content;
    QListView* m_list;
    PaletteEmptyState* m_empty;
    PaletteFooter* m_footer;
    QTimer* m_rebuildTimer;
    QPropertyAnimation* m_scroll;
    QString m_appExample;
    QString m_keywordExample;
    bool m_shownOnce = false;
};
