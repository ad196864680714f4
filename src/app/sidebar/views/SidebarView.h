#pragma once

#include "app/sidebar/views/SidebarFooter.h"
#include "nav/SyncStatus.h"

#include <QDateTime>
#include <QWidget>

#include <optional>

class AppListModel;
class AppNavigationModel;
class AppRecord;
class ModelContext;
class QLabel;
class QLineEdit;
class QToolButton;
class QVBoxLayout;
class RowWidgetList;

// The first column of a main window: every app of the store in one list (App Store and Google Play
// together), a filter once there are three apps or more, a hint about the command palette, and the footer.
// Choosing a row selects the app in the window's navigation model. Holds no service: it lists the apps of the
// context itself, row by row (AppListModel), so a change of one app or one locale touches that app's row
// only, and the selection and scroll position stay; the root view hands it the pull state.
class SidebarView : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(SidebarView)
public:
    SidebarView(AppNavigationModel& nav, ModelContext& context, QWidget* parent = nullptr);

    void setSyncState(const SyncStatus& status, const std::optional<QDateTime>& lastSyncedAt);

    QString filterQuery() const;
    // The listed apps, row by row.
    const AppListModel& appList() const { return *m_model; }

signals:
    // Pull both stores (the footer, the add menu, the empty state and every App Store row's menu ask).
    void refreshRequested();
    void settingsRequested();
    // Register a Google Play app (the four add controls ask).
    void addPlayAppRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildFilterBar();
    QWidget* buildPaletteHint();
    RowWidgetList* buildList();
    void followModelChanges();
    void readCredentials();
    void countApps();
    void renderChrome();
    void renderStatusBlock();
    QWidget* buildNoMatch();
    void renderFooter();
    void keepTabOrder();
    // Selects the navigation model's app in the list; scrolls to it only when asked.
    void showSelection(bool scroll);
    void rowSelected();
    void openRowMenu(const QPoint& position);
    void openCredentialsSettings();

    AppNavigationModel& m_nav;
    ModelContext& m_context;
    AppListModel* m_model;
    qsizetype m_appCount = 0;  // every app, listed or not
    SidebarFooter::Inputs m_footerInputs;
    bool m_hasASCCreds = false;
    bool m_hasPlayCreds = false;
    bool m_showingSelection = false;
    int m_modelChanging = 0;  // inside a change of the list's rows, which may move the list's selection

    QWidget* m_filterBar;
    QLineEdit* m_filterField;
    QToolButton* m_clearButton;
    QVBoxLayout* m_statusLayout;
    QWidget* m_statusBlock = nullptr;
    QString m_statusKey;  // what the status block shows, so it is built again only when that changes
    RowWidgetList* m_list;
    QWidget* m_paletteHint;
    SidebarFooter* m_footer;
};
