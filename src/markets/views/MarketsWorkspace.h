#pragma once

class WorkspaceRegistry;

// How the markets workspace joins the workspace frame: added once at start-up, it is built for an app with the
// frame's sheets (add locale, quick addresses, the pre-push review) wired to its buttons, and the settings
// window behind its "Connect AI" button.
namespace marketsworkspace {

void add(WorkspaceRegistry& registry);

} // namespace marketsworkspace
