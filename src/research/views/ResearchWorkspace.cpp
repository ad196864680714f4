#include "research/views/ResearchWorkspace.h"

#include "nav/WorkspaceFrame.h"
#include "nav/WorkspaceRegistry.h"
#include "research/views/CompetitorsSheet.h"
#include "research/views/ResearchView.h"

#include <QPointer>

namespace researchworkspace {

void add(WorkspaceRegistry& registry)
{
    registry.addWorkspace(AppView::research, [](const WorkspaceContext& workspace, QWidget* parent) {
        QPointer<WorkspaceFrame> frame = &workspace.frame;
        const auto openCapabilities = [frame] {
            if (frame)
                frame->presentSheet(FrameSheet::platformCapabilities);
        };
        return new ResearchView(workspace.app, workspace.context, workspace.nav, openCapabilities, parent);
    });
    registry.addSheet(FrameSheet::competitors, [](const WorkspaceContext& workspace, QWidget* parent) -> QDialog* {
        return new CompetitorsSheet(workspace.app, workspace.context, workspace.nav, parent);
    });
    // The Tracked section's add row holds the field the Go menu's New Keyword puts the cursor in.
    registry.addFocusTarget(WorkspaceRegistry::FocusTarget::newKeywordField);
}

} // namespace researchworkspace
