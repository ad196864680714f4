#pragma once

class WorkspaceRegistry;

// How Research joins the workspace frame: the workspace that holds the tracked-keywords screen as its Tracked
// section (which takes the keyword requests and offers the new-keyword field), and the frame's competitors sheet.
namespace researchworkspace {

void add(WorkspaceRegistry& registry);

} // namespace researchworkspace
