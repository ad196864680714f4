#include "revenue/views/RevenueWorkspace.h"

#include "revenue/views/RevenueDashboardView.h"
#include "workspace/views/WorkspaceRegistry.h"

namespace revenueworkspace {

void add(WorkspaceRegistry& registry)
{
    registry.addWorkspace(AppView::performance, [](const WorkspaceContext& workspace, QWidget* parent) {
        return new RevenueDashboardView(workspace.app, workspace.context, {}, parent);
    });
}

} // namespace revenueworkspace
