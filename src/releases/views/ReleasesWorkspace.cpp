#include "releases/views/ReleasesWorkspace.h"

#include "releases/views/ReleasesView.h"
#include "workspace/views/AppStorePageController.h"
#include "workspace/views/WorkspaceRegistry.h"

#include <QPointer>

namespace releasesworkspace {

void add(WorkspaceRegistry& registry)
{
    registry.addWorkspace(AppView::releases, [](const WorkspaceContext& workspace, QWidget* parent) {
        QPointer<AppStorePageController> frame = &workspace.frame;
        ReleasesView::Actions actions;
        actions.onCreateVersion = [frame] {
            if (frame)
                frame->presentSheet(FrameSheet::createVersion);
        };
        actions.onOpenPrePushReview = [frame] {
            if (frame)
                frame->openPrePushReview();
        };
        return new ReleasesView(workspace.app, workspace.context, workspace.nav, actions, parent);
    });
}

} // namespace releasesworkspace
