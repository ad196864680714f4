/*
 * Registers a factory for the previews tab; calling it returns a new PreviewsView, built with the
 * given parent as its owner.
 */
#include "previews/views/PreviewsWorkspace.h"

#include "nav/WorkspaceRegistry.h"
#include "previews/views/PreviewsView.h"

namespace previewsworkspace {

void add(WorkspaceRegistry& registry)
{
    registry.addWorkspace(AppView::previews, [](const WorkspaceContext& workspace, QWidget* parent) {
        return new PreviewsView(workspace.app, workspace.context, parent);
    });
}

} // namespace previewsworkspace
