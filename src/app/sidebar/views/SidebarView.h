#pragma once

#include "app/sidebar/views/SidebarFooter.h"
#include "nav/SyncStatus.h"

#include <QDateTime>
#include <QList>
#include <QWidget>

#include <optional>

class AppNavigationModel;
class AppRecord;
class QLabel;
class QLineEdit;
class QListWidget;
class QToolButton;
class QVBoxLayout;

// The first column of a main window: every app of the store in one list (App Store and Google Play
// together), a filter once there are three apps or more, a hint about the command palette, and the footer.
// Choosing a row selects the app in the window's navigation model. Holds no service and no stored data: the
// root view hands it the apps and the pull state.
class SidebarView : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(SidebarView)
public:
    explicit SidebarView(AppNavigationModel& nav, QWidget* parent = nullptr);

    // The apps in the order to list them; call again when they or their locales change.
    void setApps(const QList<AppRecord*>& apps);
    void setSyncState(const SyncStatus& status, const std::optional<QDateTime>& lastSyncedAt);

    QString filterQuery() const;
    // The apps whose rows are listed now.
    const QList<AppRecord*>& listedApps() const { return m_listed; }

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
    void readCredentials();
    void render();
    void renderList();
    void renderStatusBlock();
    QWidget* buildNoMatch();
    void renderFooter();
    void showSelection();
    void rowSelected();
    void openRowMenu(const QPoint& position);
    void openCredentialsSettings();

    AppNavigationModel& m_nav;
    QList<AppRecord*> m_apps;
    QList<AppRecord*> m_listed;
    SidebarFooter::Inputs m_footerInputs;
    bool m_hasASCCreds = false;
    bool m_hasPlayCreds = false;
    bool m_showingSelection = false;

    QWidget* m_filterBar;
    QLineEdit* m_filterField;
    QToolButton* m_clearButton;
    QVBoxLayout* m_statusLayout;
    QWidget* m_statusBlock = nullptr;
    QListWidget* m_list;
    QWidget* m_paletteHint;
    SidebarFooter* m_footer;
};
