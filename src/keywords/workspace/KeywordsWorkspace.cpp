#include "keywords/workspace/KeywordsWorkspace.h"

#include "keywords/workspace/KeywordsView.h"
#include "workspace/views/WorkspaceRegistry.h"

namespace keywordsworkspace {

void add(WorkspaceRegistry& registry)
{
    registry.addWorkspace(AppView::research, [](const WorkspaceContext& workspace, QWidget* parent) {
        return new KeywordsView(workspace.app, workspace.context, workspace.nav, parent);
    });
}

} // namespace keywordsworkspace
