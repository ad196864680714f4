#pragma once

class WorkspaceRegistry;

// How the Overview joins the workspace frame: added once at start-up, it is built for an app with locales (the
// frame shows its own placeholder otherwise), with the frame's sheets, pre-push review and pull behind its
// buttons. A button whose sheet the frame lacks is disabled and says it is not available yet.
namespace overviewworkspace {

void add(WorkspaceRegistry& registry);

} // namespace overviewworkspace
