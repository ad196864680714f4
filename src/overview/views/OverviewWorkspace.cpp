#include "overview/views/OverviewWorkspace.h"

#include "overview/views/AppHomeView.h"
#include "workspace/FrameText.h"
#include "workspace/views/AppStorePageController.h"
#include "workspace/views/WorkspaceRegistry.h"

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
    default: return QCoreApplication::translate("OverviewWorkspace", "This action");
    }
}

void carryOut(AppStorePageController& frame, const OverviewAction& action)
{
    switch (action.kind) {
    case Kind::reviewAndPush: frame.openPrePushReview(); return;
    case Kind::refreshFromStore: frame.startRefresh(); return;
    default:
        if (const std::optional<FrameSheet> sheet = overviewaction::sheetOf(action.kind))
            frame.presentSheet(*sheet);
        return;
    }
}

} // namespace

namespace overviewworkspace {

void add(WorkspaceRegistry& registry)
{
    registry.addWorkspace(AppView::overview, [](const WorkspaceContext& workspace, QWidget* parent) {
        QPointer<AppStorePageController> frame = &workspace.frame;
        AppHomeView::Actions actions;
        actions.perform = [frame](const OverviewAction& action) {
            if (frame)
                carryOut(*frame, action);
        };
        actions.unavailable = [frame](const OverviewAction& action) -> std::optional<QString> {
            const std::optional<FrameSheet> sheet = overviewaction::sheetOf(action.kind);
            if (!frame || !sheet || frame->isSheetAvailable(*sheet))
                return std::nullopt;
            return frametext::notAvailableYet(sheetName(*sheet));
        };
        auto* view = new AppHomeView(workspace.app, workspace.context, workspace.nav, actions, {}, parent);
        QObject::connect(&workspace.frame, &AppStorePageController::availableSheetsChanged, view,
                         &AppHomeView::refreshAvailability);
        return view;
    });
}

} // namespace overviewworkspace
