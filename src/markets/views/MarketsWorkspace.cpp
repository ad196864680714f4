/*
 * Registers a factory that makes a MarketsView for an app and turns the frame's sheets and the
 * settings window into the view's callbacks.
 */
#include "markets/views/MarketsWorkspace.h"

#include "markets/views/MarketsView.h"
#include "nav/OpenSettings.h"
#include "nav/WorkspaceFrame.h"
#include "nav/WorkspaceRegistry.h"

#include <QPointer>

namespace marketsworkspace {

void add(WorkspaceRegistry& registry)
{
    registry.addWorkspace(AppView::markets, [](const WorkspaceContext& workspace, QWidget* parent) {
        // The callbacks hold a guarded pointer because the view may keep them longer than the
        // frame lives; each tests it when it is called.
        QPointer<WorkspaceFrame> frame = &workspace.frame;
        // A button whose sheet nobody added is left out, as the frame leaves out its own.
        const auto sheet = [frame](FrameSheet kind) -> std::function<void()> {
            // Asked once, while the view is being made, so a sheet added later brings no button to
            // it. The empty function returned here is what MarketsView tests to leave its add
            // buttons out.
            if (!frame->isSheetAvailable(kind))
                return {};
            return [frame, kind] {
                if (frame)
                    frame->presentSheet(kind);
            };
        };
        MarketsView::Environment environment;
        environment.editor.onAddLocale = sheet(FrameSheet::addLocale);
        environment.editor.onOpenBulkURLs = sheet(FrameSheet::bulkURLs);
        environment.editor.onOpenPlatformCapabilities = sheet(FrameSheet::platformCapabilities);
        environment.editor.onResumePushReview = [frame] {
            if (frame)
                frame->openPrePushReview();
        };
        environment.openSettings = [] { opensettings::open(); };
        return new MarketsView(workspace.app, workspace.context, workspace.nav, environment, parent);
    });
}

} // namespace marketsworkspace
