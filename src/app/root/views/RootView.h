#pragma once

#include "app/root/DetailRule.h"
#include "model/records/Storefront.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class WorkspaceFrameView;
class ModelContext;
class PullingPlaceholder;
class QSplitter;
class QStackedWidget;
class RootController;
class RootRequestHandler;
class SheetPresenter;
class SidebarView;

// The content of a main window: the app sidebar beside a detail column that shows the selected app's
// workspace or, without one, a placeholder that says why and offers the way on. Does the window's start-up
// work the first time it is shown (see RootController).
class RootView : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(RootView)
public:
    // `sheets`: the window's presenter; a root view shown as a window of its own presents on its own.
    explicit RootView(ModelContext& context, QWidget* parent = nullptr, SheetPresenter* sheets = nullptr);
    ~RootView() override;

    RootController& controller() const { return *m_controller; }
    SidebarView* sidebar() const { return m_sidebar; }
    // The state the detail column shows now.
    detail::State shownState() const { return m_shown; }
    // The selected app's workspace frame; null until an app has first been shown.
    WorkspaceFrameView* workspaceFrame() const { return m_frame; }

    // The View menu's sidebar command.
    void toggleSidebar();

signals:
    void settingsRequested();
    // Show the store capability matrix with no current store (the window presents its sheets).
    void platformCapabilitiesRequested();
    // Show the tour, or the keyboard shortcuts sheet (the window presents its sheets).
    void gettingStartedRequested();
    void shortcutsSheetRequested();
    // The store of the app the window shows changed (none: it shows no app), for the menu bar's tools.
    void shownStorefrontChanged(std::optional<Storefront> store);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void renderSyncState();
    void renderDetail();
    void showPlaceholder(QWidget* page, const QString& key);
    void offerKeyboardTo(QWidget* page);
    QWidget* buildPullError(const QString& message);
    QWidget* buildNoAppsYet(bool hasASCCreds, bool hasPlayCreds);
    QWidget* buildOnboarding();
    QWidget* buildSelectApp();
    void showAllColumns();
    void buildWorkspaceFrame();
    void showWorkspace();
    void fitDetailColumn();

    RootController* m_controller;
    RootRequestHandler* m_requests;
    QSplitter* m_split;
    SidebarView* m_sidebar;
    QStackedWidget* m_detail;
    SheetPresenter* m_sheets;
    WorkspaceFrameView* m_frame = nullptr;
    std::optional<Storefront> m_shownStore;
    QPointer<QWidget> m_placeholder;
    QPointer<PullingPlaceholder> m_pulling;
    QString m_placeholderKey;
    detail::State m_shown = detail::State::onboarding;
    bool m_workspaceDue = false;  // a later turn builds the first workspace
};
