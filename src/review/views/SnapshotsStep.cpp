/*
 * Registers a factory that builds a new snapshots sheet for the workspace's app each time it runs.
 */
#include "review/views/SnapshotsStep.h"

#include "nav/AppNavigationModel.h"
#include "nav/WorkspaceRegistry.h"
#include "review/views/SnapshotsSheet.h"

#include <QPointer>

namespace snapshotsstep {

void add(WorkspaceRegistry& registry)
{
    registry.addSheet(FrameSheet::snapshots, [](const WorkspaceContext& w, QWidget* parent) {
        SnapshotsSheet::Options options;
        // The guarded pointer turns null when the navigation model is destroyed, so a later call
        // does nothing.
        options.onReviewInMarkets = [nav = QPointer<AppNavigationModel>(&w.nav)] {
            if (nav)
                nav->setActiveView(AppView::markets);
        };
        return new SnapshotsSheet(w.app, w.context, std::move(options), parent);
    });
}

} // namespace snapshotsstep
