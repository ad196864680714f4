#pragma once

#include "nav/AppIntent.h"
#include "nav/AppView.h"
#include "nav/FrameSheet.h"

#include <QHash>
#include <QSet>

#include <functional>

class AppNavigationModel;
class AppRecord;
class ModelContext;
class QDialog;
class QWidget;
class WorkspaceFrame;

// What a workspace or a sheet of the frame is built with: the app it shows, the window's model context and
// navigation, and the frame, which is how a workspace asks for the frame's sheets
// (`presentSheet`), the pre-push review (`openPrePushReview`), a pull of the app (`startRefresh`) or a new
// version (`presentSheet(FrameSheet::createVersion)`).
struct WorkspaceContext {
    AppRecord& app;
    ModelContext& context;
    AppNavigationModel& nav;
    WorkspaceFrame& frame;
};

// The one place the frame finds its workspaces and the sheets it does not build itself. Each feature adds its
// own to `shared()` once at start-up, in QuorvixApp's constructor, before the first window opens (a frame reads
// which sheets exist when it is built); for example
//     WorkspaceRegistry::shared().addWorkspace(AppView::markets, [](const WorkspaceContext& w, QWidget* parent) {
//         return new MarketsView(w, parent);
//     });
// The frame shows an empty page for a workspace nobody added, and disables the controls that lead to a sheet
// nobody added. The pre-push review is `FrameSheet::prePushReview`: the frame opens it through
// `WorkspaceFrame::openPrePushReview` and the sheet's confirmation calls `confirmPrePushReview`. The
// frame builds the create-version sheet and the store capability matrix itself. Main thread only.
class WorkspaceRegistry {
public:
    // Builds a workspace view for the app; the frame owns it and drops it when the workspace or the app changes.
    using WorkspaceFactory = std::function<QWidget*(const WorkspaceContext& workspace, QWidget* parent)>;
    // Builds a sheet for the app; the frame presents it and deletes it once it has closed.
    using SheetFactory = std::function<QDialog*(const WorkspaceContext& workspace, QWidget* parent)>;

    // The registry of the program's windows.
    static WorkspaceRegistry& shared();

    // A later registration for the same workspace or sheet replaces the earlier one.
    void addWorkspace(AppView view, WorkspaceFactory factory);
    void addSheet(FrameSheet sheet, SheetFactory factory);

    QSet<FrameSheet> sheets() const;
    bool hasWorkspace(AppView view) const { return m_workspaces.contains(view); }
    // Whether what the intent asks for exists: its sheet, or the screen that takes it (the tracked-keywords
    // screen of Research takes the keyword tools). A command whose intent is not offered is disabled wherever it
    // appears, with a tooltip saying it is not available yet.
    bool offers(AppIntent::Kind kind) const;
    // A command that focuses a control inside a workspace (New Keyword focuses Research's add row) is offered once
    // the workspace that holds the control says it has one, not merely once the workspace exists.
    enum class FocusTarget { newKeywordField };
    void addFocusTarget(FocusTarget target) { m_focusTargets.insert(target); }
    bool hasFocusTarget(FocusTarget target) const { return m_focusTargets.contains(target); }

    // The tooltip of a command whose feature does not exist yet, wherever the command appears (menu bar, tools
    // menus, toolbar): "Activity log is not available yet." A trailing ellipsis of the title is dropped.
    static QString notAvailableYet(const QString& feature);

    // Null when nothing is registered for it.
    QWidget* buildWorkspace(AppView view, const WorkspaceContext& workspace, QWidget* parent) const;
    QDialog* buildSheet(FrameSheet sheet, const WorkspaceContext& workspace, QWidget* parent) const;

private:
    QHash<AppView, WorkspaceFactory> m_workspaces;
    QHash<FrameSheet, SheetFactory> m_sheets;
    QSet<FocusTarget> m_focusTargets;
};
