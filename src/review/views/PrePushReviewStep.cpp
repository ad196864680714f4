/*
 * Registers a factory that builds the review without narrowing it to some locales and connects
 * `confirmed` to the frame before the sheet is handed back, so no confirmation can be missed.
 */
#include "review/views/PrePushReviewStep.h"

#include "nav/WorkspaceFrame.h"
#include "nav/WorkspaceRegistry.h"
#include "review/views/PrePushReviewSheet.h"

namespace prepushreviewstep {

void add(WorkspaceRegistry& registry)
{
    registry.addSheet(FrameSheet::prePushReview, [](const WorkspaceContext& w, QWidget* parent) {
        auto* sheet = new PrePushReviewSheet(w.app, w.nav, {}, parent);
        QObject::connect(sheet, &PrePushReviewSheet::confirmed, &w.frame,
                         [frame = &w.frame](const PushPlan& plan) { frame->confirmPrePushReview(plan); });
        return sheet;
    });
}

} // namespace prepushreviewstep
