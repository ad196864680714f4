#pragma once

class WorkspaceRegistry;

// How the Releases workspace joins the workspace frame: added once at start-up, it is built for an app with
// the frame's create-version sheet and pre-push review behind its buttons.
namespace releasesworkspace {

void add(WorkspaceRegistry& registry);

} // namespace releasesworkspace
