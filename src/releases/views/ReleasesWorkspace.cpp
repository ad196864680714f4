/*
 * Registers the function that builds a ReleasesView for AppView::releases and ties the view's
 * three callbacks to sheets and the review of the workspace frame.
 */
#include "releases/views/ReleasesWorkspace.h"

#include "nav/WorkspaceFrame.h"
#include "nav/WorkspaceRegistry.h"
#include "releases/views/ReleasesView.h"

#include <QPointer>

namespace releasesworkspace {

void add(WorkspaceRegistry& registry)
{
    registry.addWorkspace(AppView::releases, [](const WorkspaceContext& workspace, QWidget* parent) {
        // A QPointer turns null when the frame is destroyed, so a callback that outlives it does
        // nothing instead of reaching a dead object.
        QPointer<WorkspaceFrame> frame = &workspace.frame;
        ReleasesView::Actions actions;
        actions.onCreateVersion = [frame] {
            if (frame)
                frame->presentSheet(FrameSheet::createVersion);
        };
        actions.onOpenPrePushReview = [frame] {
            if (frame)
                frame->openPrePushReview();
        };
        actions.onOpenPlatformCapabilities = [frame] {
            if (frame)
                frame->presentSheet(FrameSheet::platformCapabilities);
        };
        return new ReleasesView(workspace.app, workspace.context, workspace.nav, actions, parent);
    });
}

} // namespace releasesworkspace
