#pragma once

class WorkspaceRegistry;

// How Research joins the workspace frame: added once at start-up after the tracked-keywords screen, whose
// registration it replaces with the workspace that holds that screen as its Tracked section, and with the
// frame's competitors sheet.
namespace researchworkspace {

void add(WorkspaceRegistry& registry);

} // namespace researchworkspace
