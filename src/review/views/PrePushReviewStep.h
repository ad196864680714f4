#pragma once

class WorkspaceRegistry;

// How the pre-push review joins the workspace frame: added once at start-up, it is the sheet of the frame's
// review-and-push step, and what it confirms, exactly as it showed it, goes to the frame's push.
namespace prepushreviewstep {

void add(WorkspaceRegistry& registry);

} // namespace prepushreviewstep
