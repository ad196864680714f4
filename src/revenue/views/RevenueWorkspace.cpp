#include "revenue/views/RevenueWorkspace.h"

#include "nav/WorkspaceRegistry.h"
#include "revenue/views/RevenueDashboardView.h"

namespace revenueworkspace {

void add(WorkspaceRegistry& registry)
{
    registry.addWorkspace(AppView::performance, [](const WorkspaceContext& workspace, QWidget* parent) {
        return new RevenueDashboardView(workspace.app, workspace.context, {}, parent);
    });
}

} // namespace revenueworkspace
