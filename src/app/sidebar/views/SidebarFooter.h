#pragma once

#include "nav/SyncStatus.h"

#include <QDateTime>
#include <QPointer>
#include <QWidget>

#include <optional>

class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QProgressBar;

// The bottom of the sidebar: what the App Store Connect pull is doing and when it last succeeded, with the
// refresh (or retry), add, help and settings actions. Expanded it is a column of full-width buttons, collapsed
// one row of small controls; the chevron switches and the choice is kept ("sidebar.footerExpanded").
//
// Holds no state of its own: `render` rebuilds it from its inputs (a running pull's count alone is updated in
// place), and a change of the preference rebuilds it from the last ones. The last-sync line alone is worded
// again on every minute tick while the footer is visible.
class SidebarFooter : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(SidebarFooter)
public:
    struct Inputs {
        SyncStatus status;
        std::optional<QDateTime> lastSyncedAt;
        bool hasASCCreds = false;
        bool hasPlayCreds = false;
    };

    explicit SidebarFooter(QWidget* parent = nullptr);

    void render(const Inputs& inputs);
    const Inputs& inputs() const { return m_inputs; }

signals:
    void refreshRequested();
    void addPlayAppRequested();
    void settingsRequested();
    // Its controls were made again: they stand at the end of the window's focus chain.
    void rebuilt();

private:
    void rebuild();
    bool showProgress();
    void setProgress(QProgressBar* bar, QLabel* count) const;
    QWidget* buildExpanded();
    QWidget* buildCollapsed();
    void addSyncStatus(QBoxLayout* row, bool compact);
    void addLastSyncLine(QBoxLayout* row);
    QWidget* makeLastSyncLine();
    // "Last sync: 5 min. ago" worded again for the current time.
    void rewordLastSync();
    QWidget* makeToggle();
    QWidget* makeRefreshButton(const QString& title, const QString& toolTip, const QString& objectName, bool compact,
                               bool prominent);
    QWidget* makeHelpButton(bool compact);
    QWidget* makeSettingsButton(bool compact);
    QWidget* makeAddAppMenu();

    Inputs m_inputs;
    QPointer<QWidget> m_content;
    // The running pull's bar and count in m_content; null while no pull runs.
    QPointer<QProgressBar> m_progressBar;
    QPointer<QLabel> m_progressCount;
    // The last-sync line in m_content; null while none is shown.
    QPointer<QWidget> m_lastSyncLine;
};
