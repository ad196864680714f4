#pragma once

#include "nav/FrameSheet.h"

#include <QPointer>
#include <QSize>
#include <QWidget>

class AppNavigationModel;
class AppRecord;
class Banner;
class WorkspaceFrameController;
class CreateVersionSheet;
class DeferredContent;
class FailureBanner;
class FrameHeader;
class ModelContext;
class QPushButton;
class SheetPresenter;
class WorkspaceRegistry;

// The workspace frame of one window: the header with the toolbar and the switcher, the pull and push failure
// lines and the create-version error, then the open workspace (built through the registry, one main-thread turn
// late), with the word that a push is under way laid over its top. The failure lines share what the workspace leaves
// of the column at its least, their messages scrolling in it; the frame's least counts them at their least. The root
// view shows one frame and hands it each app it selects; the frame's state stays with it.
// Presents the frame's sheets on the window's presenter and answers the push and activity-log commands of its
// own window's menu bar.
class WorkspaceFrameView : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY(WorkspaceFrameView)
public:
    WorkspaceFrameView(ModelContext& context, AppNavigationModel& nav, SheetPresenter& sheets,
                     const WorkspaceRegistry& registry, QWidget* parent = nullptr);
    ~WorkspaceFrameView() override;

    WorkspaceFrameController& controller() const { return *m_controller; }
    FrameHeader* header() const { return m_header; }
    void setApp(AppRecord* app);
    // Its height is the least of the frame as it shows now: the header, the banners in the column with their
    // messages in the least room they take, and the workspace at its least.
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void renderBanners();
    void floatBanner(QWidget* banner, bool floats);
    void placeFloatingBanners();
    void fitBanners();
    int leastHeight() const;
    void renderContent();
    void switchWorkspace();
    QWidget* buildContent();
    void presentSheet(FrameSheet sheet);
    QDialog* buildCreateVersionSheet();
    void renderCreateVersionSheet();
    void observeWindowCommands();

    WorkspaceFrameController* m_controller;
    SheetPresenter& m_sheets;
    const WorkspaceRegistry& m_registry;
    FrameHeader* m_header;
    QWidget* m_divider;
    FailureBanner* m_pullBanner;
    FailureBanner* m_pushBanner;
    Banner* m_createVersionBanner;
    QPushButton* m_createVersionDismiss;
    DeferredContent* m_content;
    QPointer<CreateVersionSheet> m_createVersionSheet;
    bool m_observingWindowCommands = false;
};
