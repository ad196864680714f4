#pragma once

class WorkspaceRegistry;

// How the Revenue workspace joins the workspace frame: added once at start-up, it is built for the frame's app
// with the window's model context.
namespace revenueworkspace {

void add(WorkspaceRegistry& registry);

} // namespace revenueworkspace
