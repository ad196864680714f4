#include "keywords/workspace/KeywordsWorkspace.h"

#include "keywords/workspace/KeywordsView.h"
#include "workspace/views/AppStorePageController.h"
#include "workspace/views/WorkspaceRegistry.h"

#include <QPointer>

namespace keywordsworkspace {

void add(WorkspaceRegistry& registry)
{
    registry.addWorkspace(AppView::research, [](const WorkspaceContext& workspace, QWidget* parent) {
        QPointer<AppStorePageController> frame = &workspace.frame;
        const auto openCapabilities = [frame] {
            if (frame)
                frame->presentSheet(FrameSheet::platformCapabilities);
        };
        return new KeywordsView(workspace.app, workspace.context, workspace.nav, openCapabilities, parent);
    });
    // Its add row holds the field the Go menu's New Keyword puts the cursor in.
    registry.addFocusTarget(WorkspaceRegistry::FocusTarget::newKeywordField);
}

} // namespace keywordsworkspace
