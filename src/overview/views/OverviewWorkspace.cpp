/*
 * Registers the factory that builds the overview page and connects it to the frame around it. A
 * click travels from the view through Actions::perform to carryOut, which calls the frame;
 * Actions::unavailable answers the opposite question, why a button cannot act now. Both rest on
 * sheetOf, so the sheet that is opened is also the one whose availability is checked. Two signals
 * make the view ask again when an answer may have changed.
 */
#include "overview/views/OverviewWorkspace.h"

#include "nav/WorkspaceFrame.h"
#include "nav/WorkspaceRegistry.h"
#include "model/records/AppRecord.h"
#include "overview/views/AppHomeView.h"
#include "sync/push/PushService.h"

#include <QCoreApplication>
#include <QPointer>

namespace {

using Kind = OverviewAction::Kind;

QString sheetName(FrameSheet sheet)
{
    switch (sheet) {
    case FrameSheet::lint: return QCoreApplication::translate("OverviewWorkspace", "The consistency check");
    case FrameSheet::prePushReview: return QCoreApplication::translate("OverviewWorkspace", "The pre-push review");
    case FrameSheet::compare: return QCoreApplication::translate("OverviewWorkspace", "Locale comparison");
    case FrameSheet::addLocale: return QCoreApplication::translate("OverviewWorkspace", "Adding a locale");
    case FrameSheet::activityLog: return QCoreApplication::translate("OverviewWorkspace", "The activity log");
    // createVersion ends here too: it has a sheet but no name of its own, so its message speaks of
    // "This action".
    default: return QCoreApplication::translate("OverviewWorkspace", "This action");
    }
}

// The frame sheet the action opens, none for an action that needs no sheet. A control whose sheet the frame
// lacks is disabled.
std::optional<FrameSheet> sheetOf(Kind kind)
{
    switch (kind) {
    case Kind::createVersion: return FrameSheet::createVersion;
    case Kind::openLint: return FrameSheet::lint;
    case Kind::reviewAndPush: return FrameSheet::prePushReview;
    case Kind::openCompare: return FrameSheet::compare;
    case Kind::addLocale: return FrameSheet::addLocale;
    case Kind::openActivityLog: return FrameSheet::activityLog;
    default: return std::nullopt;
    }
}

// The review and the refresh have their own entry points in the frame and must be picked out
// first; sheetOf also knows the review, but presentSheet is not its way in. Any other kind opens
// its sheet, and a kind without one does nothing.
void carryOut(WorkspaceFrame& frame, const OverviewAction& action)
{
    switch (action.kind) {
    case Kind::reviewAndPush: frame.openPrePushReview(); return;
    case Kind::refreshFromStore: frame.startRefresh(); return;
    default:
        if (const std::optional<FrameSheet> sheet = sheetOf(action.kind))
            frame.presentSheet(*sheet);
        return;
    }
}

} // namespace

namespace overviewworkspace {

void add(WorkspaceRegistry& registry)
{
    registry.addWorkspace(AppView::overview, [](const WorkspaceContext& workspace, QWidget* parent) {
        // The view keeps these callbacks, so they hold the frame weakly: once it is destroyed,
        // perform does nothing.
        QPointer<WorkspaceFrame> frame = &workspace.frame;
        AppHomeView::Actions actions;
        actions.perform = [frame](const OverviewAction& action) {
            if (frame)
                carryOut(*frame, action);
        };
        AppRecord* app = &workspace.app;
        actions.unavailable = [frame, app](const OverviewAction& action) -> std::optional<QString> {
            // The review would wait for a push of the app under way, or its push be refused.
            if (action.kind == Kind::reviewAndPush && PushService::isPushing(app))
                return QCoreApplication::translate("OverviewWorkspace",
                                                   "A push of this app is under way; push the rest once it has ended.");
            const std::optional<FrameSheet> sheet = sheetOf(action.kind);
            // No reason is given for a kind without a sheet, so refreshFromStore stays enabled.
            if (!frame || !sheet || frame->isSheetAvailable(*sheet))
                return std::nullopt;
            return WorkspaceRegistry::notAvailableYet(sheetName(*sheet));
        };
        // The empty braces equal the default clock and are there only to reach the parent
        // argument.
        auto* view = new AppHomeView(workspace.app, workspace.context, workspace.nav, actions, {}, parent);
        QObject::connect(&workspace.frame, &WorkspaceFrame::availableSheetsChanged, view,
                         &AppHomeView::refreshAvailability);
        // The signal is shared by the pushes of different apps, so it is filtered by id. Whether a
        // push is running decides if the review button can act. With view as the context, the
        // connection ends when the view is destroyed.
        QObject::connect(&PushRuns::shared(), &PushRuns::changed, view, [view, app](const QString& appAscId) {
            if (!app->isDeleted() && app->ascId() == appAscId)
                view->refreshAvailability();
        });
        return view;
    });
}

} // namespace overviewworkspace
