#pragma once

class WorkspaceRegistry;

// How Quick URLs joins the workspace frame: added once at start-up, it is the frame's bulk-URLs sheet, reached
// from the tools menus, the palette, its intent and the editor's Quick URLs buttons (App Store apps only).
namespace quickurlsstep {

void add(WorkspaceRegistry& registry);

} // namespace quickurlsstep
