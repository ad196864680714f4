#pragma once

class WorkspaceRegistry;

// How the snapshots sheet joins the workspace frame: added once at start-up, it is the frame's snapshots
// sheet, and its "Review in Markets" switches the window to the Markets workspace.
namespace snapshotsstep {

void add(WorkspaceRegistry& registry);

} // namespace snapshotsstep
