#pragma once

class WorkspaceRegistry;

// How the locale comparison joins the workspace frame: added once at start-up, it is the frame's compare
// sheet, which the tools menu, the palette and the overview open for the frame's app.
namespace localecomparisonstep {

void add(WorkspaceRegistry& registry);

} // namespace localecomparisonstep
