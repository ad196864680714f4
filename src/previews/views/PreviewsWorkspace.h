#pragma once

class WorkspaceRegistry;

// How the Previews workspace joins the workspace frame: added once at start-up, it is built fresh for each app.
namespace previewsworkspace {

void add(WorkspaceRegistry& registry);

} // namespace previewsworkspace
